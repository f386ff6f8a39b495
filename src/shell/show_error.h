// SPDX-License-Identifier: GPL-3.0-or-later
// The error window: the error lines of one box, with their count.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace pictavo {

class TfmShowError : public QDialog {
  Q_OBJECT

 public:
  explicit TfmShowError(QWidget* parent = nullptr);

  QListWidget* lst;
  QLabel* lblTotalError;
  QPushButton* Button1;

  // Shows the window without making it modal, or brings it forward.
  void ShowNonModal();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // On showing and on activation: "Total Error: " and the count.
  void FormShow();
};

}  // namespace pictavo
