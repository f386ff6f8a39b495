// SPDX-License-Identifier: GPL-3.0-or-later
// A key filter for an edit: refused characters are not entered and a plain
// message says why. Pasted text is not filtered.
#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace pictavo {

class KeyFilter : public QObject {
 public:
  // Installs itself on `edit` and lives as long as it.
  KeyFilter(QLineEdit* edit, QString refused, QString message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString refused_;
  QString message_;
};

}  // namespace pictavo
