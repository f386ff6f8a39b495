// SPDX-License-Identifier: GPL-3.0-or-later
// The Resize effect planned for a picture's full size and run on a reduced
// copy of it (a camera RAW developed at half size or its preview, a JPEG
// decoded at a reduced scale): the result has the size and cut that the
// full picture would give.
#pragma once

#include "effects/eff_params.h"
#include "imaging/image_view.h"

namespace pictavo {

struct ResizeTarget {
  int width = 0;
  int height = 0;
};

// The size Resize resamples a width x height picture to, before any cut.
ResizeTarget ResizeResampledSize(int width, int height, const TEffParams& params);

// Resize, as planned for a fullWidth x fullHeight picture, on `view`'s
// picture, a reduced copy of that one.
void ResizeReducedPicture(ImageView& view, int fullWidth, int fullHeight, const TEffParams& params);

}  // namespace pictavo
