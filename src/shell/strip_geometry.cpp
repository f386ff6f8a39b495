// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the strip's place on screen.
#include "shell/strip_geometry.h"

#include <algorithm>

namespace pictavo {

QPoint SnapToWorkArea(const QRect& window, const QRect& work, int reach) {
  const auto near = [reach](int a, int b) { return a - b <= reach && b - a <= reach; };
  // QRect's right() and bottom() are the last pixel inside: edges compare
  // one past them.
  const int right = window.x() + window.width();
  const int bottom = window.y() + window.height();
  const int workRight = work.x() + work.width();
  const int workBottom = work.y() + work.height();
  int x = window.x();
  int y = window.y();
  if (near(right, workRight)) x = workRight - window.width();
  if (near(window.x(), work.x())) x = work.x();
  if (near(bottom, workBottom)) y = workBottom - window.height();
  if (near(window.y(), work.y())) y = work.y();
  return {x, y};
}

std::vector<int> SlideOutSteps(int left, int width, int screenWidth) {
  // Integer division truncates towards zero, as the quarter steps need.
  if (left == 0) return {(-width * 1) / 4, (-width * 2) / 4, (-width * 3) / 4, -width};
  if (left == screenWidth - width)
    return {screenWidth - (width * 3) / 4, screenWidth - (width * 2) / 4, screenWidth - width / 4,
            screenWidth};
  return {};
}

bool TouchesHiddenEdge(const QRect& window, const QPoint& pointer, int screenWidth) {
  const bool atHeight = pointer.y() >= window.y() && pointer.y() <= window.y() + window.height();
  if (!atHeight) return false;
  if (window.x() == -window.width()) return pointer.x() <= 4;
  if (window.x() == screenWidth) return pointer.x() >= screenWidth - 5;
  return false;
}

int ShownLeft(int left, int width, int screenWidth) {
  if (left < 1 - width) return 0;
  if (left >= screenWidth - 1) return screenWidth - width;
  return left;
}

QRect AutoSizeRect(const QRect& window, const QRect& work, int wanted) {
  const int workBottom = work.y() + work.height();
  const bool onBottom = window.y() + window.height() == workBottom && window.y() != work.y();
  const int height = std::min(wanted, work.height());
  int top = window.y();
  if (onBottom || top + height > workBottom) top = workBottom - height;
  return {window.x(), top, window.width(), height};
}

QPoint StartPlace(int storedLeft, int storedTop, const QSize& size, const QRect& work) {
  int x = storedLeft == -100 ? work.width() - size.width() : storedLeft;
  int y = storedTop;
  if (x > work.width()) x = work.width() - size.width();
  if (y + size.height() > work.height()) y = work.height() - size.height();
  // Beyond those rules: a window left of the screen, above it, or pushed
  // out by a damaged value could never be reached with the pointer.
  const int workRight = work.x() + work.width();
  x = std::clamp(x, work.x(), std::max(work.x(), workRight - size.width()));
  y = std::clamp(y, work.y(), std::max(work.y(), work.y() + work.height() - size.height()));
  return {x, y};
}

int StoredLeft(int left, int width, int workWidth, bool autoHide) {
  if (autoHide && left >= workWidth) return workWidth - width;
  if (autoHide && left <= -width) return 0;
  return left;
}

}  // namespace pictavo
