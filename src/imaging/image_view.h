// The working view that every effect receives: the picture of the file being
// processed, its background colour and, in the red-eye fixer only, a selection.
#pragma once

#include <optional>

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

struct ImageView {
  Image image;
  TColor background = kButtonFaceColor;
  std::optional<Selection> selection;

  // The background resolved to a concrete colour.
  TColor Background() const { return ResolveColor(background); }
};

}  // namespace pictavo
