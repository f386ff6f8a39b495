// SPDX-License-Identifier: GPL-3.0-or-later
// The two notices: the welcome window at first start and the note shown
// before the window goes to the notification area. Both close with OK when
// their check box is ticked and with Cancel otherwise, so the notice comes
// again unless the box was ticked.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace pictavo {

class ClickLabel;

class TfmWelcome : public QDialog {
  Q_OBJECT

 public:
  explicit TfmWelcome(QWidget* parent = nullptr);

  void Button1Click();
  // The link at the end: help on how to use the program.
  void Label9Click();

  QCheckBox* CheckBox1 = nullptr;
  QPushButton* Button1 = nullptr;
  ClickLabel* Label9 = nullptr;
};

class TfmMinimize : public QDialog {
  Q_OBJECT

 public:
  explicit TfmMinimize(QWidget* parent = nullptr);

  void Button1Click();

  QCheckBox* CheckBox1 = nullptr;
  QPushButton* Button1 = nullptr;
};

// The picture of the program's tray icon as the notices show it.
QPixmap TrayIconPicture(int size);

}  // namespace pictavo
