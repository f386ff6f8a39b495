// SPDX-License-Identifier: GPL-3.0-or-later
// Rescaling a picture while it is read, band by band, without holding it.
#pragma once

#include "effects/eff_params.h"
#include "imaging/image.h"
#include "imaging/image_view.h"
#include "imaging/row_source.h"

namespace pictavo {

// The picture that Resample(picture, newWidth, newHeight, filter) gives for
// the whole picture `source` hands out, byte for byte, holding only the rows
// that the next target rows need. Reads every row and finishes the source.
Image ResampleRows(RowSource& source, int newWidth, int newHeight, int filter);

// The Resize effect (`params` as ResizeEffect takes them) on the picture
// that `source` hands out, into `view`'s picture: the same as reading the
// whole picture into `view` and running ResizeEffect.
void ResizeWhileReading(RowSource& source, ImageView& view, const TEffParams& params);

}  // namespace pictavo
