// SPDX-License-Identifier: GPL-3.0-or-later
// Compositing of the alpha plane over the background.
#include "engine/flatten.h"

#include <algorithm>
#include <cstdint>

#include "effects/byte_tables.h"

namespace pictavo {

void FlattenAlpha(Image& image, ColorRef background) {
  if (!image.HasAlpha()) return;
  const int bg[3] = {BlueOf(background), GreenOf(background), RedOf(background)};
  // Rows of opaque pixels, the most after a watermark or a text, go through
  // one table a channel (an opaque component still moves by the rounding).
  ByteTable opaque[3];
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v)
      opaque[c][v] = static_cast<uint8_t>(bg[c] + (((v - bg[c]) * 255) >> 8));
  for (int y = 0; y < image.Height(); ++y) {
    uint8_t* row = image.Row(y);
    const uint8_t* alpha = image.AlphaRow(y);
    if (std::all_of(alpha, alpha + image.Width(), [](uint8_t a) { return a == 255; })) {
      ApplyChannelTables(row, static_cast<std::size_t>(image.Width()), opaque[0], opaque[1],
                         opaque[2]);
      continue;
    }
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
