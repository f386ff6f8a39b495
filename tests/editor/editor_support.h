// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the editor tests: answering message boxes and modal dialogs,
// and finding controls by name.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

namespace pictavo::test {

// Watches for the next modal window while the test goes on: hands it to
// `act` (which should close it) and remembers what a message box said.
class ModalWatcher : public QObject {
 public:
  explicit ModalWatcher(std::function<void(QWidget*)> act = {}) : act_(std::move(act)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }
  bool Seen() const { return seen_; }
  QString Text() const { return text_; }
  QMessageBox::Icon Icon() const { return icon_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    timer_.stop();
    seen_ = true;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      text_ = box->text();
      icon_ = box->icon();
    }
    if (act_) act_(modal);
    if (modal->isVisible()) {
      if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(QMessageBox::Ok))
        box->button(QMessageBox::Ok)->click();
      else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    }
  }

  std::function<void(QWidget*)> act_;
  QTimer timer_;
  bool seen_ = false;
  QString text_;
  QMessageBox::Icon icon_ = QMessageBox::NoIcon;
};

template <class W>
W* Child(QWidget* window, const char* name) {
  auto* widget = window->findChild<W*>(QLatin1String(name));
  if (!widget) qWarning("no control %s", name);
  return widget;
}

}  // namespace pictavo::test
