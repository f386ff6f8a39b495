// SPDX-License-Identifier: GPL-3.0-or-later
// Reduction of a true-colour picture to a palette of at most 256 colours,
// shared by the GIF, BMP and PCX writers.
//
// A picture that has no more distinct colours than the palette allows keeps
// them exactly, so writing and reading it back is lossless. Otherwise the
// palette comes from a median cut (Heckbert) over a 5-6-5 histogram, each
// colour the exact mean of the pixels in its box, and the pixels are mapped
// with serpentine Floyd-Steinberg error diffusion: gradients in photos stay
// smooth instead of breaking into bands, and a flat area whose colour is in
// the palette stays flat. Colour distances weigh the squared differences of
// red, green and blue 3 : 4 : 2.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/image.h"

namespace pictavo {

struct PaletteColor {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const PaletteColor&) const = default;
};

// A picture as palette indices, one byte a pixel, rows from the top.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  // At least one entry, at most the number asked for, ordered from dark to
  // light (so that entry 0 of a two-colour picture is the darker one, as
  // readers that ignore the palette of a one-bit file assume).
  std::vector<PaletteColor> palette;
  std::vector<uint8_t> indices;

  const uint8_t* Row(int y) const {
    return indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
};

// Reduces `image` to at most `maxColors` colours (clamped to 1..256). With
// `skipTransparent`, pixels whose alpha is below 128 take no part in the
// palette, get index 0 and pass no dithering error on; the caller gives them
// its transparent index.
IndexedPicture ReduceToPalette(const Image& image, int maxColors, bool skipTransparent = false);

}  // namespace pictavo
