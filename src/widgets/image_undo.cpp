// SPDX-License-Identifier: GPL-3.0-or-later
// Undo steps of a picture changed in place.
#include "widgets/image_undo.h"

#include <algorithm>
#include <cstring>

namespace pictavo {

namespace {

// Copies `area` of `from` (at its own place) to `to` at (toX, toY), alpha
// included when both have it.
void CopyArea(const Image& from, const Rect& area, Image& to, int toX, int toY) {
  // Colour takes three bytes a pixel; alpha lies in a plane of its own and is copied separately
  // below.
  const std::size_t bytes = static_cast<std::size_t>(area.Width()) * 3;
  for (int y = area.top; y < area.bottom; ++y)
    std::memcpy(to.Pixel(toX, toY + y - area.top), from.Pixel(area.left, y), bytes);
  if (!from.HasAlpha() || !to.HasAlpha()) return;
  for (int y = area.top; y < area.bottom; ++y)
    std::memcpy(to.AlphaRow(toY + y - area.top) + toX, from.AlphaRow(y) + area.left,
                static_cast<std::size_t>(area.Width()));
}

}  // namespace

void ImageUndo::SetLimit(int limit) {
  // A negative limit becomes 0, which drops the kept steps and makes Push do nothing.
  limit_ = std::max(limit, 0);
  while (Count() > limit_) steps_.pop_front();
}

void ImageUndo::Push(const Image& image, const Rect& area) {
  if (image.Width() < 2 || image.Height() < 2 || limit_ == 0) return;
  // In a picture 100 wide, an area from 90 to 120 is kept as 90 to 100.
  const Rect clipped{std::max(area.left, 0), std::max(area.top, 0),
                     std::min(area.right, image.Width()), std::min(area.bottom, image.Height())};
  if (clipped.Empty()) return;
  Step step{clipped, Image(clipped.Width(), clipped.Height())};
  // Must come before CopyArea, which skips alpha unless both pictures have it.
  if (image.HasAlpha()) step.pixels.EnsureAlpha();
  CopyArea(image, clipped, step.pixels, 0, 0);
  // limit_ is at least 1 here, so a full stack has a step to drop.
  if (Count() >= limit_) steps_.pop_front();
  steps_.push_back(std::move(step));
}

bool ImageUndo::Undo(Image& image) {
  if (steps_.empty()) return false;
  Step step = std::move(steps_.back());
  // The step is gone even if the test below finds that it does not fit.
  steps_.pop_back();
  const Rect& a = step.area;
  // Push clipped left and top to 0 or more, so only the far edges need testing.
  if (a.right > image.Width() || a.bottom > image.Height()) return false;
  CopyArea(step.pixels, Rect{0, 0, a.Width(), a.Height()}, image, a.left, a.top);
  return true;
}

std::size_t ImageUndo::Bytes() const {
  std::size_t bytes = 0;
  for (const Step& step : steps_) bytes += step.pixels.Pixels().size() + step.pixels.Alpha().size();
  return bytes;
}

}  // namespace pictavo
