// SPDX-License-Identifier: GPL-3.0-or-later
// Numeric rules shared by every pixel operation, and the one set of rounding
// and clamping helpers that carry them out:
// - Round rounds to the nearest integer, halves to the even neighbour;
// - Trunc drops the fraction (toward zero); integer division truncates
//   toward zero as C++ does;
// - ClampByte limits an integer to 0..255;
// - pixels are stored blue, green, red; an alpha plane follows every
//   geometric change of its picture.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace pictavo {

inline int Round(double value) { return static_cast<int>(std::nearbyint(value)); }
inline int64_t Round64(double value) { return static_cast<int64_t>(std::nearbyint(value)); }
inline int Trunc(double value) { return static_cast<int>(value); }

// Any integer limited to 0..255.
template <std::integral T>
constexpr uint8_t ClampByte(T value) {
  return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// ClampByte(Round(value)), safe for values far outside int and for NaN (0).
inline uint8_t RoundClampByte(double value) {
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<uint8_t>(Round(value));
}

// A 64-bit value limited to the range of int, so that sizes and positions
// far beyond any picture stay far away instead of wrapping around.
constexpr int SaturateToInt(int64_t value) {
  return static_cast<int>(value < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                          : value > std::numeric_limits<int>::max()
                              ? std::numeric_limits<int>::max()
                              : value);
}

// Round, saturating at both ends of int (the sizes of the Resize effect,
// whose negative values have meanings of their own).
inline int RoundToInt(double value) {
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return Round(value);
}

// Round for a size that cannot be negative: negatives and NaN give 0, values
// beyond int saturate at its maximum (the Canvas effect's percentages).
inline int RoundToNonNegativeInt(double value) { return value > 0 ? RoundToInt(value) : 0; }

}  // namespace pictavo
