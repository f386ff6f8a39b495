// SPDX-License-Identifier: GPL-3.0-or-later
// Tone and colour passes, and the BC and Color effects.
#include "effects/tone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "effects/byte_tables.h"
#include "effects/colour_table.h"
#include "effects/eff_params.h"
#include "effects/effect_table.h"
#include "effects/hsl_shift.h"
#include "effects/level_stretch.h"
#include "effects/parallel.h"
#include "effects/processing_area.h"
#include "effects/tone_params.h"
#include "imaging/pixel_math.h"

namespace pictavo {

namespace {

// One 256-entry table a channel; most passes are one lookup per byte.
struct ChannelTables {
  // Braced initialisers elsewhere fill these by position, so the order blue, green, red must match
  // theirs; swapping two fields would silently swap channels.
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
    // Each band goes over as one run of (end - begin) * width pixels from its first row, which
    // relies on the rows lying one after another without gaps.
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

// Parameter × 255 div 100, kept inside int for values far beyond the
// editor's range.
int Scaled(const TEffParams& params, const ParamDecl& param) {
  // Widened before the multiplication so that it cannot overflow. The division drops the fraction
  // toward zero: 50 gives 127, -50 gives -127, and 1 gives 2, so a nonzero parameter never scales
  // to 0.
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
      // The push grows with the distance from 127. With contrast 25, c is 250: 150 moves by 23 *
      // 250 / 255 = 22 to 172, and 100 moves by 26 down to 74. A negative c turns both signs
      // round, so values move toward 127.
      d = std::abs(127 - v) * c / 255;
      if (v <= 127) d = -d;
    }
    // Clamped only here, after both terms, so brightness can bring back a value that contrast
    // alone pushed out of range.
    table[v] = ClampByte(v + d + brightness);
  }
  ApplyTables(view, SameTables(table));
}

void AutoLevel(ImageView& view) { Stretch(view, false); }

void AutoContrast(ImageView& view) { Stretch(view, true); }

void HSLvar(ImageView& view, int hueShift, int saturationShift, int lightnessShift) {
  const HslShift shift{hueShift, saturationShift, lightnessShift};
  ProcessingArea(view, [&](Image& area) {
    MapEachColour(area,
                  [&](uint8_t* pixels, std::size_t count) { ShiftHsl(pixels, count, shift); });
  });
}

void Lightness(ImageView& view, int lightness) {
  ByteTable table;
  // With lightness 127, 100 becomes 100 + 155 * 127 / 255 = 177; with -127 it becomes 23. 255
  // stays put either way, its distance being 0.
  for (int v = 0; v < 256; ++v) table[v] = ClampByte(v + (255 - v) * int64_t{lightness} / 255);
  ApplyTables(view, SameTables(table));
}

void GammaCorrect(ImageView& view, double gamma, unsigned channels) {
  // Written as a negation so that NaN is turned away too, along with zero, which would break the 1
  // / gamma below.
  if (!(gamma > 0)) return;
  ByteTable table;
  // 0 and 255 map to themselves; with gamma 2, 64 becomes 128.
  for (int i = 0; i < 256; ++i) table[i] = RoundClampByte(255 * std::pow(i / 255.0, 1 / gamma));
  const ByteTable identity = IdentityTable();
  ApplyTables(view,
              {channels & kToneBlue ? table : identity, channels & kToneGreen ? table : identity,
               channels & kToneRed ? table : identity});
}

void IntensityRGBall(ImageView& view, int red, int green, int blue) {
  ChannelTables tables;
  for (int v = 0; v < 256; ++v) {
    // The sum is taken in 64 bits because Scaled can return values at the very limits of int.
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
  // The stretches run after the brightness and contrast pass, so their levels are fitted to the
  // already changed picture; with both switches on, AutoContrast measures what AutoLevel left.
  if (BCParams::AutoLevel.Bool(params)) AutoLevel(view);
  if (BCParams::AutoContrast.Bool(params)) AutoContrast(view);
}

void ColorEffect(ImageView& view, const TEffParams& params) {
  using P = ColorParams;
  const int red = Scaled(params, P::Red);
  const int green = Scaled(params, P::Green);
  const int blue = Scaled(params, P::Blue);
  const int lightness = Scaled(params, P::Lightness);
  // Hue, saturation and gamma are taken as they stand, without the 255 / 100 scaling of the four
  // values above.
  const int hue = P::Hue.Int(params);
  const int saturation = P::Saturation.Int(params);
  const int gamma = P::Gamma.Int(params);

  // The lightness key only triggers the HSL pass; its shift there is 0 and
  // the lightness itself is the integer pass that follows.
  if (hue != 0 || saturation != 0 || lightness != 0) HSLvar(view, hue, saturation, 0);
  if (lightness != 0) Lightness(view, lightness);
  // The parameter counts tenths: 10 is gamma 1.0, which changes nothing, and 0 or less skips the
  // pass.
  if (gamma > 0) GammaCorrect(view, gamma / 10.0, kToneAll);
  if (red != 0 || green != 0 || blue != 0) IntensityRGBall(view, red, green, blue);
}

}  // namespace pictavo
