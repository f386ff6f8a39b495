// SPDX-License-Identifier: GPL-3.0-or-later
// The shared rounding and clamping helpers at their edges: halves, the ends
// of int, negatives and NaN, where the two size roundings part.
#include "imaging/pixel_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace pictavo {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST(PixelMath, SizeRoundingsAgreeOnSizesAndPartBelowZero) {
  const struct {
    double value;
    int toInt;
    int toNonNegative;
  } rows[] = {
      {2.5, 2, 2},         {3.5, 4, 4},
      {0.5, 0, 0},         {-2.5, -2, 0},
      {-7.6, -8, 0},       {1e12, kIntMax, kIntMax},
      {-1e12, kIntMin, 0}, {2147483646.6, kIntMax, kIntMax},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(RoundToInt(row.value), row.toInt) << row.value;
    EXPECT_EQ(RoundToNonNegativeInt(row.value), row.toNonNegative) << row.value;
  }
  EXPECT_EQ(RoundToNonNegativeInt(std::nan("")), 0);
}

TEST(PixelMath, ClampsAnyIntegerAndSaturates) {
  EXPECT_EQ(ClampByte(-1), 0);
  EXPECT_EQ(ClampByte(256), 255);
  EXPECT_EQ(ClampByte(int64_t{1} << 40), 255);
  EXPECT_EQ(ClampByte(-(int64_t{1} << 40)), 0);
  EXPECT_EQ(RoundClampByte(254.5), 254);
  EXPECT_EQ(RoundClampByte(1e300), 255);
  EXPECT_EQ(RoundClampByte(std::nan("")), 0);
  EXPECT_EQ(SaturateToInt(int64_t{1} << 40), kIntMax);
  EXPECT_EQ(SaturateToInt(-(int64_t{1} << 40)), kIntMin);
  EXPECT_EQ(SaturateToInt(-5), -5);
}

}  // namespace
}  // namespace pictavo
