// SPDX-License-Identifier: GPL-3.0-or-later
// The eight orientations as 2x2 matrices on pixel coordinates (x right,
// y down), where composing is multiplying.
#include "imaging/orientation.h"

#include <array>

namespace pictavo {
namespace {

using Matrix = std::array<int, 4>;  // a b / c d: (x, y) -> (a x + b y, c x + d y)

// Row i is the matrix of tag i + 1.
constexpr std::array<Matrix, 8> kMatrices = {{
    {1, 0, 0, 1},    // 1 as stored
    {-1, 0, 0, 1},   // 2 mirror left to right
    {-1, 0, 0, -1},  // 3 half turn
    {1, 0, 0, -1},   // 4 mirror top to bottom
    {0, 1, 1, 0},    // 5 transpose
    {0, -1, 1, 0},   // 6 quarter turn clockwise
    {0, -1, -1, 0},  // 7 transverse
    {0, 1, -1, 0},   // 8 quarter turn anticlockwise
}};

Matrix Multiply(const Matrix& p, const Matrix& q) {
  return {p[0] * q[0] + p[1] * q[2], p[0] * q[1] + p[1] * q[3], p[2] * q[0] + p[3] * q[2],
          p[2] * q[1] + p[3] * q[3]};
}

int TagOf(const Matrix& m) {
  for (std::size_t i = 0; i < kMatrices.size(); ++i)
    if (kMatrices[i] == m) return static_cast<int>(i) + 1;
  return 1;
}

}  // namespace

PixelTransform PixelTransform::FromTag(int tag) {
  return PixelTransform(tag >= 1 && tag <= 8 ? tag : 1);
}

PixelTransform PixelTransform::TurnClockwise(int quarters) {
  static constexpr int kTurns[] = {1, 6, 3, 8};
  return PixelTransform(kTurns[((quarters % 4) + 4) % 4]);
}

PixelTransform PixelTransform::Then(PixelTransform then) const {
  return PixelTransform(TagOf(Multiply(kMatrices[then.tag_ - 1], kMatrices[tag_ - 1])));
}

PixelTransform PixelTransform::Inverse() const {
  // 6 and 8 undo each other; every other one is its own inverse.
  return PixelTransform(tag_ == 6 ? 8 : tag_ == 8 ? 6 : tag_);
}

int ComposeOrientation(int tag, PixelTransform applied) {
  // New stored pixels are applied(old); showing them as applied(shown old)
  // needs applied . view . applied^-1.
  return applied.Inverse().Then(PixelTransform::FromTag(tag)).Then(applied).Tag();
}

}  // namespace pictavo
