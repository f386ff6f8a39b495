// SPDX-License-Identifier: GPL-3.0-or-later
// A whole-number spin edit whose value changes by its buttons or by
// program, never by typing; values set out of range are clamped.
#pragma once

#include <QSpinBox>

namespace pictavo {

class SpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  SpinEdit(int minimum, int maximum, QWidget* parent = nullptr);
};

}  // namespace pictavo
