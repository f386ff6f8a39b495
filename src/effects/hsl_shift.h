// SPDX-License-Identifier: GPL-3.0-or-later
// The shift of hue, saturation and lightness of pixels: each pixel turned
// into hue, saturation and lightness, shifted, and turned back, in doubles.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pictavo {

// Degrees of hue, percent of saturation and of lightness.
struct HslShift {
  int hue, saturation, lightness;
};

// Shifts `count` pixels (blue, green, red bytes) in place.
void ShiftHsl(uint8_t* pixels, std::size_t count, HslShift shift);

}  // namespace pictavo
