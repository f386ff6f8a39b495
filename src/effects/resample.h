// Rescaling of pictures with the twelve filters of the Resize effect.
#pragma once

#include "imaging/image.h"

namespace pictavo {

// Rescales `image` (and its alpha plane) to newWidth x newHeight with the
// filter numbered `filter` (0 nearest, 1 triangle, ... 11 bicubic area mean).
// Target sizes -1, 0 and negative follow the Resize rules.
void Resample(Image& image, int newWidth, int newHeight, int filter);

}  // namespace pictavo
