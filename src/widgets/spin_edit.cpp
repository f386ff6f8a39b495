// SPDX-License-Identifier: GPL-3.0-or-later
// A whole-number spin edit without typing.
#include "widgets/spin_edit.h"

#include <QLineEdit>

namespace pictavo {

SpinEdit::SpinEdit(int minimum, int maximum, QWidget* parent) : QSpinBox(parent) {
  setRange(minimum, maximum);
  setSingleStep(1);
  // Read-only text keeps the spin buttons and arrow keys working.
  lineEdit()->setReadOnly(true);
  // Files dropped on the field belong to the box around it.
  setAcceptDrops(false);
  lineEdit()->setAcceptDrops(false);
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

}  // namespace pictavo
