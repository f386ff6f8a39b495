// SPDX-License-Identifier: GPL-3.0-or-later
// Resolution of system colours to concrete colours.
#include "imaging/colors.h"

#include <array>

namespace pictavo {

namespace {

// The default light theme's system colours by index, written 0xRRGGBB.
constexpr std::array<uint32_t, 31> kSystemColorsRgb = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

}  // namespace

ColorRef ResolveColor(ColorRef color) {
  if ((color >> 24) == 0x80) {
    const uint32_t index = color & 0xFF;
    if (index >= kSystemColorsRgb.size()) return 0;
    const uint32_t rgb = kSystemColorsRgb[index];
    return MakeColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  return color & 0x00FFFFFF;
}

}  // namespace pictavo
