// SPDX-License-Identifier: GPL-3.0-or-later
// Compositing of the alpha plane over the background.
#include "engine/flatten.h"

namespace pictavo {

void FlattenAlpha(Image& image, ColorRef background) {
  if (!image.HasAlpha()) return;
  const int bg[3] = {BlueOf(background), GreenOf(background), RedOf(background)};
  for (int y = 0; y < image.Height(); ++y) {
    uint8_t* row = image.Row(y);
    const uint8_t* alpha = image.AlphaRow(y);
    for (int x = 0; x < image.Width(); ++x) {
      const int a = alpha[x];
      for (int c = 0; c < 3; ++c) {
        uint8_t& v = row[3 * x + c];
        // >> on a negative product floors, as the rule asks.
        v = static_cast<uint8_t>(bg[c] + (((v - bg[c]) * a) >> 8));
      }
    }
  }
  image.DropAlpha();
}

}  // namespace pictavo
