// SPDX-License-Identifier: GPL-3.0-or-later
// A key filter for an edit: refused characters are not entered and a
// message says why, in a plain message box or, when the edit has a note
// under it, in that note. Pasted text is not filtered.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;

namespace pictavo {

class KeyFilter : public QObject {
 public:
  // Installs itself on `edit` and lives as long as it. With a `note` the
  // message shows there until the next key that is taken.
  KeyFilter(QLineEdit* edit, QString refused, QString message, QLabel* note = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString refused_;
  QString message_;
  QLabel* note_;
};

}  // namespace pictavo
