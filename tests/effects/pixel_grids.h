// SPDX-License-Identifier: GPL-3.0-or-later
// Tiny pictures for the resample and tone tests, built from and read back
// into grids of levels.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "effects/eff_params.h"
#include "imaging/image.h"

namespace pictavo::testing {

using Grid = std::vector<std::vector<int>>;

// A picture from rows of levels; `channel` -1 sets blue, green and red
// alike, 0..2 sets only that byte (blue, green, red) over `base`.
inline Image FromGrid(const Grid& rows, int channel = -1, int base = 0) {
  Image image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      for (int c = 0; c < 3; ++c)
        image.Pixel(x, y)[c] =
            static_cast<uint8_t>(channel < 0 || channel == c ? rows[y][x] : base);
  return image;
}

// One byte of every pixel (0 blue, 1 green, 2 red).
inline Grid ToGrid(const Image& image, int channel) {
  Grid rows(static_cast<std::size_t>(image.Height()));
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) rows[y].push_back(image.Pixel(x, y)[channel]);
  return rows;
}

inline Grid AlphaGrid(const Image& image) {
  Grid rows(static_cast<std::size_t>(image.Height()));
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) rows[y].push_back(image.AlphaRow(y)[x]);
  return rows;
}

// A picture of pseudo-random bytes (a fixed linear congruential sequence).
inline Image Noise(int width, int height, uint32_t seed) {
  Image image(width, height);
  for (uint8_t& byte : image.Pixels()) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(seed >> 24);
  }
  return image;
}

inline TEffParams Bag(const std::vector<std::pair<std::string, std::string>>& keys) {
  TEffParams params;
  for (const auto& [name, value] : keys) params.SetStr(name, value);
  return params;
}

}  // namespace pictavo::testing
