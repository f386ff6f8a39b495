// SPDX-License-Identifier: GPL-3.0-or-later
// The working view that every effect receives: the picture of the file being
// processed, its background colour, the layers and text objects that overlay
// effects place on it and, in the red-eye fixer only, a selection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imaging/colors.h"
#include "imaging/image.h"

namespace pictavo {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
};

// A selected area of the picture: its bounding rectangle, and whether only
// the ellipse inscribed in it counts.
struct Selection {
  Rect bounds;
  bool elliptical = false;
  bool Contains(int x, int y) const;
};

// A picture laid over the view's image: its position in image pixels and
// its layer transparency (255 opaque). Its pixel opacity is the smaller of
// its alpha (255 without an alpha plane) and the transparency.
struct Layer {
  Image image;
  int x = 0, y = 0;
  uint8_t transparency = 255;
};

// How the lines of a text box sit in it; the numbers are the stored values.
enum class TextAlignment : int {
  Left = 0,       // at the left edge
  Right = 1,      // ending at the right edge
  Centre = 2,     // centred
  Justified = 3,  // filling the width, but a paragraph's last line stays left
};

// A multi-line text box drawn into the image by the text code: no border,
// no background, regular style.
struct TextObject {
  Rect box;              // in image pixels
  std::string text;      // UTF-8; every line followed by a line break
  std::string fontName;  // looked up through the system's fonts
  std::string fontFile;  // when set, the face is read from this file instead
  int fontHeight = 16;   // pixels: positive the cell height, negative the character height
  ColorRef color = 0;
  uint8_t transparency = 255;                     // 255 opaque
  TextAlignment alignment = TextAlignment::Left;  // any other stored number lays out left
  bool shadow = false;                            // soft black shadow one pixel down and right
};

struct ImageView {
  Image image;
  ColorRef background = kButtonFaceColor;
  std::optional<Selection> selection;
  // Layers above the image, lowest first; they exist only while an overlay
  // effect places them and are merged into the image before it ends.
  std::vector<Layer> layers;
  // Text objects waiting to be drawn into the image.
  std::vector<TextObject> textObjects;

  // The background resolved to a concrete colour.
  ColorRef Background() const { return ResolveColor(background); }
};

}  // namespace pictavo
