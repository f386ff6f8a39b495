// SPDX-License-Identifier: GPL-3.0-or-later
// The watermark and drop-shadow effects and the operations behind them.
#include "effects/overlay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "effects/effect_table.h"
#include "effects/filters.h"
#include "effects/overlay_params.h"
#include "effects/resample.h"
#include "imaging/image_file.h"
#include "imaging/picture_size.h"
#include "imaging/pixel_math.h"
#include "platform/error.h"

namespace pictavo {

Point PlaceByPosition(std::string_view name, int W, int H, int w, int h, int dx, int dy) {
  // In 64 bits and saturated, so that hostile offsets give a far-away
  // position (which later size checks refuse) rather than an overflow.
  for (const NamedPosition& p : PositionNames) {
    if (name != p.Name) continue;
    int64_t x = dx, y = dy;
    switch (p.Horizontal) {
      case HorizontalRule::Left:
        break;
      case HorizontalRule::Centre:
        x += (int64_t{W} - w) / 2;
        break;
      case HorizontalRule::Right:
        x += int64_t{W} - w;
        break;
    }
    switch (p.Vertical) {
      case VerticalRule::Top:
        break;
      case VerticalRule::Middle:
        y += (int64_t{H} - h) / 2;
        break;
      case VerticalRule::Bottom:
        y += int64_t{H} - h;
        break;
    }
    return {SaturateToInt(x), SaturateToInt(y)};
  }
  return {};
}

const NamedPosition* FindPosition(std::string_view name) {
  for (const NamedPosition& p : PositionNames)
    if (name == p.Name) return &p;
  return nullptr;
}

Point OffsetsForPlace(std::string_view name, int W, int H, int w, int h, int x, int y) {
  // The forward rule at offsets 0 is where the object sits without them.
  if (!FindPosition(name)) return {};
  const Point origin = PlaceByPosition(name, W, H, w, h, 0, 0);
  return {SaturateToInt(int64_t{x} - origin.x), SaturateToInt(int64_t{y} - origin.y)};
}

// ---------------------------------------------------------------- layer merge

namespace {

// num / den rounded to the nearest integer, halves to even; both positive.
inline int64_t DivRoundEven(int64_t num, int64_t den) {
  const int64_t q = num / den, r = num % den;
  if (2 * r > den || (2 * r == den && (q & 1))) return q + 1;
  return q;
}

}  // namespace

Image MergeLayerPair(Layer lower, const Layer& upper, ColorRef background) {
  // Shift both so that neither position is negative.
  int64_t x0 = lower.x, y0 = lower.y, x1 = upper.x, y1 = upper.y;
  if (x0 < 0) x1 -= x0, x0 = 0;
  if (x1 < 0) x0 -= x1, x1 = 0;
  if (y0 < 0) y1 -= y0, y0 = 0;
  if (y1 < 0) y0 -= y1, y1 = 0;
  const Image& lo = lower.image;
  const Image& up = upper.image;
  const int64_t w0 = lo.Width(), h0 = lo.Height(), w1 = up.Width(), h1 = up.Height();
  const int64_t width = std::max(x0 + w0, x1 + w1), height = std::max(y0 + h0, y1 + h1);
  CheckPictureSize(width, height);

  auto opacity = [](const Layer& layer, int x, int y) -> int {
    const int a = layer.image.HasAlpha() ? layer.image.AlphaRow(y)[x] : 255;
    return std::min<int>(a, layer.transparency);
  };
  // The lower layer alone: its colour and opacity; where it covers the
  // whole result (a watermark inside the picture), its own pixels.
  const bool lowerCoversAll = !lo.Empty() && x0 == 0 && y0 == 0 && w0 == width && h0 == height;
  Image result;
  if (lowerCoversAll && !lo.HasAlpha()) {
    result = std::move(lower.image);
    result.EnsureAlpha(lower.transparency);
  } else {
    result = Image(static_cast<int>(width), static_cast<int>(height));
    if (!lowerCoversAll) result.Fill(ResolveColor(background));
    result.EnsureAlpha(0);
    if (up.Empty() && lo.Empty()) return result;
    for (int64_t y = 0; y < (lo.Empty() ? 0 : h0); ++y) {
      const int ly = static_cast<int>(y);
      uint8_t* out = result.Pixel(static_cast<int>(x0), static_cast<int>(y0 + y));
      uint8_t* outAlpha = result.AlphaRow(static_cast<int>(y0 + y)) + x0;
      std::memcpy(out, lo.Row(ly), lo.Stride());
      for (int x = 0; x < lo.Width(); ++x)
        outAlpha[x] = static_cast<uint8_t>(opacity(lower, x, ly));
    }
  }
  // The upper layer over whatever lies below it.
  for (int64_t y = 0; y < (up.Empty() ? 0 : h1); ++y) {
    const int uy = static_cast<int>(y);
    const int64_t ry = y1 + y;
    const bool rowHasLower = ry >= y0 && ry < y0 + h0;
    uint8_t* out = result.Pixel(static_cast<int>(x1), static_cast<int>(ry));
    uint8_t* outAlpha = result.AlphaRow(static_cast<int>(ry)) + x1;
    const uint8_t* cu = up.Row(uy);
    for (int x = 0; x < up.Width(); ++x, out += 3, cu += 3) {
      const int64_t rx = x1 + x;
      const int a1 = opacity(upper, x, uy);
      if (!rowHasLower || rx < x0 || rx >= x0 + w0) {
        std::memcpy(out, cu, 3);
        outAlpha[x] = static_cast<uint8_t>(a1);
        continue;
      }
      // alpha1 = a1/255, wl = (1 - alpha1) a0/255, A = alpha1 + wl; in
      // 1/65025 units the weights are whole numbers, so the rounding of
      // (cu alpha1 + cl wl) / A and of A * 255 is exact.
      const int a0 = outAlpha[x];
      const int64_t wu = int64_t{a1} * 255, wl = int64_t{255 - a1} * a0;
      const int64_t den = wu + wl;
      if (den == 0) {
        std::memcpy(out, cu, 3);
        outAlpha[x] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c)
        out[c] = ClampByte(static_cast<int>(DivRoundEven(cu[c] * wu + out[c] * wl, den)));
      outAlpha[x] = ClampByte(static_cast<int>((den + 127) / 255));  // den/255 has no halves
    }
  }
  return result;
}

void MergeLayers(ImageView& view) {
  std::vector<Layer> layers = std::move(view.layers);
  view.layers.clear();
  for (const Layer& layer : layers) {
    Layer base;
    base.image = std::move(view.image);
    view.image = MergeLayerPair(std::move(base), layer, view.background);
  }
}

// ---------------------------------------------------------------- soft shadow

void AddSoftShadowInArea(Image& picture, double radius, int offsetX, int offsetY, ColorRef colour,
                         const Rect& blurArea, const Rect& finalArea) {
  if (picture.Empty()) return;
  picture.EnsureAlpha(255);
  const int w = picture.Width(), h = picture.Height();
  auto clip = [w, h](const Rect& r) {
    return Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w),
                std::min(r.bottom, h)};
  };
  const Rect blur = clip(blurArea), final = clip(finalArea);
  if (final.Empty()) return;

  // The blurred copy of the alpha plane over the blur area; A0 stays in the
  // picture until the last step.
  const int bw = std::max(blur.Width(), 0), bh = std::max(blur.Height(), 0);
  std::vector<uint8_t> blurred(static_cast<std::size_t>(bw) * bh);
  for (int y = 0; y < bh; ++y)
    std::memcpy(blurred.data() + static_cast<std::size_t>(y) * bw,
                picture.AlphaRow(blur.top + y) + blur.left, static_cast<std::size_t>(bw));
  BlurPlane(blurred.data(), bw, bh, bw, 1, radius);

  const uint8_t b = BlueOf(colour), g = GreenOf(colour), r = RedOf(colour);
  for (int y = final.top; y < final.bottom; ++y) {
    // B(x, y) = blurred(x - offsetX, y - offsetY), 0 outside the blur area.
    const int64_t sy = int64_t{y} - offsetY;
    const bool rowInside = !blur.Empty() && sy >= blur.top && sy < blur.bottom;
    const uint8_t* src =
        rowInside ? blurred.data() + static_cast<std::size_t>(sy - blur.top) * bw : nullptr;
    uint8_t* alpha = picture.AlphaRow(y);
    uint8_t* px = picture.Row(y);
    for (int x = final.left; x < final.right; ++x) {
      if (alpha[x] != 0 || !src) continue;  // the picture keeps its own shape
      const int64_t sx = int64_t{x} - offsetX;
      if (sx < blur.left || sx >= blur.right) continue;
      const uint8_t shade = src[sx - blur.left];
      if (shade == 0) continue;
      alpha[x] = shade;
      px[3 * x] = b;
      px[3 * x + 1] = g;
      px[3 * x + 2] = r;
    }
  }
}

void AddSoftShadow(Image& picture, double radius, int offsetX, int offsetY, bool grow,
                   ColorRef colour) {
  if (picture.Empty()) return;
  if (grow) {
    const int64_t reach = std::max(std::llabs(offsetX), std::llabs(offsetY));
    const double blurGrowth = 5 * radius;
    if (!(blurGrowth < static_cast<double>(kMaxPixels)))
      throw Error("Soft shadow: the radius " + std::to_string(radius) + " is too large");
    const int64_t g = std::max<int64_t>(2 * reach + static_cast<int64_t>(blurGrowth), 1);
    const int64_t width = picture.Width() + g, height = picture.Height() + g;
    CheckPictureSize(width, height);
    // The picture centred as ImageResize places it; the new area black and
    // transparent, the picture opaque unless it has an alpha plane.
    const int w = picture.Width(), h = picture.Height();
    const int gw = static_cast<int>(width), gh = static_cast<int>(height);
    const int at = static_cast<int>(g / 2);
    Image grown(gw, gh);
    grown.EnsureAlpha(0);
    for (int y = 0; y < gh; ++y) {
      uint8_t* row = grown.Row(y);
      uint8_t* alpha = grown.AlphaRow(y);
      const int sy = y - at;
      if (sy < 0 || sy >= h) {
        std::memset(row, 0, grown.Stride());
        std::memset(alpha, 0, static_cast<std::size_t>(gw));
        continue;
      }
      std::memset(row, 0, static_cast<std::size_t>(at) * 3);
      std::memcpy(row + static_cast<std::size_t>(at) * 3, picture.Row(sy), picture.Stride());
      std::memset(row + static_cast<std::size_t>(at + w) * 3, 0,
                  static_cast<std::size_t>(gw - at - w) * 3);
      std::memset(alpha, 0, static_cast<std::size_t>(gw));
      if (picture.HasAlpha())
        std::memcpy(alpha + at, picture.AlphaRow(sy), static_cast<std::size_t>(w));
      else
        std::memset(alpha + at, 255, static_cast<std::size_t>(w));
    }
    picture = std::move(grown);
  }
  const Rect whole{0, 0, picture.Width(), picture.Height()};
  AddSoftShadowInArea(picture, radius, offsetX, offsetY, colour, whole, whole);
}

// ---------------------------------------------------------------- the effects

namespace {

// Area means: every pixel of a shrunk watermark is the mean of what it covers.
constexpr int kShrinkFilter = 10;

// The size of a w x h picture shrunk, keeping its proportions, to fit in
// W x H; halves round up, and no side falls below 1.
std::pair<int, int> FitInside(int64_t w, int64_t h, int64_t W, int64_t H) {
  if (w * H <= h * W)
    return {static_cast<int>(std::max<int64_t>(1, (2 * w * H + h) / (2 * h))), static_cast<int>(H)};
  return {static_cast<int>(W), static_cast<int>(std::max<int64_t>(1, (2 * h * W + w) / (2 * w)))};
}

// The watermark picture, with errors that name its file. One larger than
// the picture it goes on (W x H) is shrunk to fit inside it: it is decoded
// reduced where its format allows (JPEG), else whole under the memory
// budget, then brought to the fitting size by area means. One that fits is
// read as it is.
Image LoadWatermark(const std::string& path, int W, int H) {
  if (path.empty()) throw Error("Watermark: no picture file is set (ImageFile is empty)");
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    throw Error("Watermark: the picture file " + path + " does not exist");
  if (std::filesystem::is_directory(path, ec))
    throw Error("Watermark: " + path + " is a folder, not a picture file");
  try {
    const PictureHeader header = ProbeImageFile(path);
    if (header.width <= W && header.height <= H) {
      Image image = LoadImageFile(path);
      if (image.Empty()) throw Error("the picture is empty");
      return image;
    }
    const auto [width, height] = FitInside(header.width, header.height, W, H);
    Image image = LoadReducedImageFile(path, width, height);
    if (image.Empty()) throw Error("the picture is empty");
    if (image.Width() != width || image.Height() != height)
      Resample(image, width, height, kShrinkFilter);
    return image;
  } catch (const std::exception& e) {
    throw Error("Watermark: cannot read the picture file " + path + ": " + e.what());
  }
}

}  // namespace

uint8_t TransparencyOfPercent(int percent) {
  // percent * 255 / 100 is exact in doubles when it ends in .5, so the
  // halves go to even as they should.
  return static_cast<uint8_t>(Round(std::clamp(percent * 255.0 / 100.0, 0.0, 255.0)));
}

void WaterMarkEffect(ImageView& view, const TEffParams& params) {
  using P = WaterMarkParams;
  const std::string file = P::ImageFile.Str(params);
  const bool shadow = P::Shadow.Bool(params);
  const int opacity = P::Opacity.Int(params);
  const std::string position = P::Position.Str(params);
  const int dx = P::XOffset.Int(params), dy = P::YOffset.Int(params);
  const int W = view.image.Width(), H = view.image.Height();

  Layer overlay;
  overlay.image = LoadWatermark(file, W, H);
  if (shadow) AddSoftShadow(overlay.image, 2, 2, 2, true, MakeColor(0, 0, 0));
  overlay.transparency = TransparencyOfPercent(opacity);
  const Point at =
      PlaceByPosition(position, W, H, overlay.image.Width(), overlay.image.Height(), dx, dy);
  overlay.x = at.x;
  overlay.y = at.y;
  view.layers.push_back(std::move(overlay));
  MergeLayers(view);
}

void ShadowEffect(ImageView& view, const TEffParams& params) {
  using P = ShadowParams;
  view.background = static_cast<ColorRef>(P::BckCol.Int(params));
  AddSoftShadow(view.image, P::Radius.Int(params), P::XOffset.Int(params), P::YOffset.Int(params),
                true, ResolveColor(static_cast<ColorRef>(P::ShadowCol.Int(params))));
}

}  // namespace pictavo
