// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures painted in code at the screen's pixel density, so that they stay
// sharp when the desktop is scaled (Xft.dpi, QT_SCALE_FACTOR).
#pragma once

#include <QPixmap>

namespace pictavo {

// Device pixels per logical pixel of the densest screen; 1 without one.
qreal ScreenPixelRatio();

// A transparent picture of `width` × `height` logical pixels holding
// ScreenPixelRatio() device pixels per logical pixel: a painter on it draws
// in logical coordinates.
QPixmap SharpPixmap(int width, int height);

}  // namespace pictavo
