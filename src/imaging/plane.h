// SPDX-License-Identifier: GPL-3.0-or-later
// A view of one plane of a picture's samples: the colours (3 channels, blue,
// green, red) or the alpha plane (1 channel), rows from the top without
// padding. It owns nothing; the picture or buffer it points into does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pictavo {

// `Byte` is uint8_t, or const uint8_t for a plane only read. A pixel loop
// that wants the channel count fixed when compiled names it as `C`; with
// C = 0 the count is the `channels` field.
template <typename Byte = uint8_t, int C = 0>
struct Plane {
  static constexpr int kChannels = C;
  Byte* data = nullptr;
  int width = 0;
  int height = 0;
  int channels = C;

  constexpr int Channels() const {
    if constexpr (C != 0)
      return C;
    else
      return channels;
  }
  std::size_t Stride() const { return static_cast<std::size_t>(width) * Channels(); }
  Byte* Row(int y) const { return data + static_cast<std::size_t>(y) * Stride(); }
  Byte* At(int x, int y) const { return Row(y) + static_cast<std::size_t>(x) * Channels(); }
};

using SourcePlane = Plane<const uint8_t>;
using TargetPlane = Plane<uint8_t>;

}  // namespace pictavo
