// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures painted at the screen's pixel density.
#include "widgets/sharp_pixmap.h"

#include <QGuiApplication>
#include <cmath>

namespace pictavo {

qreal ScreenPixelRatio() {
  // qGuiApp's ratio is the highest of all screens: a window moved to the
  // densest screen still gets enough pixels.
  return qGuiApp ? std::max<qreal>(1.0, qGuiApp->devicePixelRatio()) : 1.0;
}

QPixmap SharpPixmap(int width, int height) {
  const qreal ratio = ScreenPixelRatio();
  QPixmap pixmap(static_cast<int>(std::ceil(width * ratio)),
                 static_cast<int>(std::ceil(height * ratio)));
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

}  // namespace pictavo
