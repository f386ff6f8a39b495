// SPDX-License-Identifier: GPL-3.0-or-later
// Places top-level windows within the work area of their screen (the
// screen less the desktop's panels), so that no part of a window opens or
// grows out of sight.
#pragma once

class QRect;
class QScreen;
class QWidget;

namespace pictavo {

// Centres the window, frame included, on the work area of `screen` (the
// window's own screen when null).
void CentreInWorkArea(QWidget& window, const QScreen* screen = nullptr);
// Moves the window sideways, if it covers `keepVisible` (another window's
// frame), to the left or else to the right of it, as far as the work area
// allows.
void MoveAside(QWidget& window, const QRect& keepVisible);
// Moves the window, frame included, the least distance that puts it inside
// the work area of its screen; a window larger than the work area keeps its
// top-left corner in it.
void KeepInWorkArea(QWidget& window);

}  // namespace pictavo
