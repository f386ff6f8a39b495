// The Resize effect: exactly, fitted inside a box, or filling a box with the
// overflow cut off centred.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "effects/effect_table.h"
#include "effects/geometry.h"
#include "effects/pixel_math.h"
#include "effects/resample.h"
#include "effects/resize_params.h"

namespace pictavo {

namespace {

// Round, saturating at the ends of int for sizes far beyond any picture
// (Resample then refuses them).
int RoundSize(double value) {
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return Round(value);
}

int ToInt(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void ResizeEffect(ImageView& view, const TEffParams& params) {
  Image& image = view.image;
  if (image.Empty()) return;
  const double w = image.Width(), h = image.Height();
  using P = ResizeParams;
  int tw = P::Width.Int(params);
  int th = P::Height.Int(params);
  const int filter = P::Filter.Int(params) & 0xFF;

  if (!P::KeepRatio.Bool(params)) {
    Resample(image, tw, th, filter);
    return;
  }

  if (!P::AutoCrop.Bool(params)) {
    // Fit inside the box: the side that would overflow gives way.
    if (w > h) {
      const int u = RoundSize(h * tw / w);
      if (th >= u)
        th = u;
      else
        tw = RoundSize(w * th / h);
    } else {
      const int u = RoundSize(w * th / h);
      if (tw >= u)
        tw = u;
      else
        th = RoundSize(h * tw / w);
    }
    Resample(image, tw, th, filter);
    return;
  }

  // Fill the box, then cut the overflow on both sides (the odd pixel from
  // the right or bottom).
  int64_t x1 = 0, x2 = int64_t{tw} - 1, y1 = 0, y2 = int64_t{th} - 1;
  if (th / h >= tw / w) {
    const int nw = RoundSize(th * w / h);
    x1 = (nw - x2) / 2;
    x2 += x1;
    Resample(image, nw, th, filter);
  } else {
    const int nh = RoundSize(tw * h / w);
    y1 = (nh - y2) / 2;
    y2 += y1;
    Resample(image, tw, nh, filter);
  }
  Crop(view, ToInt(x1), ToInt(y1), ToInt(x2), ToInt(y2));
}

}  // namespace pictavo
