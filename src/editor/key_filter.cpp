// SPDX-License-Identifier: GPL-3.0-or-later
// Key filters of the General page's edits.
#include "editor/key_filter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

namespace pictavo {

KeyFilter::KeyFilter(QLineEdit* edit, QString refused, QString message)
    : QObject(edit), refused_(std::move(refused)), message_(std::move(message)) {
  edit->installEventFilter(this);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const QString text = static_cast<QKeyEvent*>(event)->text();
  for (QChar c : text) {
    if (refused_.contains(c)) {
      QMessageBox::information(qobject_cast<QWidget*>(watched), QStringLiteral("Pictavo"),
                               message_);
      return true;
    }
  }
  return false;
}

}  // namespace pictavo
