// SPDX-License-Identifier: GPL-3.0-or-later
// Rescaling of pictures with the twelve filters of the Resize effect.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "imaging/image.h"
#include "imaging/plane.h"

namespace pictavo {

// The sizes of one rescaling: both at least 1 x 1, the source not 1 x 1.
struct ResampleShape {
  int sourceWidth = 0, sourceHeight = 0;
  int targetWidth = 0, targetHeight = 0;
  int channels = 3;
};

class ResamplePasses;
struct ResampleFilter;
// The two passes (effects/resample_passes.h) of a method for one shape.
using MakeResamplePasses = std::unique_ptr<ResamplePasses> (*)(const ResampleFilter& filter,
                                                               const ResampleShape& shape);

// A row of the filter table. The kernel filters (1 to 8) share one method,
// the separable filtered rescaling, and differ by kernel and support.
struct ResampleFilter {
  int index;  // the number stored in "Filter"
  const char* name;
  double support;              // reach of the kernel in source pixels; 0 without kernel
  double (*kernel)(double x);  // nullptr for the methods without kernel
  MakeResamplePasses passes;
};

extern const std::array<ResampleFilter, 12> kResampleFilters;

// The row for `filter`: only its low byte counts, and a number that names
// no filter means filter 0, the default of every effect parameter.
const ResampleFilter& FindResampleFilter(int filter);

// Fills `target` (already sized) from the whole plane `source` with `filter`.
void ResamplePlane(const SourcePlane& source, const TargetPlane& target,
                   const ResampleFilter& filter);

// The size Resample gives a width x height picture for the requested sizes,
// or nothing when it leaves the picture alone. Throws pictavo::Error for a
// size too large to hold.
std::optional<std::pair<int, int>> ResampleTargetSize(int width, int height, int newWidth,
                                                      int newHeight);

// Rescales `image` (and its alpha plane) to newWidth x newHeight with the
// filter numbered `filter`. Nothing happens to an empty picture or when
// both sizes are negative. A size of 0 keeps the current one, -1 follows
// the other size keeping the aspect ratio, another negative value stands
// for its absolute value, and a size below 1 becomes 1. Fully transparent
// pixels turn grey first, so that they do not bleed their colour into
// their neighbours. A 1 x 1 picture becomes a plain area of its one pixel
// under every filter. Throws pictavo::Error for a size too large to hold.
void Resample(Image& image, int newWidth, int newHeight, int filter);

}  // namespace pictavo
