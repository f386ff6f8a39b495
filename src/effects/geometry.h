// Geometric pixel operations: rotation, mirroring, crop and canvas size.
// Each acts on the picture and, where present, its alpha plane; an empty
// picture is left as it is.
#pragma once

#include <cstdint>

#include "imaging/colors.h"
#include "imaging/image_view.h"

namespace pictavo {

// Counter-clockwise rotation by `angle` degrees (thousandths count, finer
// parts are dropped): quarter turns, then three shears, anti-aliased when
// `antiAlias`. Uncovered area takes `background`, -1 meaning the view's
// background colour; in the alpha plane it is transparent. Throws when the
// angle is not a finite number or the result would be too large.
void Rotate(ImageView& view, double angle, bool antiAlias, int64_t background);
// 0 mirrors left-right, 1 top-bottom; any other value does nothing.
void Flip(Image& image, int direction);
// Keeps the rectangle with corners (x1, y1) and (x2, y2), both inclusive.
// Parts of it outside the picture take the view's background colour (opaque
// in the alpha plane). Throws when the rectangle is empty or too large.
void Crop(ImageView& view, int x1, int y1, int x2, int y2);
// Changes the canvas size with the picture centred; new area takes the
// view's background colour (opaque in the alpha plane). A width or height
// of 0 or less leaves the picture unchanged.
void ImageResize(ImageView& view, int newWidth, int newHeight);

}  // namespace pictavo
