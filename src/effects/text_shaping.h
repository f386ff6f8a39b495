// SPDX-License-Identifier: GPL-3.0-or-later
// Shaping of text that needs more than one glyph per character: joined
// scripts (Arabic), right-to-left order, combining marks, complex scripts.
// Text without such characters is laid out character by character.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "effects/text.h"

namespace pictavo {

// One unit of layout: a character, or a shaped cluster (a letter with its
// marks, a ligature), in logical order. `level` is its embedding level:
// even left to right, odd right to left.
struct TextCluster {
  char32_t code;  // its first character
  int64_t advance;
  std::vector<PlacedGlyph> glyphs;  // relative to the cluster's left end
  uint8_t level = 0;
};

// Whether any character of the text needs shaping: a mark, a format
// character (joiners, direction marks), or a script whose letters change
// with their neighbours or run right to left.
bool NeedsShaping(std::u32string_view text);

// The clusters of one paragraph, shaped with HarfBuzz run by run (one face,
// one script, one direction), each character taken from `font` or its
// fallback faces.
std::vector<TextCluster> ShapeParagraph(std::u32string_view text, const TextFont& font);

// The order in which clusters [begin, end) of one line stand from left to
// right: runs of higher level reversed, highest first.
std::vector<std::size_t> VisualOrder(const std::vector<TextCluster>& clusters, std::size_t begin,
                                     std::size_t end);

}  // namespace pictavo
