// SPDX-License-Identifier: GPL-3.0-or-later
// Red-eye removal.
#include "effects/redeye.h"

#include <algorithm>
#include <cmath>

#include "effects/processing_area.h"
#include "imaging/pixel_math.h"

namespace pictavo {

namespace {

// Every pixel of the picture, in doubles as the rule is written.
void RemoveRedEyesIn(Image& image) {
  for (int y = 0; y < image.Height(); ++y) {
    uint8_t* p = image.Row(y);
    for (int x = 0; x < image.Width(); ++x, p += 3) {
      const double R = p[2], G = p[1], B = p[0];
      const double s = std::max(G + B, 1.0);
      const double q = G > 1 ? B / G : B;
      const double k = std::max(std::min(std::sqrt(q), 1.5), 0.5);
      const double redness = R / s * k;
      if (redness <= 0.7) continue;
      const double m = std::max(1.775 - (0.75 * redness + 0.25), 0.0);
      const double f = m * m;
      // m < 1 here, so every factor lies in 0..1 and no result leaves 0..255.
      p[2] = static_cast<uint8_t>(Round(R * f));
      p[0] = static_cast<uint8_t>(Round(B * (1 - (1 - f) / 2)));
      p[1] = static_cast<uint8_t>(Round(G * (1 - (1 - f) / 4)));
    }
  }
}

}  // namespace

void RemoveRedEyes(ImageView& view) { ProcessingArea(view, RemoveRedEyesIn); }

}  // namespace pictavo
