// SPDX-License-Identifier: GPL-3.0-or-later
// A small window of the program's own that shows a help page where no
// browser can be started, and names the page's file so that it can be
// opened by other means.
#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace pictavo {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // Shows the page at `url` (a local file, at its fragment's anchor).
  void ShowPage(const QUrl& url);

  QTextBrowser* txtHelp = nullptr;
  QLabel* lblHelpPath = nullptr;
  QPushButton* btnHelpClose = nullptr;
};

}  // namespace pictavo
