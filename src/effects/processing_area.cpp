// SPDX-License-Identifier: GPL-3.0-or-later
// The area a per-pixel pass runs over.
#include "effects/processing_area.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"

namespace pictavo {

// Lets a pass edit the picture in place, or edit a copy of the clipped selection that is then
// merged back. The picture is written only after the pass returns and the size check succeeds, so
// with a selection a pass that throws leaves it unchanged.
void ProcessingArea(ImageView& view, const std::function<void(Image& area)>& pass) {
  Image& image = view.image;
  if (image.Empty()) return;
  if (!view.selection) {
    pass(image);
    return;
  }

  const Selection& selection = *view.selection;
  const int left = std::max(selection.bounds.left, 0);
  const int top = std::max(selection.bounds.top, 0);
  const int right = std::min(selection.bounds.right, image.Width());
  const int bottom = std::min(selection.bounds.bottom, image.Height());
  // Bounds of 120 to 150 on a picture 100 wide clip to left 120, right 100: nothing to do.
  if (right <= left || bottom <= top) return;

  Image area(right - left, bottom - top);
  for (int y = top; y < bottom; ++y)
    std::memcpy(area.Row(y - top), image.Pixel(left, y), area.Stride());
  pass(area);
  // The write-back indexes the copy by the rectangle's coordinates, so another size would misalign
  // rows or read past its end.
  if (area.Width() != right - left || area.Height() != bottom - top)
    throw Error("A pixel pass changed the size of the selected area");

  for (int y = top; y < bottom; ++y) {
    const uint8_t* from = area.Row(y - top);
    uint8_t* to = image.Pixel(left, y);
    if (!selection.elliptical) {
      std::memcpy(to, from, area.Stride());
      continue;
    }
    // Contains takes picture coordinates; both pointers advance over skipped pixels too, keeping
    // them in step.
    for (int x = left; x < right; ++x, from += 3, to += 3)
      if (selection.Contains(x, y)) std::memcpy(to, from, 3);
  }
}

}  // namespace pictavo
