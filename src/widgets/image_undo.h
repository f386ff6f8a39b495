// SPDX-License-Identifier: GPL-3.0-or-later
// Undo steps of a picture changed in place, each keeping only the
// rectangle the change could touch, so a step on a small area of a large
// photo costs that area and not the whole picture.
#pragma once

#include <cstddef>
#include <deque>

#include "imaging/image.h"
#include "imaging/image_view.h"

namespace pictavo {

class ImageUndo {
 public:
  // The most steps kept; pushing onto a full stack drops the oldest first.
  void SetLimit(int limit);
  int Limit() const { return limit_; }

  // Keeps the pixels (and alpha) of `area`, clipped to the picture, before a
  // change confined to it. Pictures smaller than 2 x 2 keep no step, nor
  // does an area outside the picture.
  void Push(const Image& image, const Rect& area);
  // Puts the newest step's pixels back into `image` and forgets the step;
  // false when there is none or it no longer fits the picture.
  bool Undo(Image& image);

  int Count() const { return static_cast<int>(steps_.size()); }
  bool Empty() const { return steps_.empty(); }
  void Clear() { steps_.clear(); }
  // The bytes the kept pixels take.
  std::size_t Bytes() const;

 private:
  struct Step {
    Rect area;
    Image pixels;  // with an alpha plane when the picture had one
  };

  int limit_ = 10;
  std::deque<Step> steps_;
};

}  // namespace pictavo
