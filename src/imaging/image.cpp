// SPDX-License-Identifier: GPL-3.0-or-later
// The picture in memory.
#include "imaging/image.h"

#include "imaging/colors.h"

namespace pictavo {

void Image::Resize(int width, int height) {
  // One negative side zeroes both, since -1 rows cast to size_t would ask for a huge buffer.
  if (width < 0 || height < 0) width = height = 0;
  width_ = width;
  height_ = height;
  pixels_.resize(Stride() * static_cast<std::size_t>(height));
  alpha_.clear();
}

void Image::EnsureAlpha(uint8_t value) {
  // An existing plane keeps its values; a 0x0 picture still has none afterwards.
  if (alpha_.empty()) alpha_.assign(static_cast<std::size_t>(width_) * height_, value);
}

void Image::Fill(uint32_t color) {
  const uint8_t b = BlueOf(color), g = GreenOf(color), r = RedOf(color);
  // Adding 2 to i avoids size() - 2, which would wrap on an empty picture.
  for (std::size_t i = 0; i + 2 < pixels_.size(); i += 3) {
    pixels_[i] = b;
    pixels_[i + 1] = g;
    pixels_[i + 2] = r;
  }
}

}  // namespace pictavo
