// SPDX-License-Identifier: GPL-3.0-or-later
// A colour swatch that reports left clicks.
#include "widgets/color_swatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace pictavo {

// Shows one colour and emits clicked on press or on release, as fixed at construction. It does not
// change the colour itself: whoever handles the signal calls SetColor, which repaints.
ColorSwatch::ColorSwatch(QWidget* parent, ClickOn clickOn) : QWidget(parent), clickOn_(clickOn) {
  setMinimumSize(24, 18);
  setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::SetColor(ColorRef color) {
  // Keeps the 24 colour bits only, so Color() may differ from what was passed: 0xFF123456 is
  // stored as 0x123456.
  color_ = color & 0xFFFFFF;
  update();
}

QColor ColorSwatch::ToQColor(ColorRef color) {
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

ColorRef ColorSwatch::FromQColor(const QColor& color) {
  return MakeColor(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                   static_cast<uint8_t>(color.blue()));
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(isEnabled() ? Qt::black : Qt::gray);
  painter.setBrush(ToQColor(color_));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && clickOn_ == ClickOn::Press) emit clicked();
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the rectangle does not count, so the user can cancel by dragging off the
  // swatch.
  if (event->button() == Qt::LeftButton && clickOn_ == ClickOn::Release &&
      rect().contains(event->position().toPoint()))
    emit clicked();
}

}  // namespace pictavo
