// The thin progress bar of a box.
#include "widgets/thin_progress_bar.h"

#include <QMouseEvent>
#include <QPainter>

namespace pictavo {

TThinProgressBar::TThinProgressBar(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  hide();
}

void TThinProgressBar::SetPosition(int position) {
  position_ = position;
  update();
}

void TThinProgressBar::SetMax(int max) {
  max_ = max;
  update();
}

void TThinProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(200, 200, 200));
  if (max_ > 0 && position_ > 0) {
    const int filled =
        static_cast<int>(static_cast<long long>(width()) * std::min(position_, max_) / max_);
    painter.fillRect(0, 0, filled, height(), QColor(40, 110, 210));
  }
}

void TThinProgressBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  event->accept();
}

}  // namespace pictavo
