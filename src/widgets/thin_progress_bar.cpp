// SPDX-License-Identifier: GPL-3.0-or-later
// The thin progress bar of a box.
#include "widgets/thin_progress_bar.h"

#include <QMouseEvent>
#include <QPainter>

namespace pictavo {

ThinProgressBar::ThinProgressBar(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  hide();
  state_->SetObserver([this] { ShowState(); });
}

// Runs may still hold the shared state and change it after the bar is gone; clearing the observer
// keeps them from calling into a destroyed widget.
ThinProgressBar::~ThinProgressBar() { state_->SetObserver(nullptr); }

void ThinProgressBar::ShowState() {
  // Equal flags mean that bar and state disagree, as one says hidden and the other visible.
  if (isHidden() == state_->Visible()) setVisible(state_->Visible());
  update();
}

void ThinProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(200, 200, 200));
  const int position = state_->Position();
  const int max = state_->Max();
  if (max > 0 && position > 0) {
    // Multiplied in 64 bits before dividing: width 300 at 50 of 200 fills 75. A position past the
    // maximum fills the whole width.
    const int filled =
        static_cast<int>(static_cast<long long>(width()) * std::min(position, max) / max);
    painter.fillRect(0, 0, filled, height(), QColor(40, 110, 210));
  }
}

void ThinProgressBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  event->accept();
}

}  // namespace pictavo
