// SPDX-License-Identifier: GPL-3.0-or-later
// The row pass of the filtered rescaling with byte products: four taps of
// a lane side by side, multiplied as unsigned samples by signed 8-bit
// weights and summed into 32 bits. Exact, so it gives the integer sums of
// the plain row pass whenever the weights fit (reductions of about 2x and
// more, the usual case).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/plane.h"

namespace pictavo {

// The contributor lists of one row pass regrouped in quads of positions:
// destination d reads quads start[d] .. start[d] + quads[d] - 1 (positions
// 4 q .. 4 q + 3, counted from the lowest position the lists reach) with
// the four weights packed in weights[offset[d] + i], zeros where a list
// does not reach, each divided by factor[d].
struct QuadLists {
  std::vector<int> start, quads, factor;
  std::vector<std::size_t> offset;
  std::vector<uint32_t> weights;
  bool dotProducts = false;  // made for AVX-512's dot products, else for AVX2
};

// The plain lists (as the filtered rescaling keeps them) regrouped, or
// nothing when a weight does not fit the instructions at hand: with
// 512-bit dot products any weight from -128 to 127; with AVX2's pairwise
// sums also no two weights of a pair whose sizes add up to more than 128.
bool MakeQuadLists(const std::vector<int>& first, const std::vector<int>& count,
                   const std::vector<std::size_t>& offset, const std::vector<int16_t>& weights,
                   int lowest, QuadLists& quads);

// Whether this processor has a byte-product row pass.
bool HaveQuadRowPass();

// The bytes of the scratch buffer that SumQuadRows needs for `positions`.
std::size_t QuadScratchBytes(std::size_t positions);

// The raw sums of the row pass (divided by the destination's factor) over rows [0, band.height) of
// `band` (3 channels, at most 21 rows): sums[(d * 64) + 3 r + c] for destination d, row r, channel
// c. `mirrored` maps each position to its source column.
void SumQuadRows(const SourcePlane& band, const QuadLists& quads, const std::vector<int>& mirrored,
                 uint8_t* scratch, int32_t* sums);

}  // namespace pictavo
