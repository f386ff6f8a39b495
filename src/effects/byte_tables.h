// SPDX-License-Identifier: GPL-3.0-or-later
// Lookup tables applied to the bytes of pictures: one 256-entry table a
// channel of blue, green, red pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pictavo {

using ByteTable = std::array<uint8_t, 256>;

// Replaces every byte of `count` pixels (three bytes each, blue first) by
// its channel's table entry. With InstructionSet::Vbmi allowed, vector
// permutes do the lookups; the result is the same.
void ApplyChannelTables(uint8_t* pixels, std::size_t count, const ByteTable& blue,
                        const ByteTable& green, const ByteTable& red);

}  // namespace pictavo
