// SPDX-License-Identifier: GPL-3.0-or-later
// The working view.
#include "imaging/image_view.h"

#include <cstdint>

namespace pictavo {

bool Selection::Contains(int x, int y) const {
  if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom) return false;
  if (!elliptical) return true;
  // Pixel centres inside the ellipse inscribed in the bounds, in integers:
  // ((2x+1-l-r)/w)^2 + ((2y+1-t-b)/h)^2 <= 1.
  const int64_t w = bounds.Width(), h = bounds.Height();
  const int64_t dx = 2 * int64_t{x} + 1 - bounds.left - bounds.right;
  const int64_t dy = 2 * int64_t{y} + 1 - bounds.top - bounds.bottom;
  return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
}

}  // namespace pictavo
