// SPDX-License-Identifier: GPL-3.0-or-later
// Geometric pixel operations and the Rotate, Crop and Canvas effects.
#include "effects/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "effects/effect_table.h"
#include "effects/geometry_params.h"
#include "effects/parallel.h"
#include "imaging/picture_size.h"
#include "imaging/pixel_math.h"
#include "imaging/plane.h"
#include "platform/error.h"

namespace pictavo {

namespace {

// A fresh picture of the given size with an alpha plane when `source` has one.
Image NewLike(const Image& source, int width, int height, uint8_t alphaFill) {
  Image result(width, height);
  if (source.HasAlpha()) result.EnsureAlpha(alphaFill);
  return result;
}

// Calls op(sourcePlane, destinationPlane, fill) for the colour planes and,
// when the source has one, for the alpha planes. `colour` is 0x00BBGGRR.
template <typename Op>
void ForEachPlane(Image& source, Image& dest, ColorRef colour, uint8_t alphaFill, Op&& op) {
  const uint8_t bgr[3] = {BlueOf(colour), GreenOf(colour), RedOf(colour)};
  op(Plane<uint8_t, 3>{source.Pixels().data(), source.Width(), source.Height()},
     Plane<uint8_t, 3>{dest.Pixels().data(), dest.Width(), dest.Height()}, bgr);
  if (source.HasAlpha())
    op(Plane<uint8_t, 1>{source.Alpha().data(), source.Width(), source.Height()},
       Plane<uint8_t, 1>{dest.Alpha().data(), dest.Width(), dest.Height()}, &alphaFill);
}

template <int C>
void Put(uint8_t* dst, const uint8_t* src) {
  for (int c = 0; c < C; ++c) dst[c] = src[c];
}

// ---- Quarter turns ----------------------------------------------------------

// Turns by `quarters` counter-clockwise quarter turns (1, 2 or 3), the
// destination rows from `begin` to `end`. Walks the destination in tiles so
// that the column reads of the source stay in cache.
template <int C>
void TurnPlane(Plane<uint8_t, C> src, Plane<uint8_t, C> dst, int quarters, int begin, int end) {
  const int w = src.width, h = src.height;
  constexpr int kTile = 64;
  for (int ty = begin; ty < end; ty += kTile)
    for (int tx = 0; tx < dst.width; tx += kTile)
      for (int y = ty; y < std::min(ty + kTile, end); ++y) {
        uint8_t* out = dst.At(tx, y);
        for (int x = tx; x < std::min(tx + kTile, dst.width); ++x, out += C) {
          // Counter-clockwise: source (x, y) goes to (y, W-1-x); clockwise to
          // (H-1-y, x); a half turn to (W-1-x, H-1-y).
          const uint8_t* in = quarters == 1   ? src.At(w - 1 - y, x)
                              : quarters == 3 ? src.At(y, h - 1 - x)
                                              : src.At(w - 1 - x, h - 1 - y);
          Put<C>(out, in);
        }
      }
}

void TurnQuarters(Image& image, int quarters) {
  quarters = ((quarters % 4) + 4) % 4;
  if (quarters == 0) return;
  const bool swapSides = quarters != 2;
  const int w = swapSides ? image.Height() : image.Width();
  const int h = swapSides ? image.Width() : image.Height();
  Image result = NewLike(image, w, h, 0);
  ForEachPlane(image, result, 0, 0, [&](auto src, auto dst, const uint8_t*) {
    ParallelRows(dst.height, dst.Stride(),
                 [&](int begin, int end) { TurnPlane(src, dst, quarters, begin, end); });
  });
  image = std::move(result);
}

// ---- Shears -----------------------------------------------------------------

// How one line moves: by `n` whole samples, with the blend weight `f` of the
// previous sample in 1/4096 steps (between -2048 and 2048).
struct Shift {
  int n;
  int f;
};

// Round((prev*f + cur*(4096-f) + 2048) / 4096), the division exact and the
// rounding half to even, limited to 0..255. In integers: floor division by
// 4096, and a remainder above one half, or of one half on an odd quotient,
// rounds up.
[[gnu::always_inline]] inline uint8_t Blend(int prev, int cur, int f) {
  const int v = cur * 4096 + (prev - cur) * f + 2048;
  const int q = v >> 12;  // floor, also for negative v
  return ClampByte(q + ((v & 4095) + (q & 1) > 2048));
}

template <int C>
[[gnu::always_inline]] inline void BlendPixel(uint8_t* out, const uint8_t* prev, const uint8_t* cur,
                                              int f) {
  for (int c = 0; c < C; ++c) out[c] = Blend(prev[c], cur[c], f);
}

// out[i] = Blend(prev[i], prev[i + C], f): after its first sample a line
// blends each byte with the byte C places back, one flat loop that the
// compiler vectorises. `prev` starts one sample before the bytes blended, so
// no index ever goes below it. `out` and `prev` never overlap.
template <int C>
void BlendBytes(uint8_t* __restrict out, const uint8_t* __restrict prev, std::size_t count, int f) {
  for (std::size_t i = 0; i < count; ++i) out[i] = Blend(prev[i], prev[i + C], f);
}

template <int C>
void FillLine(uint8_t* dst, int length, const uint8_t* fill) {
  for (int x = 0; x < length; ++x) Put<C>(dst + static_cast<std::size_t>(x) * C, fill);
}

// Writes `src` (srcLength samples) into the `dst` line (dstLength samples)
// moved by shift.n; everything else on the line is `fill`. Samples that land
// outside are dropped. Anti-aliased, each sample is blended with the source
// sample before it (the fill before the first), and when f > 0 one more
// sample blends the last source sample with the fill.
template <int C>
void ShearLine(const uint8_t* src, int srcLength, uint8_t* dst, int dstLength, Shift shift,
               const uint8_t* fill, bool antiAlias) {
  const int n = shift.n, f = shift.f;
  // Source samples [first, last) land on destination [begin, end).
  const int first = std::clamp(-n, 0, srcLength);
  const int last = std::clamp(dstLength - n, first, srcLength);
  const int begin = std::clamp(first + n, 0, dstLength);
  const int end = std::clamp(last + n, begin, dstLength);
  FillLine<C>(dst, begin, fill);
  uint8_t* out = dst + static_cast<std::size_t>(begin) * C;
  const uint8_t* cur = src + static_cast<std::size_t>(first) * C;
  int filledFrom = end;
  if (!antiAlias) {
    std::memcpy(out, cur, static_cast<std::size_t>(last - first) * C);
  } else if (first < last) {
    BlendPixel<C>(out, first == 0 ? fill : cur - C, cur, f);
    BlendBytes<C>(out + C, cur, static_cast<std::size_t>(last - first - 1) * C, f);
    // The tail sample, when it has room, is always the one right after end.
    if (f > 0 && last == srcLength && end < dstLength) {
      BlendPixel<C>(dst + static_cast<std::size_t>(end) * C,
                    src + static_cast<std::size_t>(srcLength - 1) * C, fill, f);
      ++filledFrom;
    }
  } else if (f > 0 && n + srcLength == 0 && dstLength > 0) {
    // Every sample dropped off the left edge but the tail lands on column 0.
    BlendPixel<C>(dst, src + static_cast<std::size_t>(srcLength - 1) * C, fill, f);
    filledFrom = 1;
  }
  FillLine<C>(dst + static_cast<std::size_t>(filledFrom) * C, dstLength - filledFrom, fill);
}

// Horizontal shear: row y of `src` moves right by shifts[y].
template <int C>
void ShearRows(Plane<uint8_t, C> src, Plane<uint8_t, C> dst, const std::vector<Shift>& shifts,
               const uint8_t* fill, bool antiAlias) {
  ParallelRows(src.height, dst.Stride(), [&](int begin, int end) {
    for (int y = begin; y < end; ++y)
      ShearLine<C>(src.Row(y), src.width, dst.Row(y), dst.width, shifts[y], fill, antiAlias);
  });
}

// Vertical shear: column x of `src` moves down by shifts[x]. The same rule as
// ShearLine, worked out per destination pixel; `dst` holds the destination
// rows from `firstRow` on. Neighbouring columns move by different amounts, so
// the rows are walked in strips of columns, which keeps the source rows they
// read in cache.
template <int C>
void ShearColumns(Plane<uint8_t, C> src, Plane<uint8_t, C> dst, int firstRow,
                  const std::vector<Shift>& shifts, const uint8_t* fill, bool antiAlias) {
  constexpr int kStrip = 64;
  const int h = src.height;
  const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(src.Stride());
  for (int x0 = 0; x0 < dst.width; x0 += kStrip) {
    const int x1 = std::min(x0 + kStrip, dst.width);
    for (int r = 0; r < dst.height; ++r) {
      uint8_t* out = dst.At(x0, r);
      const uint8_t* column = src.data + static_cast<std::ptrdiff_t>(x0) * C;  // in source row 0
      for (int x = x0; x < x1; ++x, out += C, column += C) {
        const Shift shift = shifts[x];
        const int j = firstRow + r - shift.n;  // the source row landing here
        if (static_cast<unsigned>(j) < static_cast<unsigned>(h)) {
          const uint8_t* cur = column + j * stride;
          if (antiAlias)
            BlendPixel<C>(out, j == 0 ? fill : cur - stride, cur, shift.f);
          else
            Put<C>(out, cur);
        } else if (j == h && antiAlias && shift.f > 0) {
          BlendPixel<C>(out, column + (h - 1) * stride, fill, shift.f);
        } else {
          Put<C>(out, fill);
        }
      }
    }
  }
}

// Shears 2 and 3 together, a band of rows at a time: the vertical shear of
// `src` fills a band, whose rows the last shear then moves into `dst`. Rows
// of `dst` from `begin` to `end`. The whole vertically sheared picture is
// never held.
template <int C>
void ShearColumnsThenRows(Plane<uint8_t, C> src, Plane<uint8_t, C> dst, int begin, int end,
                          const std::vector<Shift>& columnShifts,
                          const std::vector<Shift>& rowShifts, const uint8_t* fill,
                          bool antiAlias) {
  constexpr int kBand = 32;
  auto storage = std::make_unique_for_overwrite<uint8_t[]>(static_cast<std::size_t>(kBand) *
                                                           static_cast<std::size_t>(src.width) * C);
  for (int y0 = begin; y0 < end; y0 += kBand) {
    const Plane<uint8_t, C> band{storage.get(), src.width, std::min(kBand, end - y0)};
    ShearColumns(src, band, y0, columnShifts, fill, antiAlias);
    for (int r = 0; r < band.height; ++r)
      ShearLine<C>(band.Row(r), band.width, dst.Row(y0 + r), dst.width, rowShifts[y0 + r], fill,
                   antiAlias);
  }
}

// The remaining rotation, |c| <= 45 degrees, by three shears (Paeth).
void ShearRotate(Image& image, double c, bool antiAlias, ColorRef background) {
  const int w = image.Width(), h = image.Height();
  const double theta = c * std::numbers::pi / 180;
  const double t = std::fabs(std::tan(theta / 2));
  const double s = std::fabs(std::sin(theta));
  const bool positive = theta > 0;

  // Sizes: g after shear 1, L after shear 2, Wf x L in the end. Checked in
  // 64 bits before they become ints.
  const int64_t g = Round64(h * t + w + 1);
  CheckPictureSize(g, h);
  const int64_t k = Round64(static_cast<double>(g - w) * s);
  const int64_t L0 = Round64(s * static_cast<double>(g) + h + 1);
  const int64_t m = Round64(t * static_cast<double>(L0 - h - k));
  const int64_t L = L0 - 2 * k;
  const int64_t wf = Round64(t * static_cast<double>(L) + static_cast<double>(g) + 1 - 2 * m);
  if (L <= 0 || wf <= 0) throw Error("Rotate: the rotated picture would be empty");
  CheckPictureSize(g, L);
  CheckPictureSize(wf, L);

  // Shear 1 takes the fraction of the shift with Trunc, shears 2 and 3 with
  // Round; in all three it is d - Round(d), so f stays within +-2048.
  std::vector<Shift> shifts1(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const double d = t * (positive ? y : h - y);
    const int n = Round(d);
    shifts1[y] = {n, Trunc((d - n) * 4096)};
  }
  std::vector<Shift> shifts2(static_cast<std::size_t>(g));
  for (int64_t x = 0; x < g; ++x) {
    const double d = s * static_cast<double>(positive ? g - x : x);
    const int n = Round(d);
    shifts2[x] = {n - static_cast<int>(k), Round((d - n) * 4096)};
  }
  std::vector<Shift> shifts3(static_cast<std::size_t>(L));
  for (int64_t y = 0; y < L; ++y) {
    const double d = t * static_cast<double>(positive ? y : L - y);
    const int n = Round(d);
    shifts3[y] = {n - static_cast<int>(m), Round((d - n) * 4096)};
  }

  // Shear 1 of every plane first, so that the source can go before the
  // result is made: the source, the sheared picture and the result are
  // never held at once. Every byte of the buffers is written, so they start
  // uninitialised.
  const uint8_t bgr[3] = {BlueOf(background), GreenOf(background), RedOf(background)};
  const uint8_t alphaFill = 0;
  auto shearRows = [&](auto src) {
    constexpr int C = decltype(src)::kChannels;
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(static_cast<std::size_t>(g) * h * C);
    ShearRows(src, Plane<uint8_t, C>{buffer.get(), static_cast<int>(g), h}, shifts1,
              C == 3 ? bgr : &alphaFill, antiAlias);
    return buffer;
  };
  const bool hasAlpha = image.HasAlpha();
  const auto colour = shearRows(Plane<uint8_t, 3>{image.Pixels().data(), w, h});
  const auto alpha = hasAlpha ? shearRows(Plane<uint8_t, 1>{image.Alpha().data(), w, h}) : nullptr;
  image = Image();

  Image result(static_cast<int>(wf), static_cast<int>(L));
  if (hasAlpha) result.EnsureAlpha(0);
  auto shearColumnsThenRows = [&](auto sheared, auto dst, const uint8_t* fill) {
    ParallelRows(dst.height, sheared.Stride() + dst.Stride(), [&](int begin, int end) {
      ShearColumnsThenRows(sheared, dst, begin, end, shifts2, shifts3, fill, antiAlias);
    });
  };
  shearColumnsThenRows(Plane<uint8_t, 3>{colour.get(), static_cast<int>(g), h},
                       Plane<uint8_t, 3>{result.Pixels().data(), result.Width(), result.Height()},
                       bgr);
  if (hasAlpha)
    shearColumnsThenRows(Plane<uint8_t, 1>{alpha.get(), static_cast<int>(g), h},
                         Plane<uint8_t, 1>{result.Alpha().data(), result.Width(), result.Height()},
                         &alphaFill);
  image = std::move(result);
}

// ---- Crop and canvas --------------------------------------------------------

// A width x height picture whose pixel (x, y) is source pixel (x + left,
// y + top); pixels without a source take the view's background colour, and
// are opaque in the alpha plane.
void Reframe(ImageView& view, int64_t width, int64_t height, int64_t left, int64_t top) {
  CheckPictureSize(width, height);
  Image& image = view.image;
  const ColorRef background = view.Background();
  Image result = NewLike(image, static_cast<int>(width), static_cast<int>(height), 255);
  result.Fill(background);
  // The overlap in destination coordinates.
  const int64_t x0 = std::max<int64_t>(0, -left),
                x1 = std::min<int64_t>(width, image.Width() - left);
  const int64_t y0 = std::max<int64_t>(0, -top),
                y1 = std::min<int64_t>(height, image.Height() - top);
  if (x0 < x1 && y0 < y1)
    ForEachPlane(image, result, background, 255, [&](auto src, auto dst, const uint8_t*) {
      constexpr int C = decltype(src)::kChannels;
      for (int64_t y = y0; y < y1; ++y)
        std::memcpy(dst.At(static_cast<int>(x0), static_cast<int>(y)),
                    src.At(static_cast<int>(x0 + left), static_cast<int>(y + top)),
                    static_cast<std::size_t>(x1 - x0) * C);
    });
  image = std::move(result);
}

// Crop with corners that may lie beyond the int range (and then describe a
// picture too large to make).
void CropArea(ImageView& view, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (view.image.Empty()) return;
  const int64_t width = x2 - x1 + 1, height = y2 - y1 + 1;
  if (width <= 0 || height <= 0)
    throw Error("Crop: the area to keep is empty (" + std::to_string(width) + " x " +
                std::to_string(height) + " pixels)");
  Reframe(view, width, height, x1, y1);
}

// A computed canvas size as an int: ImageResize refuses INT_MAX as too large
// and leaves anything below 1 alone.
int ClampSize(int64_t size) { return SaturateToInt(std::max<int64_t>(size, 0)); }

}  // namespace

void Rotate(ImageView& view, double angle, bool antiAlias, RotateFill fill, ColorRef colour) {
  if (angle == 0 || view.image.Empty()) return;
  if (!std::isfinite(angle)) throw Error("Rotate: the angle is not a number");
  // a = Trunc(angle * 1000) mod 360000, the remainder taking the sign of the
  // dividend. Taking the remainder before Trunc gives the same whole number
  // and keeps huge angles in range.
  const double scaled = angle * 1000;
  if (!std::isfinite(scaled)) throw Error("Rotate: the angle is not a number");
  const int64_t a = static_cast<int64_t>(std::fmod(scaled, 360000.0));
  double c = static_cast<double>(a) / 1000;

  int quarters = 0;  // counter-clockwise
  while (c > 45) {
    ++quarters;
    c -= 90;
  }
  while (c < -45) {
    --quarters;
    c += 90;
  }
  TurnQuarters(view.image, quarters);
  if (c == 0) return;

  ShearRotate(view.image, c, antiAlias,
              fill == RotateFill::ViewBackground ? view.Background() : ResolveColor(colour));
}

void Flip(Image& image, FlipDirection direction) {
  if (image.Empty()) return;
  const int w = image.Width(), h = image.Height();
  if (direction == FlipDirection::LeftRight) {
    for (int y = 0; y < h; ++y) {
      uint8_t* row = image.Row(y);
      for (int l = 0, r = w - 1; l < r; ++l, --r)
        std::swap_ranges(row + 3 * static_cast<std::size_t>(l),
                         row + 3 * static_cast<std::size_t>(l) + 3,
                         row + 3 * static_cast<std::size_t>(r));
      if (image.HasAlpha()) std::reverse(image.AlphaRow(y), image.AlphaRow(y) + w);
    }
  } else {
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
      std::swap_ranges(image.Row(top), image.Row(top) + image.Stride(), image.Row(bottom));
      if (image.HasAlpha())
        std::swap_ranges(image.AlphaRow(top), image.AlphaRow(top) + w, image.AlphaRow(bottom));
    }
  }
}

void Crop(ImageView& view, int x1, int y1, int x2, int y2) { CropArea(view, x1, y1, x2, y2); }

void ImageResize(ImageView& view, int newWidth, int newHeight) {
  if (newWidth <= 0 || newHeight <= 0 || view.image.Empty()) return;
  const Image& image = view.image;
  if (newWidth == image.Width() && newHeight == image.Height()) return;
  // Centred; when shrinking, the odd pixel goes from the right or bottom.
  const int64_t ox = (int64_t{newWidth} - image.Width()) / 2;
  const int64_t oy = (int64_t{newHeight} - image.Height()) / 2;
  Reframe(view, newWidth, newHeight, -ox, -oy);
}

void RotateEffect(ImageView& view, const TEffParams& params) {
  using P = RotateParams;
  if (P::Rotate.Bool(params))
    Rotate(view, -static_cast<double>(P::Angle.Int(params)), true, RotateFill::ViewBackground);
  if (P::HFlip.Bool(params)) Flip(view.image, FlipDirection::LeftRight);
  if (P::VFlip.Bool(params)) Flip(view.image, FlipDirection::TopBottom);
}

void CropEffect(ImageView& view, const TEffParams& params) {
  const int64_t w = view.image.Width(), h = view.image.Height();
  using P = CropParams;
  int64_t x1, y1, x2, y2;
  if (P::Relative.Bool(params)) {
    // Margins on the four sides.
    x1 = P::X1.Int(params);
    y1 = P::Y1.Int(params);
    x2 = w - 1 - P::X2.Int(params);
    y2 = h - 1 - P::Y2.Int(params);
  } else {
    // A window centred, then moved by the offsets.
    const int64_t width = P::Width.Int(params), height = P::Height.Int(params);
    x1 = P::XOffset.Int(params) + (w - width) / 2;
    y1 = P::YOffset.Int(params) + (h - height) / 2;
    x2 = x1 + width - 1;
    y2 = y1 + height - 1;
  }
  CropArea(view, x1, y1, x2, y2);
}

void CanvasEffect(ImageView& view, const TEffParams& params) {
  using P = CanvasParams;
  const bool relative = P::Relative.Bool(params);
  const int64_t width = P::Width.Int(params), height = P::Height.Int(params);
  const int64_t w = view.image.Width(), h = view.image.Height();
  int nw, nh;
  if (P::Unit.Str(params) == kPercentUnit) {
    const double pw = static_cast<double>(width) * static_cast<double>(w) / 100;
    const double ph = static_cast<double>(height) * static_cast<double>(h) / 100;
    nw = RoundToNonNegativeInt(relative ? static_cast<double>(w) + pw : pw);
    nh = RoundToNonNegativeInt(relative ? static_cast<double>(h) + ph : ph);
  } else {
    nw = ClampSize(relative ? w + width : width);
    nh = ClampSize(relative ? h + height : height);
  }
  view.background = static_cast<ColorRef>(P::Color.Int(params));
  ImageResize(view, nw, nh);
}

}  // namespace pictavo
