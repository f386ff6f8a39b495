// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic level stretch fitted to an area: the levels of each channel
// that become 0 and 255, read from the area's histogram.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/byte_tables.h"
#include "imaging/image.h"

namespace pictavo {

struct StretchTables {
  ByteTable blue, green, red;
};

// The stretch of each channel by its own histogram, or of all three by the
// histogram of grey levels (`byGrey`).
StretchTables FitStretch(const Image& area, bool byGrey);

// The GreyLevel of each of `count` pixels (blue, green, red bytes) into `out`.
void FindGreyLevels(const uint8_t* pixels, std::size_t count, uint8_t* out);

}  // namespace pictavo
