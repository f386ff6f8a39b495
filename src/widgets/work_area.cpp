// SPDX-License-Identifier: GPL-3.0-or-later
// Window placement within the work area.
#include "widgets/work_area.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace pictavo {

namespace {

const QScreen* ScreenOf(const QWidget& window, const QScreen* screen) {
  if (screen) return screen;
  if (window.screen()) return window.screen();
  return QGuiApplication::primaryScreen();
}

// The top-left corner that puts `frame` inside `work` by the least move; a
// frame larger than the work area keeps its top-left corner in it.
QPoint InsideCorner(const QRect& frame, const QRect& work) {
  return QPoint(std::max(work.left(), std::min(frame.left(), work.right() + 1 - frame.width())),
                std::max(work.top(), std::min(frame.top(), work.bottom() + 1 - frame.height())));
}

}  // namespace

// move() places a top-level window by its frame's top-left corner, and
// frameGeometry() is the client area alone until the window manager has
// framed it; the next placement then corrects it.
void CentreInWorkArea(QWidget& window, const QScreen* screen) {
  screen = ScreenOf(window, screen);
  if (!screen) return;
  const QRect work = screen->availableGeometry();
  QRect frame = window.frameGeometry();
  frame.moveCenter(work.center());
  window.move(InsideCorner(frame, work));
}

void MoveAside(QWidget& window, const QRect& keepVisible) {
  const QScreen* screen = ScreenOf(window, nullptr);
  QRect frame = window.frameGeometry();
  if (!screen || !frame.intersects(keepVisible)) return;
  constexpr int kGap = 8;
  const QRect work = screen->availableGeometry();
  if (keepVisible.left() - kGap - frame.width() >= work.left())
    frame.moveRight(keepVisible.left() - kGap - 1);
  else if (keepVisible.right() + kGap + frame.width() <= work.right())
    frame.moveLeft(keepVisible.right() + kGap + 1);
  window.move(InsideCorner(frame, work));
}

void KeepInWorkArea(QWidget& window) {
  const QScreen* screen = ScreenOf(window, nullptr);
  if (!screen) return;
  const QRect frame = window.frameGeometry();
  const QPoint at = InsideCorner(frame, screen->availableGeometry());
  if (at != frame.topLeft()) window.move(at);
}

}  // namespace pictavo
