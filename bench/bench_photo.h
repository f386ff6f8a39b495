// SPDX-License-Identifier: GPL-3.0-or-later
// The 6000 x 4000 test photo of the effect benchmarks: smooth shapes with
// grain, so that its JPEG carries a photo's detail.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "imaging/image.h"

namespace pictavo::bench {

constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000;

inline const Image& Photo() {
  static const Image photo = [] {
    Image image(kPhotoWidth, kPhotoHeight);
    std::mt19937 rng(11);
    for (int y = 0; y < kPhotoHeight; ++y) {
      uint8_t* row = image.Row(y);
      for (int x = 0; x < kPhotoWidth; ++x) {
        const double s = std::sin(x * 0.011) * std::cos(y * 0.019);
        const int grain = static_cast<int>(rng() % 24) - 12;
        const int base = 128 + static_cast<int>(90 * s) + grain;
        row[3 * x] = static_cast<uint8_t>(std::clamp(base + (x >> 6) % 40, 0, 255));
        row[3 * x + 1] = static_cast<uint8_t>(std::clamp(base - (y >> 5) % 50, 0, 255));
        row[3 * x + 2] = static_cast<uint8_t>(std::clamp(255 - base, 0, 255));
      }
    }
    return image;
  }();
  return photo;
}

}  // namespace pictavo::bench
