// SPDX-License-Identifier: GPL-3.0-or-later
// Compositing of the alpha plane over the background before saving.
#pragma once

#include "imaging/colors.h"
#include "imaging/image.h"

namespace pictavo {

// Every component c becomes b + floor((c - b) * alpha / 256), b the matching
// component of `background`; the alpha plane is then removed.
void FlattenAlpha(Image& image, ColorRef background);

}  // namespace pictavo
