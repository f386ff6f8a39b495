// SPDX-License-Identifier: GPL-3.0-or-later
// Colours are 32-bit integers 0x00BBGGRR (red in the low byte); a top byte
// of 0x80 names a system colour, resolved to a concrete colour before use.
#pragma once

#include <cstdint>

namespace pictavo {

using ColorRef = uint32_t;

// The button-face colour, the working view's initial background.
constexpr ColorRef kButtonFaceColor = 15790320;  // 0xF0F0F0

constexpr uint8_t RedOf(ColorRef c) { return c & 0xFF; }
constexpr uint8_t GreenOf(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr uint8_t BlueOf(ColorRef c) { return (c >> 16) & 0xFF; }
constexpr ColorRef MakeColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) |
         (static_cast<ColorRef>(b) << 16);
}

// A system colour (top byte 0x80, index in the low byte) becomes the concrete
// colour of the fixed light theme below; any other value loses its top byte.
ColorRef ResolveColor(ColorRef color);

}  // namespace pictavo
