// SPDX-License-Identifier: GPL-3.0-or-later
// The pop-up slider that edits a value label of an adjustment box: opens
// above the label, writes every change into it, and closes when the user
// clicks elsewhere or 2 seconds after the pointer has left it.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

class QSlider;
class QTimer;

namespace pictavo {

class SpinEdit;

class Tfmtrackbar : public QWidget {
  Q_OBJECT

 public:
  // `mainWindow` owns the pop-up and is put back on top when it closes.
  explicit Tfmtrackbar(QWidget* mainWindow);

  QSlider* trackbar;
  SpinEdit* sedit;
  QTimer* Timer1;   // 200 ms: watches the pointer while shown
  QTimer* tmrHide;  // 2000 ms: closes the pop-up

  QLabel* Target() const { return target_; }
  void SetTarget(QLabel* label) { target_ = label; }

  // One tick of Timer1 with the pointer at `globalPos`.
  void Timer1Timer(QPoint globalPos);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void trackbarChange(int position);
  void seditChange(int value);

  QWidget* mainWindow_;
  QPointer<QLabel> target_;
};

}  // namespace pictavo
