// SPDX-License-Identifier: GPL-3.0-or-later
// A whole-number spin edit that shows all its digits.
#include "widgets/spin_edit.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyleOptionSpinBox>
#include <algorithm>

namespace pictavo {

namespace {

// QLineEdit keeps this much room between its text and each side.
constexpr int kLineEditMargin = 2;
// Smaller digits are no longer readable; the field stays at this size.
constexpr int kLeastPixelSize = 7;

}  // namespace

SpinEdit::SpinEdit(int minimum, int maximum, QWidget* parent, Typing typing)
    : QSpinBox(parent), typing_(typing) {
  setRange(minimum, maximum);
  setSingleStep(1);
  // Read-only text keeps the spin buttons and arrow keys working.
  lineEdit()->setReadOnly(typing_ == Typing::Off);
  // Files dropped on the field belong to the box around it.
  setAcceptDrops(false);
  lineEdit()->setAcceptDrops(false);
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

int SpinEdit::DigitPixelSize() const { return QFontInfo(lineEdit()->font()).pixelSize(); }

QValidator::State SpinEdit::validate(QString& text, int& pos) const {
  if (typing_ == Typing::Off) return QSpinBox::validate(text, pos);
  // Any whole number may stand while typed; one out of range is clamped
  // when the typing ends (fixup).
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed == QLatin1String("-")) return QValidator::Intermediate;
  if (trimmed.size() > 10) return QValidator::Invalid;
  bool ok = false;
  const qlonglong value = trimmed.toLongLong(&ok);
  if (!ok) return QValidator::Invalid;
  return value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                  : QValidator::Intermediate;
}

void SpinEdit::fixup(QString& text) const {
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  if (!ok) return;  // nothing to clamp: the shown value comes back
  text = QString::number(std::clamp<qlonglong>(value, minimum(), maximum()));
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
  QSpinBox::resizeEvent(event);
  FitDigits();
}

void SpinEdit::showEvent(QShowEvent* event) {
  QSpinBox::showEvent(event);
  FitDigits();
}

void SpinEdit::changeEvent(QEvent* event) {
  QSpinBox::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitDigits();
}

void SpinEdit::FitDigits() {
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  const int room =
      style()
          ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this)
          .width() -
      2 * kLineEditMargin - 1;  // and the cursor
  const QString widest = QFontMetrics(font()).horizontalAdvance(textFromValue(minimum())) >
                                 QFontMetrics(font()).horizontalAdvance(textFromValue(maximum()))
                             ? textFromValue(minimum())
                             : textFromValue(maximum());
  QFont digits = font();
  const QFontMetrics own(digits);
  if (own.horizontalAdvance(widest) > room) {
    int size = QFontInfo(digits).pixelSize();
    while (size > kLeastPixelSize) {
      digits.setPixelSize(--size);
      if (QFontMetrics(digits).horizontalAdvance(widest) <= room) break;
    }
  }
  if (lineEdit()->font() != digits) lineEdit()->setFont(digits);
}

}  // namespace pictavo
