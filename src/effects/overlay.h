// SPDX-License-Identifier: GPL-3.0-or-later
// Overlays that give the picture transparency: the watermark layer and its
// merge into the image, the soft drop shadow, and the nine position names
// that place a watermark or a text box.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "imaging/colors.h"
#include "imaging/image.h"
#include "imaging/image_view.h"

namespace pictavo {

enum class HorizontalRule { Left, Centre, Right };
enum class VerticalRule { Top, Middle, Bottom };

struct NamedPosition {
  const char* Name;
  HorizontalRule Horizontal;
  VerticalRule Vertical;
};

// The position names in the order the editor lists them.
inline constexpr std::array<NamedPosition, 9> PositionNames = {{
    {"Center", HorizontalRule::Centre, VerticalRule::Middle},
    {"Top Left", HorizontalRule::Left, VerticalRule::Top},
    {"Top Center", HorizontalRule::Centre, VerticalRule::Top},
    {"Top Right", HorizontalRule::Right, VerticalRule::Top},
    {"Left", HorizontalRule::Left, VerticalRule::Middle},
    {"Right", HorizontalRule::Right, VerticalRule::Middle},
    {"Bottom Left", HorizontalRule::Left, VerticalRule::Bottom},
    {"Bottom Center", HorizontalRule::Centre, VerticalRule::Bottom},
    {"Bottom Right", HorizontalRule::Right, VerticalRule::Bottom},
}};

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// Top-left corner of a w x h object on a W x H picture, moved by (dx, dy).
// The name is compared exactly; any other name gives (0, 0) and ignores the
// offsets.
Point PlaceByPosition(std::string_view name, int W, int H, int w, int h, int dx, int dy);

// The reverse: the offsets (dx, dy) with which PlaceByPosition puts a w x h
// object at (x, y) on a W x H picture; (0, 0) for a name that is no
// position.
Point OffsetsForPlace(std::string_view name, int W, int H, int w, int h, int x, int y);

// The row of PositionNames called `name` exactly, or nullptr.
const NamedPosition* FindPosition(std::string_view name);

// A layer or object transparency from an "Opacity" percent:
// Round(percent * 255 / 100), limited to 0..255.
uint8_t TransparencyOfPercent(int percent);

// Merges `upper` over `lower` into one picture at (0, 0) covering both
// rectangles; uncovered pixels take `background` with alpha 0. The result
// always has an alpha plane. A lower layer that covers the result lends it
// its pixels.
Image MergeLayerPair(Layer lower, const Layer& upper, ColorRef background);

// Merges every layer of the view into its image, lowest first, and removes
// the layers.
void MergeLayers(ImageView& view);

// Gives the picture a soft shadow in `colour`: its alpha plane blurred and
// moved by (offsetX, offsetY) shows where the picture was transparent. With
// `grow` the canvas first grows to make room, the picture centred. The
// picture gets an alpha plane when it has none.
void AddSoftShadow(Image& picture, double radius, int offsetX, int offsetY, bool grow,
                   ColorRef colour);

// The same without growth, limited to parts of the picture: the blur and the
// move read and cover only `blurArea`, and only pixels of `finalArea` change.
void AddSoftShadowInArea(Image& picture, double radius, int offsetX, int offsetY, ColorRef colour,
                         const Rect& blurArea, const Rect& finalArea);

}  // namespace pictavo
