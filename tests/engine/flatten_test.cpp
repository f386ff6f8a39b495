// SPDX-License-Identifier: GPL-3.0-or-later
// The alpha plane composited over the background: every component moves by
// the rule's floor((c - b) * alpha / 256), opaque rows too.
#include "engine/flatten.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pictavo {
namespace {

TEST(FlattenAlpha, EveryComponentByTheRuleInOpaqueAndMixedRows) {
  // Row 0 opaque, row 1 of every alpha, row 2 opaque but one pixel.
  constexpr int kWidth = 256, kHeight = 3;
  for (ColorRef background : {ColorRef{0}, ColorRef{0xFFFFFF}, MakeColor(200, 17, 128)}) {
    Image image(kWidth, kHeight);
    image.EnsureAlpha(255);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = image.Pixel(x, y);
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(255 - x);
        p[2] = static_cast<uint8_t>(x * 7);
        if (y == 1) image.AlphaRow(y)[x] = static_cast<uint8_t>(x);
      }
    image.AlphaRow(2)[100] = 3;
    Image expected = image;
    const int bg[3] = {BlueOf(background), GreenOf(background), RedOf(background)};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c) {
          const int v = image.Pixel(x, y)[c], a = image.AlphaRow(y)[x];
          const int d = (v - bg[c]) * a;
          const int floored = d >= 0 ? d / 256 : -((-d + 255) / 256);
          expected.Pixel(x, y)[c] = static_cast<uint8_t>(bg[c] + floored);
        }
    expected.DropAlpha();
    FlattenAlpha(image, background);
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_TRUE(image == expected) << "background " << background;
  }
}

}  // namespace
}  // namespace pictavo
