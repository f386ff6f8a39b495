// SPDX-License-Identifier: GPL-3.0-or-later
// The pop-up slider that edits a value label.
#include "shell/trackbar.h"

#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QTimer>

#include "widgets/spin_edit.h"

namespace pictavo {

// Builds a frameless pop-up whose slider and number field mirror each other and write into the
// target label. Every change passes through the slider: a number typed in the field moves it, and
// its valueChanged writes the text. Timer1 runs from show to close and samples the pointer,
// starting or stopping the one-shot tmrHide, which closes the window. Set the target before moving
// the slider for a new label, or the number goes to the previous one.
Tfmtrackbar::Tfmtrackbar(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("fmtrackbar"));
  setFixedSize(159, 32);
  trackbar = new QSlider(Qt::Horizontal, this);
  trackbar->setObjectName(QStringLiteral("trackbar"));
  trackbar->setRange(-100, 100);
  trackbar->setTickPosition(QSlider::TicksBothSides);
  trackbar->setTickInterval(10);
  trackbar->setGeometry(5, 1, 100, 30);
  sedit = new SpinEdit(-100, 100, this);
  sedit->setObjectName(QStringLiteral("sedit"));
  sedit->setGeometry(110, 5, 42, 19);

  Timer1 = new QTimer(this);
  Timer1->setInterval(200);
  tmrHide = new QTimer(this);
  tmrHide->setInterval(2000);
  tmrHide->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(QCursor::pos()); });
  connect(tmrHide, &QTimer::timeout, this, &QWidget::close);
  connect(trackbar, &QSlider::valueChanged, this, &Tfmtrackbar::trackbarChange);
  connect(sedit, &QSpinBox::valueChanged, this, &Tfmtrackbar::seditChange);
}

void Tfmtrackbar::Timer1Timer(QPoint p) {
  const QRect g = geometry();
  // Edges count as inside, as the rule compares with left + width.
  const bool outside =
      p.x() < g.x() || p.x() > g.x() + g.width() || p.y() < g.y() || p.y() > g.y() + g.height();
  if (outside) {
    // Restarting on each 200 ms tick would keep the 2000 ms from ever running out while the
    // pointer is outside.
    if (!tmrHide->isActive()) tmrHide->start();  // a running count goes on
  } else {
    tmrHide->stop();
  }
}

void Tfmtrackbar::trackbarChange(int position) {
  // This calls back through seditChange, but the exchange ends there: setting a value that is
  // already current emits no signal. Moving the slider to 30 sets the field to 30, which sets the
  // slider to 30 again without effect.
  sedit->setValue(position);
  if (target_) target_->setText(QString::number(position));
}

void Tfmtrackbar::seditChange(int value) { trackbar->setValue(value); }

void Tfmtrackbar::showEvent(QShowEvent* event) {
  Timer1->start();
  QWidget::showEvent(event);
}

void Tfmtrackbar::closeEvent(QCloseEvent* event) {
  Timer1->stop();
  // A count still running would otherwise close the pop-up soon after it is next shown.
  tmrHide->stop();
  QWidget::closeEvent(event);
  if (mainWindow_ && mainWindow_->isVisible()) {
    mainWindow_->raise();
    mainWindow_->activateWindow();
  }
}

void Tfmtrackbar::changeEvent(QEvent* event) {
  // The user clicked elsewhere.
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) close();
  QWidget::changeEvent(event);
}

void Tfmtrackbar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(240, 240, 240));
  painter.setPen(QColor(160, 160, 160));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace pictavo
