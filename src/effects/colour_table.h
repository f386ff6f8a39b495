// SPDX-License-Identifier: GPL-3.0-or-later
// A colour map run once for each colour a picture holds instead of once for
// each pixel. Photos hold far fewer colours than pixels (a few hundred
// thousand in 12 to 24 megapixels), so a map that costs tens of nanoseconds
// a pixel costs a few through the table of the picture's colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "imaging/image.h"

namespace pictavo {

// Changes `count` pixels (blue, green, red bytes) in place; each pixel's new
// colour must follow from its own colour alone, whatever its neighbours.
using ColourMap = std::function<void(uint8_t* pixels, std::size_t count)>;

// Every pixel of `picture` through `map`, with the same result as mapping
// the pixels themselves.
void MapEachColour(Image& picture, const ColourMap& map);

}  // namespace pictavo
