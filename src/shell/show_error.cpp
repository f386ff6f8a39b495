// SPDX-License-Identifier: GPL-3.0-or-later
// The error window.
#include "shell/show_error.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace pictavo {

// Shows error lines in a list with their total below, in a window that does not block the others.
// The list is public to its users, and the total is counted from it on showing and on activation,
// not when a line is added.
TfmShowError::TfmShowError(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("fmShowError"));
  setWindowTitle(tr("Error"));
  setModal(false);
  lst = new QListWidget(this);
  lst->setObjectName(QStringLiteral("lst"));
  // A line holds a path and the reason after it: it wraps at the window's
  // edge, so the reason shows without scrolling sideways.
  lst->setWordWrap(true);
  lst->setTextElideMode(Qt::ElideNone);
  lst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lays the lines out again when the width changes, so the wrapping follows the window.
  lst->setResizeMode(QListView::Adjust);
  lblTotalError = new QLabel(tr("Total errors:"), this);
  lblTotalError->setObjectName(QStringLiteral("lblTotalError"));
  Button1 = new QPushButton(tr("Close"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  connect(Button1, &QPushButton::clicked, this, &QDialog::close);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lblTotalError);
  bottom->addStretch();
  bottom->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lst);
  layout->addLayout(bottom);

  resize(435, 417);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // On a 1920 x 1080 screen at the origin the 435 x 417 window lands at (742, 331).
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
  }
}

void TfmShowError::ShowNonModal() {
  // show() sends no show event when the window is already visible, so the total is refreshed here
  // too.
  FormShow();
  show();
  raise();
  activateWindow();
}

void TfmShowError::FormShow() {
  lblTotalError->setText(tr("Total Error: ") + QString::number(lst->count()));
}

void TfmShowError::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TfmShowError::changeEvent(QEvent* event) {
  // The event comes on losing activation as well; only gaining it refreshes the total.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormShow();
  QDialog::changeEvent(event);
}

}  // namespace pictavo
