// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages: HTML under the program's shared data (resources/help in
// the source tree), one page per topic, opened in the user's browser.
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace pictavo {

// The topics the windows open.
enum HelpTopic : int {
  kHelpMainWindow = 10,
  kHelpHowToUse = 20,
  kHelpRedEye = 110,
  kHelpBoxEditor = 120,
  kHelpBoxSettings = 130,
};

// The folder holding index.html: $PICTAVO_HELP_DIR when set, else the
// installed share/pictavo/help beside the program, else the source tree's.
QString HelpFolder();

// The page of `topic` at its anchor "topic-N" (the index for a topic that
// has none).
QUrl HelpUrl(int topic);

// The maker's home page. The project has no public address yet: the help
// index stands in for it.
QUrl HomePageUrl();

// Opens `topic` in the user's browser or, where none can be started, in
// the program's own help window (owned by `parent`'s window); false when
// the browser could not be started.
bool OpenHelp(int topic, QWidget* parent = nullptr);
bool OpenHomePage(QWidget* parent = nullptr);

}  // namespace pictavo
