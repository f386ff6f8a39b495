// Tone and colour passes, and the BC and Color effects.
#include "effects/tone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "effects/byte_tables.h"
#include "effects/eff_params.h"
#include "effects/effect_table.h"
#include "effects/level_stretch.h"
#include "effects/parallel.h"
#include "effects/processing_area.h"
#include "effects/tone_params.h"
#include "effects/vector_clones.h"
#include "imaging/pixel_math.h"

namespace pictavo {

namespace {

// One 256-entry table a channel; most passes are one lookup per byte.
struct ChannelTables {
  ByteTable blue, green, red;
};

ByteTable IdentityTable() {
  ByteTable table;
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(v);
  return table;
}

ChannelTables SameTables(const ByteTable& table) { return {table, table, table}; }

void ApplyTablesTo(Image& area, const ChannelTables& tables) {
  const int width = area.Width();
  ParallelRows(area.Height(), area.Stride(), [&](int begin, int end) {
    ApplyChannelTables(area.Row(begin), static_cast<std::size_t>(end - begin) * width, tables.blue,
                       tables.green, tables.red);
  });
}

void ApplyTables(ImageView& view, const ChannelTables& tables) {
  ProcessingArea(view, [&](Image& area) { ApplyTablesTo(area, tables); });
}

// The stretch of an area, fitted to that area's own histogram.
void Stretch(ImageView& view, bool byGrey) {
  ProcessingArea(view, [&](Image& area) {
    const StretchTables tables = FitStretch(area, byGrey);
    ApplyTablesTo(area, {tables.blue, tables.green, tables.red});
  });
}

// The HSL shift in doubles, eight pixels at a time in GCC's vector types,
// which each instruction set compiles to its own registers. A branch of the
// plain rule becomes a select between values that are all worked out; each
// value comes from the same operations in the same order as in the rule, so
// every lane gives the rule's own doubles. A grey's hue and saturation (0 in
// the rule) come out of divisions of a zero by 1.
// The helpers are always inlined, so that their vector arguments never meet
// a calling convention; GCC warns about that convention all the same, when
// it compiles them at the end of the file.
#pragma GCC diagnostic ignored "-Wpsabi"
constexpr std::size_t kLanes = 8;
using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));
using LaneMask = decltype(Lanes{} < Lanes{});

// Brings a hue into 0..1 by adding or subtracting 1 once.
PICTAVO_VECTOR_BODY Lanes WrapHue(Lanes h) { return h < 0 ? h + 1 : (h > 1 ? h - 1 : h); }

PICTAVO_VECTOR_BODY Lanes Limit01(Lanes v) {
  const Lanes zero = {}, one = zero + 1;
  return v < 0.0 ? zero : (1.0 < v ? one : v);
}

PICTAVO_VECTOR_BODY Lanes HueToChannel(Lanes m1, Lanes m2, Lanes h) {
  h = WrapHue(h);
  const Lanes rising = m1 + (m2 - m1) * 6 * h;
  const Lanes falling = m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
  return 6 * h < 1 ? rising : (2 * h < 1 ? m2 : (3 * h < 2 ? falling : m1));
}

struct HslShift {
  double hue, saturation, lightness;
};

PICTAVO_VECTOR_BODY Lanes LoadLanes(const double* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

PICTAVO_VECTOR_BODY void StoreLanes(double* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// Channels of pixels, each as level / 255 on the way in and as the new level
// (before rounding) on the way out; `count` a multiple of kLanes.
PICTAVO_VECTOR_BODY void ShiftHslLanes(double* __restrict reds, double* __restrict greens,
                                       double* __restrict blues, std::size_t count,
                                       HslShift shift) {
  const Lanes one = Lanes{} + 1;
  for (std::size_t i = 0; i < count; i += kLanes) {
    const Lanes r = LoadLanes(reds + i), g = LoadLanes(greens + i), b = LoadLanes(blues + i);
    const Lanes rg = r < g ? g : r, mx = rg < b ? b : rg;
    const Lanes gr = g < r ? g : r, mn = b < gr ? b : gr;
    const LaneMask grey = mx == mn;
    Lanes l = (mx + mn) / 2;
    const Lanes delta = mx - mn;
    Lanes s = delta / (grey ? one : (l < 0.5 ? mx + mn : 2 - mx - mn));
    // On a tie red wins, then blue.
    const LaneMask redMax = mx == r, blueMax = ~redMax & (mx != g);
    const Lanes sixths = (redMax ? g - b : (blueMax ? r - g : b - r)) / (grey ? one : delta);
    Lanes h = (redMax ? sixths : sixths + (blueMax ? one * 4 : one * 2)) / 6;
    h = h < 0 ? h + 1 : h;
    h += shift.hue;
    s += shift.saturation;
    l += shift.lightness;

    h = WrapHue(h);
    s = Limit01(s);
    l = Limit01(l);
    const Lanes m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const Lanes m1 = 2 * l - m2;
    const LaneMask coloured = s != 0;
    StoreLanes(reds + i, (coloured ? HueToChannel(m1, m2, h + 1.0 / 3) : l) * 255);
    StoreLanes(greens + i, (coloured ? HueToChannel(m1, m2, h) : l) * 255);
    StoreLanes(blues + i, (coloured ? HueToChannel(m1, m2, h - 1.0 / 3) : l) * 255);
  }
}

PICTAVO_VECTOR_BODY void SplitChannels(const uint8_t* __restrict pixels, std::size_t count,
                                       double* __restrict reds, double* __restrict greens,
                                       double* __restrict blues) {
  for (std::size_t i = 0; i < count; ++i) {
    blues[i] = pixels[3 * i] / 255.0;
    greens[i] = pixels[3 * i + 1] / 255.0;
    reds[i] = pixels[3 * i + 2] / 255.0;
  }
}

// RoundClampByte of each level; the levels are never NaN, so a rounding
// limited to 0..255 is the same.
PICTAVO_VECTOR_BODY uint8_t LevelByte(double v) {
  return static_cast<uint8_t>(std::min(std::max(std::nearbyint(v), 0.0), 255.0));
}

PICTAVO_VECTOR_BODY void JoinChannels(const double* __restrict reds,
                                      const double* __restrict greens,
                                      const double* __restrict blues, std::size_t count,
                                      uint8_t* __restrict pixels) {
  for (std::size_t i = 0; i < count; ++i) {
    pixels[3 * i] = LevelByte(blues[i]);
    pixels[3 * i + 1] = LevelByte(greens[i]);
    pixels[3 * i + 2] = LevelByte(reds[i]);
  }
}

// The shift of `count` pixels, a few hundred at a time through channel
// arrays in the fastest cache.
PICTAVO_VECTOR_BODY void ShiftHslPixels(uint8_t* pixels, std::size_t count, HslShift shift) {
  constexpr std::size_t kChunk = 256;
  alignas(64) double reds[kChunk], greens[kChunk], blues[kChunk];
  for (std::size_t done = 0; done < count; done += kChunk) {
    const std::size_t n = std::min(kChunk, count - done);
    uint8_t* p = pixels + 3 * done;
    SplitChannels(p, n, reds, greens, blues);
    // The lanes past the last pixel take black, and are not written back.
    const std::size_t whole = (n + kLanes - 1) / kLanes * kLanes;
    std::fill(reds + n, reds + whole, 0.0);
    std::fill(greens + n, greens + whole, 0.0);
    std::fill(blues + n, blues + whole, 0.0);
    ShiftHslLanes(reds, greens, blues, whole, shift);
    JoinChannels(reds, greens, blues, n, p);
  }
}

// Parameter × 255 div 100, kept inside int for values far beyond the
// editor's range.
int Scaled(const TEffParams& params, const ParamDecl& param) {
  const int64_t value = int64_t{param.Int(params)} * 255 / 100;
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void BrightnessContrast(ImageView& view, int brightness, int contrast) {
  const int64_t c = contrast > 0 ? int64_t{contrast} * 10 : contrast;
  ByteTable table;
  for (int v = 0; v < 256; ++v) {
    int64_t d = 0;
    if (c != 0) {
      d = std::abs(127 - v) * c / 255;
      if (v <= 127) d = -d;
    }
    table[v] = ClampByte(v + d + brightness);
  }
  ApplyTables(view, SameTables(table));
}

void AutoLevel(ImageView& view) { Stretch(view, false); }

void AutoContrast(ImageView& view) { Stretch(view, true); }

void HSLvar(ImageView& view, int hueShift, int saturationShift, int lightnessShift) {
  const HslShift shift{hueShift / 360.0, saturationShift / 100.0, lightnessShift / 100.0};
  ProcessingArea(view, [&](Image& area) {
    ParallelRows(area.Height(), area.Stride() * 8, [&](int begin, int end) {
      RunVectorClones<ShiftHslPixels>(area.Row(begin),
                                      static_cast<std::size_t>(end - begin) * area.Width(), shift);
    });
  });
}

void Lightness(ImageView& view, int lightness) {
  ByteTable table;
  for (int v = 0; v < 256; ++v) table[v] = ClampByte(v + (255 - v) * int64_t{lightness} / 255);
  ApplyTables(view, SameTables(table));
}

void GammaCorrect(ImageView& view, double gamma, unsigned channels) {
  if (!(gamma > 0)) return;
  ByteTable table;
  for (int i = 0; i < 256; ++i) table[i] = RoundClampByte(255 * std::pow(i / 255.0, 1 / gamma));
  const ByteTable identity = IdentityTable();
  ApplyTables(view,
              {channels & kToneBlue ? table : identity, channels & kToneGreen ? table : identity,
               channels & kToneRed ? table : identity});
}

void IntensityRGBall(ImageView& view, int red, int green, int blue) {
  ChannelTables tables;
  for (int v = 0; v < 256; ++v) {
    tables.blue[v] = ClampByte(int64_t{v} + blue);
    tables.green[v] = ClampByte(int64_t{v} + green);
    tables.red[v] = ClampByte(int64_t{v} + red);
  }
  ApplyTables(view, tables);
}

void BCEffect(ImageView& view, const TEffParams& params) {
  const int brightness = Scaled(params, BCParams::Brightness);
  const int contrast = Scaled(params, BCParams::Contrast);
  if (brightness != 0 || contrast != 0) BrightnessContrast(view, brightness, contrast);
  if (BCParams::AutoLevel.Bool(params)) AutoLevel(view);
  if (BCParams::AutoContrast.Bool(params)) AutoContrast(view);
}

void ColorEffect(ImageView& view, const TEffParams& params) {
  using P = ColorParams;
  const int red = Scaled(params, P::Red);
  const int green = Scaled(params, P::Green);
  const int blue = Scaled(params, P::Blue);
  const int lightness = Scaled(params, P::Lightness);
  const int hue = P::Hue.Int(params);
  const int saturation = P::Saturation.Int(params);
  const int gamma = P::Gamma.Int(params);

  // The lightness key only triggers the HSL pass; its shift there is 0 and
  // the lightness itself is the integer pass that follows.
  if (hue != 0 || saturation != 0 || lightness != 0) HSLvar(view, hue, saturation, 0);
  if (lightness != 0) Lightness(view, lightness);
  if (gamma > 0) GammaCorrect(view, gamma / 10.0, kToneAll);
  if (red != 0 || green != 0 || blue != 0) IntensityRGBall(view, red, green, blue);
}

}  // namespace pictavo
