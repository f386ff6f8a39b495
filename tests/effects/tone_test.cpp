// SPDX-License-Identifier: GPL-3.0-or-later
// Exact pixels of the tone and colour passes, the BC and Color effects, and
// the processing area they run over.
#include "effects/tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "effects/effect_table.h"
#include "effects/instruction_set.h"
#include "effects/parallel.h"
#include "effects/processing_area.h"
#include "imaging/pixel_math.h"
#include "pixel_grids.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using testing::Bag;
using testing::FromGrid;
using testing::Grid;
using testing::Noise;
using testing::ToGrid;

using Keys = std::vector<std::pair<std::string, std::string>>;

// A one-row view of grey levels.
ImageView GreyRow(const std::vector<int>& levels) {
  ImageView view;
  view.image = FromGrid({levels});
  return view;
}

// Reads back row 0 of one channel. The default, 1, is green, which is enough where a pass treats
// the channels of a grey pixel alike.
std::vector<int> Levels(const ImageView& view, int channel = 1) {
  return ToGrid(view.image, channel)[0];
}

// One pixel given as red, green, blue.
ImageView Rgb(int r, int g, int b) {
  ImageView view;
  view.image = Image(1, 1);
  // Pixels are stored blue, green, red, so the arguments go in from the far end.
  view.image.Pixel(0, 0)[0] = static_cast<uint8_t>(b);
  view.image.Pixel(0, 0)[1] = static_cast<uint8_t>(g);
  view.image.Pixel(0, 0)[2] = static_cast<uint8_t>(r);
  return view;
}

std::vector<int> RgbOf(const ImageView& view, int x = 0) {
  const uint8_t* p = view.image.Pixel(x, 0);
  return {p[2], p[1], p[0]};
}

// ---- BC ----

struct EffectCase {
  // Also the suffix of the test's name, where googletest takes only letters, digits and
  // underscores and wants no duplicates.
  const char* name;
  const char* effect;
  Keys keys;
  std::vector<int> levels;
  std::vector<int> want;
};

class ToneEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(ToneEffect, GivesTheWorkedLevels) {
  const EffectCase& c = GetParam();
  ImageView view = GreyRow(c.levels);
  GetEffectProc(c.effect)(view, Bag(c.keys));
  for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(Levels(view, channel), c.want);
}

// Contrast works on the distance from 127, and brightness is added afterwards: with Brightness 10
// (B = 25) and Contrast 100, 130 becomes 130 + 3 * 10 = 160 and then 185. The other order would
// give 155 + 280, saturated to 255. Negative lightness goes by the distance from white, just as
// positive lightness does: at -100 the level 200 falls by 255 - 200 = 55 to 145, and 255 stays.
INSTANTIATE_TEST_SUITE_P(
    Tone, ToneEffect,
    ::testing::Values(
        // Brightness 1 is B = 2, -1 is B = -2.
        EffectCase{"BrightnessOne", "BC", {{"Brightness", "1"}}, {0, 100, 254}, {2, 102, 255}},
        EffectCase{"BrightnessMinusOne", "BC", {{"Brightness", "-1"}}, {1, 100, 255}, {0, 98, 253}},
        // Contrast 1 is C = 2, then 20: |127 - 200| * 20 div 255 = 5.
        EffectCase{"ContrastOneIsTwenty",
                   "BC",
                   {{"Contrast", "1"}},
                   {0, 120, 200, 255},
                   {0, 120, 205, 255}},
        EffectCase{"ContrastHundred",
                   "BC",
                   {{"Contrast", "100"}},
                   {120, 127, 128, 130},
                   {50, 127, 138, 160}},
        EffectCase{"ContrastMinusHundredIsFlat",
                   "BC",
                   {{"Contrast", "-100"}},
                   {0, 100, 127, 128, 255},
                   {127, 127, 127, 127, 127}},
        // -50 is C = -127: 130 -> 130 - 1, 0 -> 0 + 63.
        EffectCase{
            "ContrastMinusFifty", "BC", {{"Contrast", "-50"}}, {0, 130, 255}, {63, 129, 192}},
        EffectCase{"BrightnessAndContrastTogether",
                   "BC",
                   {{"Brightness", "10"}, {"Contrast", "100"}},
                   {130, 120},
                   {185, 75}},
        EffectCase{
            "BCWithNothingSetLeavesThePicture", "BC", {}, {0, 17, 128, 255}, {0, 17, 128, 255}},
        // Lightness 50 is L = 127: v + (255 - v) * 127 div 255.
        EffectCase{
            "LightnessFifty", "Color", {{"Lightness", "50"}}, {0, 100, 255}, {127, 177, 255}},
        EffectCase{"LightnessMinusHundred",
                   "Color",
                   {{"Lightness", "-100"}},
                   {100, 200, 255},
                   {0, 145, 255}},
        EffectCase{"GammaTenLeavesThePicture",
                   "Color",
                   {{"Gamma", "10"}},
                   {0, 1, 64, 200, 255},
                   {0, 1, 64, 200, 255}},
        // Gamma 2.0: Round(255 * sqrt(i / 255)).
        EffectCase{"GammaTwenty", "Color", {{"Gamma", "20"}}, {0, 1, 64, 255}, {0, 16, 128, 255}},
        EffectCase{
            "GammaZeroIsSkipped", "Color", {{"Gamma", "0"}}, {0, 1, 64, 255}, {0, 1, 64, 255}},
        EffectCase{
            "GammaNegativeIsSkipped", "Color", {{"Gamma", "-5"}}, {0, 1, 64, 255}, {0, 1, 64, 255}},
        EffectCase{"BeyondTheEditorsRangeSaturates",
                   "BC",
                   {{"Brightness", "100000000"}},
                   {0, 255},
                   {255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pass takes contrast on a scale of 255, not in the effect's percent, so 255 gives what
// Contrast 100 gives above: 120 - 7 * 10 = 50 and 130 + 3 * 10 = 160.
TEST(BrightnessContrast, PassTakesScaledValues) {
  ImageView view = GreyRow({120, 130});
  BrightnessContrast(view, 0, 255);  // taken ten times: 2550
  EXPECT_EQ(Levels(view), (std::vector<int>{50, 160}));
}

// ---- automatic levels ----

TEST(AutoLevel, ThirdsAtFiftyHundredHundredFifty) {
  // Red 50, 100, 150: lo = 100 (the low side counts only pixels strictly
  // below), hi = 150. Green 10, 20, 30 likewise; blue stays flat.
  ImageView view;
  view.image = Image(3, 1);
  const int red[] = {50, 100, 150}, green[] = {10, 20, 30};
  for (int x = 0; x < 3; ++x) {
    view.image.Pixel(x, 0)[0] = 77;
    view.image.Pixel(x, 0)[1] = static_cast<uint8_t>(green[x]);
    view.image.Pixel(x, 0)[2] = static_cast<uint8_t>(red[x]);
  }
  // Each channel is stretched between its own lo and hi. In red, 50 lies below lo and is clamped
  // to 0, while 100 maps to 0 and 150 to 255; green does the same with lo 20 and hi 30.
  GetEffectProc("BC")(view, Bag({{"AutoLevel", "True"}}));
  EXPECT_EQ(Levels(view, 2), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(Levels(view, 1), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(Levels(view, 0), (std::vector<int>{77, 77, 77}));  // no span
}

TEST(AutoLevel, RoundsHalvesToEven) {
  // lo 20, hi 30: factor 25.5; 25 -> Round(127.5) = 128, 21 -> Round(25.5) = 26.
  ImageView view = GreyRow({10, 20, 21, 25, 30});
  AutoLevel(view);
  EXPECT_EQ(Levels(view), (std::vector<int>{0, 0, 26, 128, 255}));
}

TEST(AutoLevel, ThresholdIsATenthOfAPercent) {
  // 2000 pixels, threshold 2: levels 5 and 10 (one pixel each) are skipped
  // at the low end, 251 at the high end; 250 is the first with two pixels
  // at or above it.
  std::vector<int> levels = {5, 10, 250, 251};
  levels.resize(2000, 100);
  for (int i = 1000; i < 2000; ++i) levels[i] = 200;
  ImageView view = GreyRow(levels);
  AutoLevel(view);
  const std::vector<int> out = Levels(view);
  // lo 100, hi 250, factor 1.7.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 255);
  EXPECT_EQ(out[3], 255);
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(out[1999], 170);
}

TEST(AutoLevel, ChannelWithoutSpanStaysAsItIs) {
  for (const std::vector<int>& levels :
       {std::vector<int>{90, 90, 90}, std::vector<int>{0}, std::vector<int>{255, 255}}) {
    // With a single level in the channel, hi - lo gives nothing to divide 255 by, so the stretch
    // has to be skipped. The levels 0 and 255 try both ends of the histogram. As AutoLevel must
    // change nothing, AutoContrast starts from the same levels.
    ImageView view = GreyRow(levels);
    AutoLevel(view);
    EXPECT_EQ(Levels(view), levels);
    AutoContrast(view);
    EXPECT_EQ(Levels(view), levels);
  }
}

TEST(AutoContrast, StretchesEveryChannelByTheGreyLevels) {
  // Grey levels 0, 100, 200 and (21*150 + 71*120 + 8*90) div 100 = 123:
  // lo 100, hi 200, factor 2.55 for red, green and blue alike.
  ImageView view;
  view.image = Image(4, 1);
  const int rgb[4][3] = {{0, 0, 0}, {100, 100, 100}, {200, 200, 200}, {150, 120, 90}};
  for (int x = 0; x < 4; ++x)
    for (int c = 0; c < 3; ++c) view.image.Pixel(x, 0)[2 - c] = static_cast<uint8_t>(rgb[x][c]);
  // One lo and hi serve all three channels, so the last pixel's colours spread apart: 120 gives 20
  // * 2.55 = 51, and 90, below lo, is clamped to 0.
  GetEffectProc("BC")(view, Bag({{"AutoContrast", "True"}}));
  EXPECT_EQ(RgbOf(view, 2), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(RgbOf(view, 1), (std::vector<int>{0, 0, 0}));
  // 150: the factor 255 / 100 is a shade below 2.55 in floating point, so
  // 50 times it is just below 127.5.
  EXPECT_EQ(RgbOf(view, 3), (std::vector<int>{127, 51, 0}));
}

TEST(GreyLevel, WeighsRedGreenBlue) {
  EXPECT_EQ(GreyLevel(255, 0, 0), 53);
  EXPECT_EQ(GreyLevel(0, 255, 0), 181);
  EXPECT_EQ(GreyLevel(0, 0, 255), 20);
  // The weighted channels are summed before the division: 25500 div 100 = 255. The three single
  // results above, each cut off on its own (53.55, 181.05, 20.4), add up to only 254.
  EXPECT_EQ(GreyLevel(255, 255, 255), 255);
}

// ---- colour ----

TEST(HSLvar, HueOneTwentyTurnsRedGreen) {
  ImageView view = Rgb(255, 0, 0);
  GetEffectProc("Color")(view, Bag({{"Hue", "120"}}));
  EXPECT_EQ(RgbOf(view), (std::vector<int>{0, 255, 0}));
  HSLvar(view, 120, 0, 0);
  EXPECT_EQ(RgbOf(view), (std::vector<int>{0, 0, 255}));
  HSLvar(view, 240, 0, 0);  // 4/3 wraps once to 1/3
  EXPECT_EQ(RgbOf(view), (std::vector<int>{0, 255, 0}));
}

TEST(HSLvar, SaturationMinusHundredGivesTheLightnessGrey) {
  // L = (200 + 50) / 2 / 255; Round(L * 255) = 125.
  ImageView view = Rgb(200, 100, 50);
  // With saturation limited to 0, each channel becomes L, the middle between the largest and the
  // smallest channel. The weighted grey level would be 117 instead.
  GetEffectProc("Color")(view, Bag({{"Saturation", "-100"}}));
  EXPECT_EQ(RgbOf(view), (std::vector<int>{125, 125, 125}));
}

TEST(HSLvar, SaturationShift) {
  // H 0, S 0.2 + 0.2, L 125/255: m2 = 175/255, m1 = 75/255.
  ImageView view = Rgb(150, 100, 100);
  HSLvar(view, 0, 20, 0);
  EXPECT_EQ(RgbOf(view), (std::vector<int>{175, 75, 75}));
}

TEST(HSLvar, LightnessShiftRoundsHalfToEven) {
  ImageView view = Rgb(0, 0, 0);
  HSLvar(view, 0, 0, 50);  // 0.5 * 255 = 127.5
  EXPECT_EQ(RgbOf(view), (std::vector<int>{128, 128, 128}));
  HSLvar(view, 0, 0, 100);  // limited to 1
  EXPECT_EQ(RgbOf(view), (std::vector<int>{255, 255, 255}));
}

TEST(HSLvar, ZeroShiftsKeepEveryColour) {
  ImageView view;
  view.image = Noise(64, 64, 3);
  const Image before = view.image;
  HSLvar(view, 0, 0, 0);
  EXPECT_EQ(view.image, before);
}

// The HSL shift of one pixel as the rule states it, branch by branch.
void ReferenceShiftHsl(uint8_t* pixel, double hueShift, double saturationShift,
                       double lightnessShift) {
  auto wrap = [](double h) { return h < 0 ? h + 1 : (h > 1 ? h - 1 : h); };
  // One channel's value for its hue: it climbs from m1 to m2 over the first sixth of the turn,
  // stays at m2 up to a half, falls back by two thirds and then stays at m1. For h = 1/12 it is
  // halfway between the two.
  auto channel = [&](double m1, double m2, double h) {
    h = wrap(h);
    if (6 * h < 1) return m1 + (m2 - m1) * 6 * h;
    if (2 * h < 1) return m2;
    if (3 * h < 2) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
    return m1;
  };
  const double r = pixel[2] / 255.0, g = pixel[1] / 255.0, b = pixel[0] / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  double l = (mx + mn) / 2, h = 0, s = 0;
  // A grey has no hue, and its delta of 0 would be a division by zero, so h and s stay 0. A
  // positive saturation shift then tints greys with hue 0 plus the hue shift.
  if (mx != mn) {
    const double delta = mx - mn;
    s = l < 0.5 ? delta / (mx + mn) : delta / (2 - mx - mn);
    // The largest channel picks the sector, with red winning ties, then green. Yellow (r = g)
    // gives (1 - 0) / 1 = 1, one sixth of a turn.
    if (mx == r)
      h = (g - b) / delta;
    else if (mx != g)
      h = (r - g) / delta + 4;
    else
      h = (b - r) / delta + 2;
    // From sixths to a fraction of a turn. Red largest with blue above green gives a negative hue:
    // magenta comes to -1/6, which becomes 5/6.
    h /= 6;
    if (h < 0) h += 1;
  }
  // Hue is a circle and wraps, while saturation and lightness are limited to 0..1. That must
  // happen before m1 and m2 are formed, or these could leave 0..1 themselves.
  h = wrap(h + hueShift);
  s = std::clamp(s + saturationShift, 0.0, 1.0);
  l = std::clamp(l + lightnessShift, 0.0, 1.0);
  double outR = l, outG = l, outB = l;
  if (s != 0) {
    // m2 is the highest and m1 the lowest value a channel can take, with l halfway between them.
    // For l = 0.5 and s = 1 they are 1 and 0.
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    outR = channel(m1, m2, h + 1.0 / 3);
    outG = channel(m1, m2, h);
    outB = channel(m1, m2, h - 1.0 / 3);
  }
  pixel[2] = RoundClampByte(outR * 255);
  pixel[1] = RoundClampByte(outG * 255);
  pixel[0] = RoundClampByte(outB * 255);
}

// Every colour of the cube once (every 16th in the other cases), through
// each instruction set: the vector lanes, in single precision or double,
// must give the rule's bytes exactly, rounding ties included.
TEST(HSLvar, EveryColourMatchesTheRuleOnEveryInstructionSet) {
  // A step above 1 thins out the colours. It has to divide 4096, so that the picture below holds
  // exactly 2^24 / step pixels.
  struct Case {
    int hue, saturation, lightness, step;
  };
  // A full turn either way is the widest hue shift the single-precision
  // way takes (361 goes through the doubles only); saturation -20 puts many
  // levels exactly on a rounding tie.
  for (const Case& c : {Case{30, -20, 10, 1}, Case{-120, 45, 0, 16}, Case{180, 0, -35, 16},
                        Case{359, 100, 0, 16}, Case{0, -100, 20, 16}, Case{-7, 3, -100, 16},
                        Case{360, 100, 0, 16}, Case{-360, -50, 50, 16}, Case{361, 20, -10, 16},
                        Case{-180, 100, 100, 16}, Case{45, -20, 0, 16}}) {
    const int colours = (1 << 24) / c.step;
    ImageView source;
    source.image = Image(4096 / c.step, 4096);
    // One pointer runs through all the rows, which relies on their lying end to end at three bytes
    // a pixel.
    uint8_t* p = source.image.Row(0);
    for (int i = 0; i < colours; ++i, p += 3) {
      // The number itself is the colour, with blue in the low byte. With step 16, blue takes only
      // multiples of 16, while green and red still take all their values.
      const uint32_t colour = static_cast<uint32_t>(i) * static_cast<uint32_t>(c.step);
      p[0] = static_cast<uint8_t>(colour);
      p[1] = static_cast<uint8_t>(colour >> 8);
      p[2] = static_cast<uint8_t>(colour >> 16);
    }
    Image expected = source.image;
    p = expected.Row(0);
    for (int i = 0; i < colours; ++i, p += 3)
      ReferenceShiftHsl(p, c.hue / 360.0, c.saturation / 100.0, c.lightness / 100.0);
    for (InstructionSet use : {InstructionSet::Vbmi, InstructionSet::Avx512, InstructionSet::Avx2,
                               InstructionSet::Scalar}) {
      // A named object, so that it lives to the end of the loop body and spans the HSLvar call; an
      // unnamed temporary would be destroyed before it.
      const InstructionLimit limit(use);
      ImageView view = source;
      HSLvar(view, c.hue, c.saturation, c.lightness);
      EXPECT_TRUE(view.image == expected)
          << InstructionSetName(use) << " hue " << c.hue << " saturation " << c.saturation;
    }
  }
}

TEST(ColorEffect, LightnessAloneRunsTheIntegerPass) {
  ImageView effect;
  effect.image = Noise(16, 4, 8);
  ImageView pass = effect;
  GetEffectProc("Color")(effect, Bag({{"Lightness", "30"}}));
  // 30 * 255 / 100 is 76 in integer arithmetic. To match, the effect has to cut off the half in
  // the same way.
  Lightness(pass, 30 * 255 / 100);
  EXPECT_EQ(effect.image, pass.image);
}

TEST(ColorEffect, PassesRunInOrderHueLightnessGammaBalance) {
  // Hue 120 turns red green; lightness 50 lifts 0 to 127; gamma 2 maps 127
  // to Round(255 * sqrt(127/255)) = 180 and keeps 255; red +10 lifts 180.
  ImageView view = Rgb(255, 0, 0);
  // The order shows in red: with gamma before lightness, 0 would stay 0 through gamma, and 127 +
  // 10 would come out as 137. Blue also reaches 180, then loses 255 to the balance and is limited
  // to 0.
  GetEffectProc("Color")(
      view,
      Bag({{"Hue", "120"}, {"Lightness", "50"}, {"Gamma", "20"}, {"Red", "4"}, {"Blue", "-100"}}));
  EXPECT_EQ(RgbOf(view), (std::vector<int>{190, 255, 0}));
}

TEST(GammaCorrect, OnlyTheChosenChannels) {
  ImageView view = Rgb(64, 64, 64);
  GammaCorrect(view, 2.0, kToneRed | kToneBlue);
  EXPECT_EQ(RgbOf(view), (std::vector<int>{128, 64, 128}));
  // Gamma enters as the exponent 1 / gamma, which does not exist for 0, so this call must change
  // nothing.
  GammaCorrect(view, 0, kToneAll);
  EXPECT_EQ(RgbOf(view), (std::vector<int>{128, 64, 128}));
}

TEST(IntensityRGBall, AddsPerChannelAndSaturates) {
  ImageView view = Rgb(230, 20, 100);
  GetEffectProc("Color")(view, Bag({{"Red", "20"}, {"Green", "-20"}, {"Blue", "2"}}));
  // 20 -> 51, -20 -> -51, 2 -> 5.
  EXPECT_EQ(RgbOf(view), (std::vector<int>{255, 0, 105}));
}

TEST(ToneEffects, EmptyPictureIsLeftAlone) {
  for (const char* effect : {"BC", "Color"}) {
    ImageView view;
    // One bag holds the keys of both effects. It asks for the automatic passes too, which have to
    // cope with a histogram of no pixels.
    GetEffectProc(effect)(view, Bag({{"Brightness", "10"},
                                     {"AutoLevel", "True"},
                                     {"AutoContrast", "True"},
                                     {"Hue", "10"},
                                     {"Lightness", "10"},
                                     {"Gamma", "15"},
                                     {"Red", "5"}}));
    EXPECT_TRUE(view.image.Empty());
  }
}

// ---- the processing area ----

TEST(ProcessingArea, RectangularSelectionChangesOnlyItsPixels) {
  ImageView view;
  view.image = FromGrid({{10, 10, 10, 10}, {10, 10, 10, 10}, {10, 10, 10, 10}});
  // The right and bottom edges are exclusive: this covers columns 1 and 2 of rows 1 and 2.
  view.selection = Selection{{1, 1, 3, 3}, false};
  BrightnessContrast(view, 5, 0);
  EXPECT_EQ(ToGrid(view.image, 0), (Grid{{10, 10, 10, 10}, {10, 15, 15, 10}, {10, 15, 15, 10}}));
}

TEST(ProcessingArea, EllipticalSelectionKeepsTheCornersOfItsRectangle) {
  ImageView view;
  view.image = FromGrid(Grid(5, std::vector<int>(5, 10)));
  view.selection = Selection{{0, 0, 5, 5}, true};
  Lightness(view, 255);
  const Grid out = ToGrid(view.image, 1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(out[y][x], view.selection->Contains(x, y) ? 255 : 10) << x << "," << y;
  // The loop takes its expected values from Contains; these two fixed pixels make sure that it
  // tells a corner from the middle.
  EXPECT_EQ(out[0][0], 10);
  EXPECT_EQ(out[2][2], 255);
}

TEST(ProcessingArea, HistogramComesFromTheSelectedArea) {
  // Outside the selection sits a 0 that would make 50 the low level.
  ImageView view = GreyRow({0, 50, 100, 150});
  // Were the 0 counted, lo would be 50 and the level 100 would become about 127 instead of 0.
  view.selection = Selection{{1, 0, 4, 1}, false};
  AutoLevel(view);
  EXPECT_EQ(Levels(view), (std::vector<int>{0, 0, 0, 255}));
}

TEST(ProcessingArea, SelectionIsClippedToThePicture) {
  ImageView view = GreyRow({10, 10, 10});
  view.selection = Selection{{-5, -5, 2, 9}, false};
  BrightnessContrast(view, 1, 0);
  EXPECT_EQ(Levels(view), (std::vector<int>{11, 11, 10}));
  // Lies wholly to the right of the picture, so clipping leaves nothing and no pixel may change.
  view.selection = Selection{{7, 0, 9, 1}, false};
  BrightnessContrast(view, 1, 0);
  EXPECT_EQ(Levels(view), (std::vector<int>{11, 11, 10}));
}

TEST(ProcessingArea, HandsTheWholePictureWithoutSelection) {
  ImageView view = GreyRow({1, 2});
  view.image.EnsureAlpha(9);
  Image* seen = nullptr;
  // Keeps the address of the image the pass is given: it must be the view's own picture, not a
  // copy.
  ProcessingArea(view, [&](Image& area) { seen = &area; });
  EXPECT_EQ(seen, &view.image);
}

TEST(ProcessingArea, RefusesAPassThatChangesTheAreaSize) {
  ImageView view = GreyRow({1, 2, 3});
  view.selection = Selection{{0, 0, 2, 1}, false};
  // The pass swaps its 2 x 1 area for a 1 x 1 image, which no longer fits the selection it came
  // from.
  EXPECT_THROW(ProcessingArea(view, [](Image& area) { area = Image(1, 1); }), Error);
}

// ---- threads ----

TEST(ToneThreads, BandsAcrossCoresGiveTheSameResult) {
  const std::vector<std::function<void(ImageView&)>> passes = {
      [](ImageView& v) { BrightnessContrast(v, 12, 40); },
      [](ImageView& v) { AutoLevel(v); },
      [](ImageView& v) { AutoContrast(v); },
      [](ImageView& v) { HSLvar(v, 30, -20, 10); },
      [](ImageView& v) { Lightness(v, -60); },
      [](ImageView& v) { GammaCorrect(v, 1.7, kToneAll); },
      [](ImageView& v) { IntensityRGBall(v, 5, -7, 9); },
  };
  ImageView source;
  // Levels 40..199 only, so that the automatic passes have work to do.
  source.image = Noise(1100, 800, 4);
  for (uint8_t& byte : source.image.Pixels()) byte = static_cast<uint8_t>(40 + byte % 160);
  for (std::size_t i = 0; i < passes.size(); ++i) {
    ImageView serial = source, parallel = source;
    {
      // The braces end this limit before the next one is made.
      ThreadLimit one(1);
      passes[i](serial);
    }
    {
      ThreadLimit many(8);
      passes[i](parallel);
    }
    EXPECT_EQ(serial.image, parallel.image) << "pass " << i;
    // Without this, a pass that did nothing would meet the comparison above as well.
    EXPECT_NE(serial.image, source.image) << "pass " << i;
  }
}

}  // namespace
}  // namespace pictavo
