// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the strip's place on screen: snapping to the work area,
// the slide out at a screen edge and back, fitting the height to the boxes,
// and keeping a stored place on screen. Pure functions, so they are tested
// without a screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

namespace pictavo {

// How close an edge must come to the work area's edge to be put on it.
inline constexpr int kSnapReach = 10;

// The top-left corner of `window` after each of its four edges that lies
// within `reach` pixels of the same edge of `work` has been put on it.
// Left and top win over right and bottom when the window is as large as the
// work area.
QPoint SnapToWorkArea(const QRect& window, const QRect& work, int reach = kSnapReach);

// Where a docked window of `width` passes on its way out of sight: three
// quarter steps, then the final place (-width at the left edge, the screen
// width at the right). Empty for a window at neither edge.
std::vector<int> SlideOutSteps(int left, int width, int screenWidth);

// Whether `pointer` touches the screen edge a slid-out window hides behind,
// at the window's height. `window` is the slid-out window's rectangle.
bool TouchesHiddenEdge(const QRect& window, const QPoint& pointer, int screenWidth);

// The left edge of a slid-out (or partly off-screen) window brought back:
// 0 when it is beyond the left edge, screen width - width beyond the right
// edge, else unchanged.
int ShownLeft(int left, int width, int screenWidth);

// The window's rectangle after fitting its height to `wanted`: never taller
// than the work area; a window whose bottom lies on the work area's bottom
// (and whose top is not on its top) keeps its bottom there and grows
// upwards; any other grows downwards, but is moved up if its bottom would
// leave the work area.
QRect AutoSizeRect(const QRect& window, const QRect& work, int wanted);

// The window's place from the stored "Left" and "Top" (left -100: not
// placed yet, at the right edge), with the start-up rules: a left beyond
// the work area's width or a bottom beyond its height is pulled back. A
// place that leaves the window out of reach (beyond the left or the top, or
// on no screen at all) is pulled into `work` as well.
QPoint StartPlace(int storedLeft, int storedTop, const QSize& size, const QRect& work);

// The "Left" stored at close: a window slid out to the right or the left
// comes back to its edge when auto-hide is on.
int StoredLeft(int left, int width, int workWidth, bool autoHide);

}  // namespace pictavo
