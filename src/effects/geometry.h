// Geometric pixel operations: rotation, mirroring, crop and canvas size.
// Each acts on the picture and, where present, its alpha plane.
#pragma once

#include "imaging/colors.h"
#include "imaging/image_view.h"

namespace pictavo {

// Counter-clockwise rotation by `angle` degrees: quarter turns, then three
// anti-aliased shears. `background` -1 means the view's background colour.
void Rotate(ImageView& view, double angle, bool antiAlias, int64_t background);
// 0 mirrors left-right, 1 top-bottom.
void Flip(Image& image, int direction);
// Keeps the rectangle with corners (x1, y1) and (x2, y2), both inclusive.
void Crop(ImageView& view, int x1, int y1, int x2, int y2);
// Changes the canvas size with the picture centred; new area takes the
// view's background colour (opaque in the alpha plane).
void ImageResize(ImageView& view, int newWidth, int newHeight);

}  // namespace pictavo
