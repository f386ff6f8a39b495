// SPDX-License-Identifier: GPL-3.0-or-later
// The folder the editor's Browse buttons open first: the one chosen last,
// kept as "LastFolder" in section "Window" of "Pictavo.ini".
#pragma once

#include <QString>

namespace pictavo {

// The folder chosen last; "" when none was, or when it is gone.
QString LastFolder();
// `start` when it is not empty, else LastFolder().
QString BrowseStart(const QString& start);
// Keeps the folder of `chosen` (a folder itself, or a file in one).
void RememberFolder(const QString& chosen);

}  // namespace pictavo
