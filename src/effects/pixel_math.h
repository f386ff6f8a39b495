// Numeric rules shared by every pixel operation:
// - Round rounds to the nearest integer, halves to the even neighbour;
// - Trunc drops the fraction (toward zero); integer division truncates
//   toward zero as C++ does;
// - ClampByte limits an integer to 0..255;
// - pixels are stored blue, green, red; an alpha plane follows every
//   geometric change of its picture.
#pragma once

#include <cmath>
#include <cstdint>

namespace pictavo {

inline int Round(double value) { return static_cast<int>(std::nearbyint(value)); }
inline int64_t Round64(double value) { return static_cast<int64_t>(std::nearbyint(value)); }
inline int Trunc(double value) { return static_cast<int>(value); }
inline uint8_t ClampByte(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

}  // namespace pictavo
