// SPDX-License-Identifier: GPL-3.0-or-later
// A whole-number spin edit whose value changes by its buttons or by
// program and, where allowed, by typing; values out of range are clamped.
// Its digits always show whole: a field too narrow for the widest value
// draws its digits smaller.
#pragma once

#include <QSpinBox>

namespace pictavo {

class SpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  enum class Typing { Off, Clamped };
  SpinEdit(int minimum, int maximum, QWidget* parent = nullptr, Typing typing = Typing::Off);

  // The pixel size the digits are drawn at (the field's font unless that
  // does not fit).
  int DigitPixelSize() const;

 protected:
  QValidator::State validate(QString& text, int& pos) const override;
  void fixup(QString& text) const override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Draws the digits at the largest size, up to the field's font, at which
  // the widest value of the range fits the text area.
  void FitDigits();

  Typing typing_;
};

}  // namespace pictavo
