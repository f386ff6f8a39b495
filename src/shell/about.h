// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: the program's name and version, the libraries it is
// built with and its licence.
#pragma once

#include <QDialog>

namespace pictavo {

class TfmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TfmAbout(QWidget* parent = nullptr);

  // The version of this build.
  static QString Version();
  // "name version" lines of the libraries used, Qt first.
  static QStringList Libraries();
};

}  // namespace pictavo
