// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a help topic of the desktop program in the user's browser.
#pragma once

#include <QString>

namespace pictavo {

// The help page of `topic` in the help folder: "<topic>.html", else the
// topic's anchor in "index.html"; empty when the folder holds neither.
QString HelpTopicUrl(const QString& helpFolder, int topic);
// Opens the topic's page; does nothing when there is none.
void OpenHelpTopic(int topic);

}  // namespace pictavo
