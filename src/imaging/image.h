// SPDX-License-Identifier: GPL-3.0-or-later
// The picture in memory: W x H pixels, three bytes a pixel in the order
// blue, green, red, rows from the top, and an optional 8-bit alpha plane
// (0 transparent, 255 opaque).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictavo {

class Image {
 public:
  Image() = default;
  Image(int width, int height) { Resize(width, height); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  std::size_t Stride() const { return static_cast<std::size_t>(width_) * 3; }

  // Reallocates for a new size; pixel content is unspecified, the alpha
  // plane is dropped.
  void Resize(int width, int height);

  uint8_t* Row(int y) { return pixels_.data() + y * Stride(); }
  const uint8_t* Row(int y) const { return pixels_.data() + y * Stride(); }
  uint8_t* Pixel(int x, int y) { return Row(y) + 3 * static_cast<std::size_t>(x); }
  const uint8_t* Pixel(int x, int y) const { return Row(y) + 3 * static_cast<std::size_t>(x); }
  std::vector<uint8_t>& Pixels() { return pixels_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

  bool HasAlpha() const { return !alpha_.empty(); }
  // Creates the alpha plane filled with `value` when it is missing.
  void EnsureAlpha(uint8_t value = 255);
  void DropAlpha() {
    alpha_.clear();
    alpha_.shrink_to_fit();
  }
  uint8_t* AlphaRow(int y) { return alpha_.data() + static_cast<std::size_t>(y) * width_; }
  const uint8_t* AlphaRow(int y) const {
    return alpha_.data() + static_cast<std::size_t>(y) * width_;
  }
  std::vector<uint8_t>& Alpha() { return alpha_; }
  const std::vector<uint8_t>& Alpha() const { return alpha_; }

  // Fills every pixel with one colour given as 0x00BBGGRR.
  void Fill(uint32_t color);

  bool operator==(const Image& other) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<uint8_t> alpha_;
};

}  // namespace pictavo
