// SPDX-License-Identifier: GPL-3.0-or-later
// The Resize effect: exactly, fitted inside a box, or filling a box with the
// overflow cut off centred.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "effects/effect_table.h"
#include "effects/geometry.h"
#include "effects/resample.h"
#include "effects/resample_stream.h"
#include "effects/resize_params.h"
#include "effects/resize_plan.h"
#include "imaging/pixel_math.h"

namespace pictavo {

namespace {

// What the Resize effect does to a width x height picture: Resample to
// (width, height) as requested of Resample, then, when filling a box, cut
// the rectangle (x1, y1) - (x2, y2).
struct ResizeSteps {
  bool resample = true;
  int width = 0, height = 0;
  int filter = 0;
  bool crop = false;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

ResizeSteps PlanRequestedResize(double w, double h, const TEffParams& params) {
  using P = ResizeParams;
  ResizeSteps steps;
  int tw = P::Width.Int(params);
  int th = P::Height.Int(params);
  steps.filter = P::Filter.Int(params) & 0xFF;

  if (!P::KeepRatio.Bool(params)) {
    steps.width = tw;
    steps.height = th;
    return steps;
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
    steps.width = tw;
    steps.height = th;
    return steps;
  }

  // Fill the box, then cut the overflow on both sides (the odd pixel from
  // the right or bottom).
  int64_t x1 = 0, x2 = int64_t{tw} - 1, y1 = 0, y2 = int64_t{th} - 1;
  if (th / h >= tw / w) {
    const int nw = RoundToInt(th * w / h);
    x1 = (nw - x2) / 2;
    x2 += x1;
    steps.width = nw;
    steps.height = th;
  } else {
    const int nh = RoundToInt(tw * h / w);
    y1 = (nh - y2) / 2;
    y2 += y1;
    steps.width = tw;
    steps.height = nh;
  }
  steps.crop = true;
  steps.x1 = SaturateToInt(x1);
  steps.y1 = SaturateToInt(y1);
  steps.x2 = SaturateToInt(x2);
  steps.y2 = SaturateToInt(y2);
  return steps;
}

// The plan without enlarging ("OnlyShrink"): where the resampling would
// make the picture larger, the picture keeps its size unresampled (so
// nothing softens); a box to fill still cuts what overflows it, centred.
// An exact size shrinks each side only as far as asked.
ResizeSteps PlanResize(int w, int h, const TEffParams& params) {
  using P = ResizeParams;
  ResizeSteps steps = PlanRequestedResize(w, h, params);
  if (!P::OnlyShrink.Bool(params)) return steps;
  const auto target = ResampleTargetSize(w, h, steps.width, steps.height);
  if (!target) return steps;
  const auto [tw, th] = *target;
  if (!P::KeepRatio.Bool(params)) {
    steps.width = std::min(tw, w);
    steps.height = std::min(th, h);
    steps.resample = steps.width != w || steps.height != h;
    return steps;
  }
  // The ratio is kept: one scale for both sides, which rounding may leave
  // a pixel short on one of them.
  if (tw < w && th < h) return steps;
  steps.resample = false;
  steps.width = w;
  steps.height = h;
  steps.crop = false;
  if (P::AutoCrop.Bool(params)) {
    const int64_t cw = std::min<int64_t>(P::Width.Int(params), w);
    const int64_t ch = std::min<int64_t>(P::Height.Int(params), h);
    if (cw >= 1 && ch >= 1 && (cw < w || ch < h)) {
      steps.crop = true;
      steps.x1 = static_cast<int>((w - cw) / 2);
      steps.y1 = static_cast<int>((h - ch) / 2);
      steps.x2 = static_cast<int>(steps.x1 + cw - 1);
      steps.y2 = static_cast<int>(steps.y1 + ch - 1);
    }
  }
  return steps;
}

void CropAfterResize(ImageView& view, const ResizeSteps& steps) {
  if (steps.crop) Crop(view, steps.x1, steps.y1, steps.x2, steps.y2);
}

}  // namespace

void ResizeEffect(ImageView& view, const TEffParams& params) {
  Image& image = view.image;
  if (image.Empty()) return;
  const ResizeSteps steps = PlanResize(image.Width(), image.Height(), params);
  if (steps.resample) Resample(image, steps.width, steps.height, steps.filter);
  CropAfterResize(view, steps);
}

void ResizeWhileReading(RowSource& source, ImageView& view, const TEffParams& params) {
  const ResizeSteps steps = PlanResize(source.Width(), source.Height(), params);
  if (steps.resample) {
    view.image = ResampleRows(source, steps.width, steps.height, steps.filter);
  } else {
    Image image(source.Width(), source.Height());
    std::vector<uint8_t*> rows(static_cast<std::size_t>(image.Height()));
    for (int y = 0; y < image.Height(); ++y) rows[static_cast<std::size_t>(y)] = image.Pixel(0, y);
    if (!rows.empty()) source.ReadRows(rows.data(), image.Height());
    source.Finish();
    view.image = std::move(image);
  }
  CropAfterResize(view, steps);
}

ResizeTarget ResizeResampledSize(int width, int height, const TEffParams& params) {
  const ResizeSteps steps = PlanResize(width, height, params);
  return {steps.width, steps.height};
}

void ResizeReducedPicture(ImageView& view, int fullWidth, int fullHeight,
                          const TEffParams& params) {
  const ResizeSteps steps = PlanResize(fullWidth, fullHeight, params);
  // Kept at its size ("OnlyShrink"): only a picture read reduced still needs
  // bringing to it.
  if (steps.resample || view.image.Width() != steps.width || view.image.Height() != steps.height)
    Resample(view.image, steps.width, steps.height, steps.filter);
  CropAfterResize(view, steps);
}

}  // namespace pictavo
