// SPDX-License-Identifier: GPL-3.0-or-later
// A label or picture that reports left clicks.
#include "widgets/click_label.h"

#include <QMouseEvent>

namespace pictavo {

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
  // Taken here, so a press on the label never starts dragging its box.
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
  pressed_ = false;
  event->accept();
  if (click) emit clicked();
}

}  // namespace pictavo
