// SPDX-License-Identifier: GPL-3.0-or-later
// Geometric pixel operations: rotation, mirroring, crop and canvas size.
// Each acts on the picture and, where present, its alpha plane; an empty
// picture is left as it is.
#pragma once

#include <cstdint>

#include "imaging/colors.h"
#include "imaging/image_view.h"

namespace pictavo {

// What fills the area a rotation uncovers.
enum class RotateFill {
  ViewBackground,  // the view's background colour
  Colour,          // the colour passed with it (a system colour is resolved)
};

// Counter-clockwise rotation by `angle` degrees (thousandths count, finer
// parts are dropped): quarter turns, then three shears, anti-aliased when
// `antiAlias`. Uncovered area takes the fill; in the alpha plane it is
// transparent. Throws when the angle is not a finite number or the result
// would be too large.
void Rotate(ImageView& view, double angle, bool antiAlias, RotateFill fill, ColorRef colour = 0);

enum class FlipDirection {
  LeftRight,  // a mirror about the vertical axis
  TopBottom,  // a mirror about the horizontal axis
};
void Flip(Image& image, FlipDirection direction);
// Keeps the rectangle with corners (x1, y1) and (x2, y2), both inclusive.
// Parts of it outside the picture take the view's background colour (opaque
// in the alpha plane). Throws when the rectangle is empty or too large.
void Crop(ImageView& view, int x1, int y1, int x2, int y2);
// Changes the canvas size with the picture centred; new area takes the
// view's background colour (opaque in the alpha plane). A width or height
// of 0 or less leaves the picture unchanged.
void ImageResize(ImageView& view, int newWidth, int newHeight);

}  // namespace pictavo
