// SPDX-License-Identifier: GPL-3.0-or-later
// Turning and mirroring a whole picture: each row of the result gathered
// from a row or a column of the source.
#include "imaging/turned_image.h"

#include <cstddef>
#include <cstring>

namespace pictavo {
namespace {

// Where a row of the result starts in the source and how far each next
// pixel lies, in pixels, for a source of `width` x `height`.
struct Walk {
  std::ptrdiff_t start, step;
};

Walk RowWalk(int tag, int y, int width, int height) {
  const std::ptrdiff_t w = width, h = height, last = w * h - 1;
  switch (tag) {
    case 2:  // mirror left to right
      return {y * w + w - 1, -1};
    case 3:  // half turn
      return {last - y * w, -1};
    case 4:  // mirror top to bottom
      return {(h - 1 - y) * w, 1};
    case 5:  // transpose: row y is column y
      return {y, w};
    case 6:  // quarter turn clockwise: row y is column y read upwards
      return {(h - 1) * w + y, -w};
    case 7:  // transverse: column w-1-y read upwards
      return {last - y, -w};
    case 8:  // quarter turn anticlockwise: column w-1-y read downwards
      return {w - 1 - y, w};
    default:
      return {y * w, 1};
  }
}

}  // namespace

Image TurnedImage(Image image, PixelTransform transform) {
  const int tag = transform.Tag();
  if (tag == 1) return image;
  const bool swaps = tag >= 5;
  const int width = swaps ? image.Height() : image.Width();
  const int height = swaps ? image.Width() : image.Height();
  Image out(width, height);
  if (image.HasAlpha()) out.EnsureAlpha();
  const uint8_t* pixels = image.Pixels().data();
  for (int y = 0; y < height; ++y) {
    const Walk walk = RowWalk(tag, y, image.Width(), image.Height());
    uint8_t* dst = out.Row(y);
    std::ptrdiff_t at = walk.start;
    for (int x = 0; x < width; ++x, at += walk.step) std::memcpy(dst + 3 * x, pixels + 3 * at, 3);
    if (!image.HasAlpha()) continue;
    const uint8_t* alpha = image.Alpha().data();
    uint8_t* alphaRow = out.AlphaRow(y);
    at = walk.start;
    for (int x = 0; x < width; ++x, at += walk.step) alphaRow[x] = alpha[at];
  }
  return out;
}

}  // namespace pictavo
