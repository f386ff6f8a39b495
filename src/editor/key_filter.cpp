// SPDX-License-Identifier: GPL-3.0-or-later
// Key filters of the General page's edits.
#include "editor/key_filter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace pictavo {

// Watches the key presses of one edit and swallows those whose text holds a refused character, so
// the edit does not see them; the edit, as parent, deletes the filter.
KeyFilter::KeyFilter(QLineEdit* edit, QString refused, QString message, QLabel* note)
    : QObject(edit), refused_(std::move(refused)), message_(std::move(message)), note_(note) {
  edit->installEventFilter(this);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const QString text = static_cast<QKeyEvent*>(event)->text();
  for (QChar c : text) {
    if (refused_.contains(c)) {
      if (note_) {
        note_->setText(message_);
        note_->show();
      } else {
        QMessageBox::information(qobject_cast<QWidget*>(watched), QStringLiteral("Pictavo"),
                                 message_);
      }
      return true;
    }
  }
  // Hides only this filter's own message, since ShowFolderNotes() writes to the same labels. Keys
  // without text, such as the arrows, leave it showing.
  if (note_ && !text.isEmpty() && note_->text() == message_) note_->hide();
  return false;
}

}  // namespace pictavo
