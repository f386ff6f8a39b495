// SPDX-License-Identifier: GPL-3.0-or-later
// Text objects: the font behind them, their layout in the text box, and
// their drawing into the picture at twice its size with monochrome glyphs,
// reduced with the triangle filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "effects/font_lookup.h"
#include "imaging/image_view.h"

struct FT_FaceRec_;

namespace pictavo {

// One face at one pixel height. `fontHeight` is in image pixels, positive
// for the cell height (ascent plus descent), negative for the character
// height (the em); `scale` multiplies every size (2 for the drawing).
// Characters the face lacks come from fallback faces at the same em,
// found through fontconfig when first needed.
class TextFont {
 public:
  TextFont(const FontFile& file, int fontHeight, int scale);
  ~TextFont();
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  int Ascent() const;
  int Descent() const;
  // Advance width of a character in whole pixels.
  int Advance(char32_t code) const;
  // The face's glyph of a character; 0 (the missing-glyph box) when it has none.
  unsigned GlyphIndex(char32_t code) const;
  // This face when it has the character, else the first fallback face that
  // has it, else this face (which then draws its missing-glyph box).
  const TextFont& FaceFor(char32_t code) const;
  // Sets plane[y * stride + x] = value for every pixel of the character's
  // monochrome shape, its origin at (penX, baseline), inside `clip`; returns
  // whether any pixel was set.
  bool Draw(char32_t code, int64_t penX, int64_t baseline, const Rect& clip, uint8_t* plane,
            std::size_t stride, uint8_t value) const;
  // The same for a glyph of the face.
  bool DrawGlyph(unsigned glyph, int64_t penX, int64_t baseline, const Rect& clip, uint8_t* plane,
                 std::size_t stride, uint8_t value) const;
  // The FreeType face at this size, for shaping.
  FT_FaceRec_* Face() const;

 private:
  // A fallback face at the em of `primary`.
  TextFont(const FontFile& file, const TextFont& primary);
  void Load(const FontFile& file);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One glyph of a laid-out character: the face it comes from and its place
// relative to the character's left end and the line's baseline (y up).
struct PlacedGlyph {
  const TextFont* face;
  unsigned index;
  int64_t dx = 0, dy = 0;
};

// One laid-out line: its characters with the left end of each, and its
// baseline, all in the coordinates of the layout. Characters stand from
// left to right as drawn; a shaped cluster (a letter with its marks, a
// ligature) is one character, named by its first code.
struct TextLine {
  struct Char {
    char32_t code;
    int64_t x;
    std::vector<PlacedGlyph> glyphs;
  };
  std::vector<Char> chars;
  int64_t top = 0;
  int64_t baseline = 0;
  bool drawn = false;  // the baseline lies above the bottom of the usable area
};

// Lays the text (UTF-8, line breaks ending lines) out inside `usable`, the
// box less its one-pixel margin, all sizes multiplied by `scale`.
std::vector<TextLine> LayoutText(std::string_view text, const TextFont& font, int64_t left,
                                 int64_t top, int64_t width, int64_t height,
                                 TextAlignment alignment, int scale);

// How an object's text fits its box, laid out as the drawing lays it out.
struct TextFit {
  int lines = 0;     // lines laid out, wrapped ones included
  int cutLines = 0;  // lines left out because their baseline falls below the box
  // The smallest box in which every paragraph stands on one line and every
  // line is drawn whole, descenders included.
  int width = 0;
  int height = 0;
};
TextFit MeasureTextFit(const TextObject& object);

// How the drawing at twice the size is reduced: the whole 2W x 2H scratch
// picture as written, or only the rows and columns the text can reach,
// which gives the same picture with a fraction of the memory and time.
enum class TextReduction { Band, WholeScratch };

// Draws one text object into the picture.
void DrawTextObject(Image& image, const TextObject& object,
                    TextReduction reduction = TextReduction::Band);

// Draws every text object of the view into its image and removes them. The
// picture keeps its size and its alpha plane (or lack of one).
void RenderTextObjects(ImageView& view);

}  // namespace pictavo
