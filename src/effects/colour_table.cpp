// SPDX-License-Identifier: GPL-3.0-or-later
// The colours a picture holds are one bit each in a set of all 2^24 colours
// (2 MB). Their rank in that set, read from a count of the bits before each
// 64-bit word and a popcount within it, places each colour in a packed list
// that the map changes once; every pixel then takes its new colour from the
// list. The set, the counts and the list stay within a few megabytes, which
// the processor's caches mostly hold, while a table of every colour would
// take 48.
#include "effects/colour_table.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "effects/parallel.h"
#include "effects/vector_clones.h"

namespace pictavo {
namespace {

constexpr std::size_t kWords = (std::size_t{1} << 24) / 64;

// Below this many pixels the picture goes through the map pixel by pixel:
// the set's own passes would cost about as much as they save.
constexpr std::size_t kLeastPixels = std::size_t{1} << 20;

// The colours of the list the map changes in one call, few enough for the
// fastest cache.
constexpr std::size_t kListPiece = 4096;

PICTAVO_VECTOR_BODY uint32_t ColourOf(const uint8_t* p) {
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

PICTAVO_VECTOR_BODY void MarkColours(const uint8_t* __restrict pixels, std::size_t count,
                                     uint64_t* __restrict held) {
  for (std::size_t i = 0; i < count; ++i, pixels += 3) {
    const uint32_t colour = ColourOf(pixels);
    held[colour >> 6] |= uint64_t{1} << (colour & 63);
  }
}

// Each pixel from the list, at its colour's rank among the colours held.
PICTAVO_VECTOR_BODY void LookUpColours(uint8_t* __restrict pixels, std::size_t count,
                                       const uint64_t* __restrict held,
                                       const uint32_t* __restrict ranks,
                                       const uint8_t* __restrict list) {
  for (std::size_t i = 0; i < count; ++i, pixels += 3) {
    const uint32_t colour = ColourOf(pixels);
    const uint64_t before = held[colour >> 6] & ((uint64_t{1} << (colour & 63)) - 1);
    const std::size_t rank =
        ranks[colour >> 6] + static_cast<std::size_t>(__builtin_popcountll(before));
    std::memcpy(pixels, list + 3 * rank, 3);
  }
}

}  // namespace

void MapEachColour(Image& picture, const ColourMap& map) {
  const std::size_t width = static_cast<std::size_t>(picture.Width());
  const int height = picture.Height();
  if (width * static_cast<std::size_t>(height) < kLeastPixels) {
    ParallelRows(height, picture.Stride() * 8, [&](int begin, int end) {
      map(picture.Row(begin), static_cast<std::size_t>(end - begin) * width);
    });
    return;
  }

  std::vector<uint64_t> held(kWords, 0);
  std::mutex heldLock;
  ParallelRows(height, picture.Stride(), [&](int begin, int end) {
    std::vector<uint64_t> band(kWords, 0);
    RunVectorClones<MarkColours>(picture.Row(begin), static_cast<std::size_t>(end - begin) * width,
                                 band.data());
    std::lock_guard lock(heldLock);
    for (std::size_t w = 0; w < kWords; ++w) held[w] |= band[w];
  });

  std::vector<uint32_t> ranks(kWords);
  uint32_t colours = 0;
  for (std::size_t w = 0; w < kWords; ++w) {
    ranks[w] = colours;
    colours += static_cast<uint32_t>(__builtin_popcountll(held[w]));
  }
  std::vector<uint8_t> list(3 * std::size_t{colours});
  uint8_t* next = list.data();
  for (std::size_t w = 0; w < kWords; ++w)
    for (uint64_t bits = held[w]; bits != 0; bits &= bits - 1, next += 3) {
      const std::size_t colour = 64 * w + static_cast<std::size_t>(__builtin_ctzll(bits));
      next[0] = static_cast<uint8_t>(colour);
      next[1] = static_cast<uint8_t>(colour >> 8);
      next[2] = static_cast<uint8_t>(colour >> 16);
    }

  const int pieces = static_cast<int>((colours + kListPiece - 1) / kListPiece);
  ParallelRows(pieces, 3 * kListPiece * 8, [&](int begin, int end) {
    const std::size_t first = static_cast<std::size_t>(begin) * kListPiece;
    const std::size_t last =
        std::min<std::size_t>(static_cast<std::size_t>(end) * kListPiece, colours);
    map(list.data() + 3 * first, last - first);
  });

  ParallelRows(height, picture.Stride(), [&](int begin, int end) {
    RunVectorClones<LookUpColours>(picture.Row(begin),
                                   static_cast<std::size_t>(end - begin) * width, held.data(),
                                   ranks.data(), list.data());
  });
}

}  // namespace pictavo
