// SPDX-License-Identifier: GPL-3.0-or-later
// The HSL shift. Exact results come from the rule's own doubles; most pixels
// take a faster way first: the same steps in single precision, sixteen
// pixels at a time, from the integer levels. Every step is continuous in its
// inputs while the hue shift stays within a turn (the hue goes round a
// circle on which each channel meets itself; saturation and lightness are
// limited, not cut off), so a channel's single-precision level lies within
// about 0.001 of the double one (under 0.0003 over every colour for the
// shifts the tests try). A level farther than kUnsure from a rounding
// boundary k + 0.5 therefore rounds as the double one does; pixels with a
// level nearer than that (one in thirty to one in five, by the shift: some
// shifts put many levels exactly on a tie) go through the doubles.
#include "effects/hsl_shift.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "effects/vector_clones.h"

// The helpers are always inlined, so that their vector arguments never meet
// a calling convention; GCC warns about that convention all the same, when
// it compiles them at the end of the file.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace pictavo {
namespace {

// The HSL shift in doubles, eight pixels at a time in GCC's vector types,
// which each instruction set compiles to its own registers. A branch of the
// plain rule becomes a select between values that are all worked out; each
// value comes from the same operations in the same order as in the rule, so
// every lane gives the rule's own doubles. A grey's hue and saturation (0 in
// the rule) come out of divisions of a zero by 1.
constexpr std::size_t kLanes = 8;
using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));
using LaneMask = decltype(Lanes{} < Lanes{});

// The helpers serve the double lanes and the single-precision ones alike.
template <typename V>
using Element = std::remove_cvref_t<decltype(V{}[0])>;

// Brings a hue into 0..1 by adding or subtracting 1 once.
template <typename V>
PICTAVO_VECTOR_BODY V WrapHue(V h) {
  return h < 0 ? h + 1 : (h > 1 ? h - 1 : h);
}

template <typename V>
PICTAVO_VECTOR_BODY V Limit01(V v) {
  const V zero = {}, one = zero + 1;
  return v < 0 ? zero : (1 < v ? one : v);
}

template <typename V>
PICTAVO_VECTOR_BODY V HueToChannel(V m1, V m2, V h) {
  h = WrapHue(h);
  const V rising = m1 + (m2 - m1) * 6 * h;
  const V falling = m1 + (m2 - m1) * (Element<V>{2} / 3 - h) * 6;
  return 6 * h < 1 ? rising : (2 * h < 1 ? m2 : (3 * h < 2 ? falling : m1));
}

// Hue in turns, saturation and lightness as fractions.
template <typename T>
struct Shift {
  T hue, saturation, lightness;
};

// The levels of red, green and blue (0..255, before rounding) after the
// shift, with the shifted saturation before its limits.
template <typename V>
struct ShiftedLevels {
  V red, green, blue, saturation;
};

// The rule's steps from a hue in 0..1 give or take a turn, a saturation and
// a lightness: shifted, brought into their ranges and turned back into
// channels, the same operations in the same order for doubles and floats.
template <typename V, typename T>
PICTAVO_VECTOR_BODY ShiftedLevels<V> ShiftedFromHsl(V h, V s, V l, Shift<T> shift) {
  h = h < 0 ? h + 1 : h;
  h += shift.hue;
  s += shift.saturation;
  l += shift.lightness;
  const V shiftedSaturation = s;

  h = WrapHue(h);
  s = Limit01(s);
  l = Limit01(l);
  const V m2 = l <= T{0.5} ? l * (1 + s) : l + s - l * s;
  const V m1 = 2 * l - m2;
  const auto coloured = s != 0;
  return {(coloured ? HueToChannel(m1, m2, h + T{1} / 3) : l) * 255,
          (coloured ? HueToChannel(m1, m2, h) : l) * 255,
          (coloured ? HueToChannel(m1, m2, h - T{1} / 3) : l) * 255, shiftedSaturation};
}

template <typename V>
PICTAVO_VECTOR_BODY V LoadLanes(const Element<V>* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename V>
PICTAVO_VECTOR_BODY void StoreLanes(Element<V>* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// The largest and the smallest of three channels, lane by lane.
template <typename V>
struct Extremes {
  V largest, smallest;
};

template <typename V>
PICTAVO_VECTOR_BODY Extremes<V> ExtremesOf(V r, V g, V b) {
  const V rg = r < g ? g : r, gr = g < r ? g : r;
  return {rg < b ? b : rg, b < gr ? b : gr};
}

// Channels of pixels, each as level / 255 on the way in and as the new level
// (before rounding) on the way out; `count` a multiple of kLanes.
PICTAVO_VECTOR_BODY void ShiftHslLanes(double* __restrict reds, double* __restrict greens,
                                       double* __restrict blues, std::size_t count,
                                       Shift<double> shift) {
  const Lanes one = Lanes{} + 1;
  for (std::size_t i = 0; i < count; i += kLanes) {
    const Lanes r = LoadLanes<Lanes>(reds + i), g = LoadLanes<Lanes>(greens + i),
                b = LoadLanes<Lanes>(blues + i);
    const auto [mx, mn] = ExtremesOf(r, g, b);
    const LaneMask grey = mx == mn;
    Lanes l = (mx + mn) / 2;
    const Lanes delta = mx - mn;
    Lanes s = delta / (grey ? one : (l < 0.5 ? mx + mn : 2 - mx - mn));
    // On a tie red wins, then green.
    const LaneMask redMax = mx == r, blueMax = ~redMax & (mx != g);
    const Lanes sixths = (redMax ? g - b : (blueMax ? r - g : b - r)) / (grey ? one : delta);
    Lanes h = (redMax ? sixths : sixths + (blueMax ? one * 4 : one * 2)) / 6;
    const ShiftedLevels<Lanes> levels = ShiftedFromHsl(h, s, l, shift);
    StoreLanes(reds + i, levels.red);
    StoreLanes(greens + i, levels.green);
    StoreLanes(blues + i, levels.blue);
  }
}

// Level / 255 of every byte, worked out once: a lookup instead of a
// division a channel.
struct LevelFractions {
  double of[256];
  LevelFractions() {
    for (int v = 0; v < 256; ++v) of[v] = v / 255.0;
  }
};

const LevelFractions& Fractions() {
  static const LevelFractions fractions;
  return fractions;
}

// The channels of up to kChunk pixels, one array a channel, as the lanes
// of type T read them: few enough to stay in the fastest cache.
constexpr std::size_t kChunk = 256;

template <typename T>
struct Channels {
  alignas(64) T reds[kChunk], greens[kChunk], blues[kChunk];

  // Each byte of `count` pixels through `level`; the lanes past the last
  // pixel, up to a multiple of `lanes`, take black (and are not written
  // back). Returns that multiple.
  template <typename Level>
  PICTAVO_VECTOR_BODY std::size_t Split(const uint8_t* __restrict pixels, std::size_t count,
                                        std::size_t lanes, Level level) {
    for (std::size_t i = 0; i < count; ++i) {
      blues[i] = level(pixels[3 * i]);
      greens[i] = level(pixels[3 * i + 1]);
      reds[i] = level(pixels[3 * i + 2]);
    }
    const std::size_t whole = (count + lanes - 1) / lanes * lanes;
    std::fill(reds + count, reds + whole, T{});
    std::fill(greens + count, greens + whole, T{});
    std::fill(blues + count, blues + whole, T{});
    return whole;
  }

  // The levels of `count` pixels rounded to bytes by kRound.
  template <auto kRound>
  PICTAVO_VECTOR_BODY void Join(std::size_t count, uint8_t* __restrict pixels) const {
    for (std::size_t i = 0; i < count; ++i) {
      pixels[3 * i] = kRound(blues[i]);
      pixels[3 * i + 1] = kRound(greens[i]);
      pixels[3 * i + 2] = kRound(reds[i]);
    }
  }
};

// A byte as level / 255, from the table.
struct FractionOfLevel {
  const double* of = Fractions().of;
  [[gnu::always_inline]] double operator()(uint8_t v) const { return of[v]; }
};

// RoundClampByte of each level; the levels are never NaN, so a rounding
// limited to 0..255 is the same.
PICTAVO_VECTOR_BODY uint8_t LevelByte(double v) {
  return static_cast<uint8_t>(std::min(std::max(std::nearbyint(v), 0.0), 255.0));
}

// The level of every channel of a pixel left without saturation, from its
// largest and smallest channel: the double lanes' own steps, one pixel.
inline uint8_t UnsaturatedByte(int largest, int smallest, double lightnessShift) {
  const LevelFractions& fractions = Fractions();
  double l = (fractions.of[largest] + fractions.of[smallest]) / 2;
  l += lightnessShift;
  return LevelByte(Limit01(l) * 255);
}

// The shift of `count` pixels, a few hundred at a time through channel
// arrays in the fastest cache.
PICTAVO_VECTOR_BODY void ShiftExactly(uint8_t* pixels, std::size_t count, Shift<double> shift) {
  Channels<double> chunk;
  for (std::size_t done = 0; done < count; done += kChunk) {
    const std::size_t n = std::min(kChunk, count - done);
    uint8_t* p = pixels + 3 * done;
    const std::size_t lanes = chunk.Split(p, n, kLanes, FractionOfLevel{});
    ShiftHslLanes(chunk.reds, chunk.greens, chunk.blues, lanes, shift);
    chunk.Join<LevelByte>(n, p);
  }
}

// ---- the single-precision way ----

constexpr std::size_t kFloatLanes = 16;
using Floats = float __attribute__((vector_size(kFloatLanes * sizeof(float))));
using FloatMask = decltype(Floats{} < Floats{});
using Ints = int32_t __attribute__((vector_size(kFloatLanes * sizeof(int32_t))));

// How near a rounding boundary a single-precision level may come before its
// pixel goes through the doubles: several times the largest error the
// single-precision steps can make.
constexpr float kUnsure = 1.0f / 128;

// How far below 0 a single-precision shifted saturation must lie for the
// double one to lie below 0 too: many times its largest error (a few parts
// in 10^7).
constexpr float kSurelyBelow = 1e-4f;

// The square of the distance of each level (0..255) from k + 0.5.
PICTAVO_VECTOR_BODY Floats TieNearness(Floats level) {
  const Floats whole = __builtin_convertvector(__builtin_convertvector(level, Ints), Floats);
  const Floats off = level - whole - 0.5f;
  return off * off;
}

PICTAVO_VECTOR_BODY Floats Least(Floats a, Floats b) { return a < b ? a : b; }

// Channels of pixels, each as its integer level on the way in and as the new
// level (before rounding) on the way out, with `nearness` the square of the
// distance of the pixel's level nearest to a rounding boundary and
// `saturations` the shifted saturation before its limits; `count` a
// multiple of kFloatLanes. The steps are the double lanes', from the integer levels:
// lightness (max + min) / 510, saturation and hue from integer differences.
PICTAVO_VECTOR_BODY void ShiftFloatLanes(float* __restrict reds, float* __restrict greens,
                                         float* __restrict blues, float* __restrict nearness,
                                         float* __restrict saturations, std::size_t count,
                                         Shift<float> shift) {
  const Floats one = Floats{} + 1;
  for (std::size_t i = 0; i < count; i += kFloatLanes) {
    const Floats r = LoadLanes<Floats>(reds + i), g = LoadLanes<Floats>(greens + i),
                 b = LoadLanes<Floats>(blues + i);
    const auto [mx, mn] = ExtremesOf(r, g, b);
    const FloatMask grey = mx == mn;
    const Floats sum = mx + mn, delta = mx - mn;
    Floats l = sum * (1.0f / 510);
    Floats s = delta / (grey ? one : (sum < 255 ? sum : 510 - sum));
    // On a tie red wins, then green. (Selects straight on the compares: GCC
    // does not keep sixteen-lane masks combined by & and ~ in registers.)
    const Floats rising = mx == r ? g - b : (mx == g ? b - r : r - g);
    const Floats sector = mx == r ? Floats{} : (mx == g ? one * 2 : one * 4);
    const Floats sixths = rising / (grey ? one : delta);
    Floats h = (sixths + sector) * (1.0f / 6);
    const ShiftedLevels<Floats> levels = ShiftedFromHsl(h, s, l, shift);
    StoreLanes(saturations + i, levels.saturation);
    StoreLanes(reds + i, levels.red);
    StoreLanes(greens + i, levels.green);
    StoreLanes(blues + i, levels.blue);
    StoreLanes(nearness + i, Least(Least(TieNearness(levels.red), TieNearness(levels.green)),
                                   TieNearness(levels.blue)));
  }
}

// The rounded level, where it is sure: no tie can occur, and a level lies
// within a little of 0..255.
PICTAVO_VECTOR_BODY uint8_t SureByte(float v) {
  return static_cast<uint8_t>(std::clamp(static_cast<int>(v + 0.5f), 0, 255));
}

// The shift of `count` pixels a few hundred at a time: the single-precision
// way for all, then the doubles for the unsure ones, from their original
// levels.
PICTAVO_VECTOR_BODY void ShiftQuickly(uint8_t* pixels, std::size_t count, Shift<double> shift) {
  const Shift<float> single{static_cast<float>(shift.hue), static_cast<float>(shift.saturation),
                            static_cast<float>(shift.lightness)};
  Channels<float> chunk;
  alignas(64) float nearness[kChunk], saturations[kChunk];
  uint8_t doubtful[3 * kChunk], unsaturatedLevel[kChunk];
  uint16_t unsureAt[kChunk], doubtfulAt[kChunk], unsaturatedAt[kChunk];
  for (std::size_t done = 0; done < count; done += kChunk) {
    const std::size_t n = std::min(kChunk, count - done);
    uint8_t* p = pixels + 3 * done;
    const std::size_t lanes =
        chunk.Split(p, n, kFloatLanes, [](uint8_t v) { return static_cast<float>(v); });
    ShiftFloatLanes(chunk.reds, chunk.greens, chunk.blues, nearness, saturations, lanes, single);
    // The unsure pixels' levels, before the sure ones are written over them.
    // A pixel left surely without saturation (a grey one, or one whose
    // shifted saturation lies clearly below 0 in single precision, hence in
    // doubles) has the double lanes' lightness in every channel, worked out
    // here; the others go through the double lanes.
    std::size_t unsure = 0;
    for (std::size_t i = 0; i < n; ++i) {
      unsureAt[unsure] = static_cast<uint16_t>(i);
      unsure += nearness[i] < kUnsure * kUnsure;
    }
    std::size_t doubts = 0, unsaturated = 0;
    for (std::size_t k = 0; k < unsure; ++k) {
      const std::size_t i = unsureAt[k];
      const uint8_t* level = p + 3 * i;
      const int largest = std::max({level[0], level[1], level[2]});
      const int smallest = std::min({level[0], level[1], level[2]});
      if (largest == smallest ? shift.saturation <= 0 : saturations[i] < -kSurelyBelow) {
        unsaturatedAt[unsaturated] = static_cast<uint16_t>(i);
        unsaturatedLevel[unsaturated++] = UnsaturatedByte(largest, smallest, shift.lightness);
      } else {
        std::memcpy(doubtful + 3 * doubts, level, 3);
        doubtfulAt[doubts++] = static_cast<uint16_t>(i);
      }
    }
    chunk.Join<SureByte>(n, p);
    for (std::size_t k = 0; k < unsaturated; ++k)
      std::memset(p + 3 * unsaturatedAt[k], unsaturatedLevel[k], 3);
    if (doubts == 0) continue;
    ShiftExactly(doubtful, doubts, shift);
    for (std::size_t k = 0; k < doubts; ++k)
      std::memcpy(p + 3 * doubtfulAt[k], doubtful + 3 * k, 3);
  }
}

}  // namespace

void ShiftHsl(uint8_t* pixels, std::size_t count, HslShift shift) {
  const Shift<double> fractions{shift.hue / 360.0, shift.saturation / 100.0,
                                shift.lightness / 100.0};
  // Beyond a turn the hue may leave the circle, where the steps are not
  // continuous.
  if (shift.hue >= -360 && shift.hue <= 360)
    RunVectorClones<ShiftQuickly>(pixels, count, fractions);
  else
    RunVectorClones<ShiftExactly>(pixels, count, fractions);
}

}  // namespace pictavo
