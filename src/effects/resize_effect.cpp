// The Resize effect: exactly, fitted inside a box, or filling a box with the
// overflow cut off centred.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "effects/effect_table.h"
#include "effects/geometry.h"
#include "effects/resample.h"
#include "effects/resize_params.h"
#include "imaging/pixel_math.h"

namespace pictavo {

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
      const int u = RoundToInt(h * tw / w);
      if (th >= u)
        th = u;
      else
        tw = RoundToInt(w * th / h);
    } else {
      const int u = RoundToInt(w * th / h);
      if (tw >= u)
        tw = u;
      else
        th = RoundToInt(h * tw / w);
    }
    Resample(image, tw, th, filter);
    return;
  }

  // Fill the box, then cut the overflow on both sides (the odd pixel from
  // the right or bottom).
  int64_t x1 = 0, x2 = int64_t{tw} - 1, y1 = 0, y2 = int64_t{th} - 1;
  if (th / h >= tw / w) {
    const int nw = RoundToInt(th * w / h);
    x1 = (nw - x2) / 2;
    x2 += x1;
    Resample(image, nw, th, filter);
  } else {
    const int nh = RoundToInt(tw * h / w);
    y1 = (nh - y2) / 2;
    y2 += y1;
    Resample(image, tw, nh, filter);
  }
  Crop(view, SaturateToInt(x1), SaturateToInt(y1), SaturateToInt(x2), SaturateToInt(y2));
}

}  // namespace pictavo
