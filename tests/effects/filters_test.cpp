// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the filters of the Filter effect.
#include "effects/filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "effects/effect_table.h"
#include "effects/instruction_set.h"
#include "effects/parallel.h"

namespace pictavo {
namespace {

// A picture from rows of (R, G, B) triples.
Image FromRgb(int w, int h, const std::vector<int>& rgb) {
  Image image(w, h);
  for (int i = 0; i < w * h; ++i) {
    image.Pixels()[3 * i] = static_cast<uint8_t>(rgb[3 * i + 2]);
    image.Pixels()[3 * i + 1] = static_cast<uint8_t>(rgb[3 * i + 1]);
    image.Pixels()[3 * i + 2] = static_cast<uint8_t>(rgb[3 * i]);
  }
  return image;
}

Image Grey(int w, int h, const std::vector<int>& values) {
  std::vector<int> rgb;
  for (int v : values) rgb.insert(rgb.end(), {v, v, v});
  return FromRgb(w, h, rgb);
}

Image Uniform(int w, int h, int r, int g, int b) {
  Image image(w, h);
  image.Fill(MakeColor(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
  return image;
}

Image Random(int w, int h, unsigned seed) {
  Image image(w, h);
  std::mt19937 rng(seed);
  for (uint8_t& v : image.Pixels()) v = static_cast<uint8_t>(rng() & 0xFF);
  return image;
}

// The red channel of every pixel, row by row.
std::vector<int> Reds(const Image& image) {
  std::vector<int> out;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) out.push_back(image.Pixel(x, y)[2]);
  return out;
}

// ------------------------------------------------------------------ Blur

TEST(BlurKernel, RadiusOneHasTheWorkedWeights) {
  const BlurKernel k = MakeBlurKernel(1.0);
  EXPECT_EQ(k.reach, 4);
  const int expected[] = {26145, 15858, 3538, 290, 9, 0};
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(k.K(i), expected[i]) << i;
    EXPECT_EQ(k.K(-i), expected[i]) << i;
  }
}

TEST(BlurKernel, ReachStopsAtTheLastNonZeroWeight) {
  const BlurKernel tiny = MakeBlurKernel(0.1);
  EXPECT_EQ(tiny.reach, 1);
  EXPECT_EQ(tiny.K(0), 65536);
  const BlurKernel two = MakeBlurKernel(2.0);
  EXPECT_NE(two.K(two.reach), 0);
  EXPECT_EQ(two.K(two.reach + 1), 0);
  EXPECT_EQ(MakeBlurKernel(1000).reach, 100);
}

// Straight from the rule: rows into a scratch line, then columns, clamped.
void ReferenceBlur(uint8_t* data, int w, int h, int stride, int channels, double radius) {
  const BlurKernel k = MakeBlurKernel(radius);
  std::vector<int> line;
  auto pass = [&](int n, int lines, auto at) {
    for (int l = 0; l < lines; ++l)
      for (int c = 0; c < channels; ++c) {
        line.assign(static_cast<std::size_t>(n), 0);
        for (int p = 0; p < n; ++p) {
          long sum = 32768;
          for (int j = -k.reach; j <= k.reach; ++j)
            sum += static_cast<long>(k.K(j)) * *at(l, std::clamp(p + j, 0, n - 1), c);
          line[static_cast<std::size_t>(p)] = static_cast<int>(sum >> 16);
        }
        for (int p = 0; p < n; ++p)
          *at(l, p, c) = static_cast<uint8_t>(line[static_cast<std::size_t>(p)]);
      }
  };
  pass(w, h, [&](int row, int p, int c) { return data + row * stride + p * channels + c; });
  pass(h, w, [&](int col, int p, int c) { return data + p * stride + col * channels + c; });
}

TEST(Blur, SpikeInOneRowGivesTheKernelRounded) {
  Image image = Grey(9, 1, {0, 0, 0, 0, 255, 0, 0, 0, 0});
  Blur(image, 1.0);
  EXPECT_EQ(Reds(image), (std::vector<int>{0, 1, 14, 62, 102, 62, 14, 1, 0}));
}

TEST(Blur, UniformPictureStaysUniform) {
  Image image = Uniform(19, 7, 10, 200, 255);
  const Image before = image;
  Blur(image, 2.5);
  EXPECT_EQ(image, before);
}

TEST(Blur, RadiusZeroOrNegativeChangesNothing) {
  Image image = Random(8, 5, 1);
  const Image before = image;
  Blur(image, 0);
  Blur(image, -3);
  EXPECT_EQ(image, before);
}

struct BlurCase {
  const char* name;
  int w, h, channels;
  double radius;
};

class BlurMatchesRule : public testing::TestWithParam<BlurCase> {};

// Catches mistakes of the vector path, the padding and the rings of rows
// (the one sweep's and the column strips'): sizes not multiple of 16,
// narrower and shorter than the reach.
TEST_P(BlurMatchesRule, OnRandomPixels) {
  const BlurCase& c = GetParam();
  std::mt19937 rng(static_cast<unsigned>(c.w * 131 + c.h));
  const int stride = c.w * c.channels + 5;  // rows with a gap after them
  std::vector<uint8_t> data(static_cast<std::size_t>(stride) * c.h);
  for (uint8_t& v : data) v = static_cast<uint8_t>(rng() & 0xFF);
  std::vector<uint8_t> expected = data;
  ReferenceBlur(expected.data(), c.w, c.h, stride, c.channels, c.radius);
  for (InstructionSet use : {InstructionSet::Vbmi, InstructionSet::Avx2, InstructionSet::Scalar}) {
    const InstructionLimit limit(use);
    std::vector<uint8_t> blurred = data;
    BlurPlane(blurred.data(), c.w, c.h, stride, c.channels, c.radius);
    EXPECT_EQ(blurred, expected) << InstructionSetName(use);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BlurMatchesRule,
    testing::Values(BlurCase{"colour_r2", 37, 23, 3, 2.0}, BlurCase{"colour_r1", 40, 17, 3, 1.0},
                    BlurCase{"plane_r2", 53, 29, 1, 2.0}, BlurCase{"tiny_r0_2", 21, 9, 3, 0.2},
                    BlurCase{"heavy_centre_r0_3", 35, 9, 3, 0.3},
                    BlurCase{"heavy_centre_r0_5", 35, 9, 1, 0.5},
                    BlurCase{"wide_r7", 45, 30, 3, 7.3}, BlurCase{"narrow_r5", 3, 40, 3, 5},
                    BlurCase{"flat_r5", 40, 2, 1, 5}, BlurCase{"pixel_r3", 1, 1, 3, 3},
                    BlurCase{"huge_r40", 33, 12, 3, 40},
                    // Its ring of rows would not fit the cache: rows, then column strips.
                    BlurCase{"wide_rows_r40", 1800, 7, 3, 40}),
    [](const testing::TestParamInfo<BlurCase>& info) { return info.param.name; });

TEST(Blur, BandsOnSeveralThreadsGiveTheSameAsOne) {
  // Large enough for the rows and the column strips to be split up.
  const Image source = Random(1100, 900, 9);
  Image threaded = source, single = source;
  Blur(threaded, 2.0);
  {
    ThreadLimit one(1);
    Blur(single, 2.0);
  }
  EXPECT_EQ(threaded, single);
}

// ------------------------------------------------------------------ Sharpen

TEST(Sharpen, PixelOfHundredWithWindowMeanEightyBecomes120) {
  // The window of the centre pixel leaves out its own row and column; make
  // those 255 so that counting them would show.
  std::vector<int> v(25, 80);
  for (int i = 0; i < 5; ++i) v[2 * 5 + i] = v[i * 5 + 2] = 255;
  v[12] = 100;
  Image image = Grey(5, 5, v);
  Sharpen(image, 10, 4);
  EXPECT_EQ(image.Pixel(2, 2)[2], 120);
}

TEST(Sharpen, UniformPictureStaysUniform) {
  Image image = Uniform(9, 6, 30, 140, 250);
  const Image before = image;
  Sharpen(image, 73, 4);
  EXPECT_EQ(image, before);
}

TEST(Sharpen, EdgesUseTheSmallerWindowAndTruncate) {
  // 3 x 2, strength 15 (factor 1.5); each window is the other row without
  // the pixel's own column.
  Image image = Grey(3, 2, {10, 40, 60, 0, 20, 50});
  Sharpen(image, 15, 4);
  // (0,0): row 1, columns 1 and 2: 35 -> Trunc(-25*1.5 + 10) = -27 -> 0
  // (1,0): window row 1, columns 0 and 2: (0 + 50) / 2 = 25 -> Trunc(15*1.5 + 40) = 62
  // (2,0): row 1, columns 0, 1: 10 -> Trunc(50*1.5 + 60) = 135
  // (0,1): row 0, columns 1, 2: 50 -> Trunc(-50*1.5 + 0) -> 0
  // (1,1): row 0, columns 0, 2: 35 -> Trunc(-15*1.5 + 20) = Trunc(-2.5) = -2 -> 0
  // (2,1): row 0, columns 0, 1: 25 -> Trunc(25*1.5 + 50) = Trunc(87.5) = 87
  EXPECT_EQ(Reds(image), (std::vector<int>{0, 62, 135, 0, 0, 87}));
}

TEST(Sharpen, SingleColumnHasAnEmptyWindowAndMeanZero) {
  Image image = Grey(1, 3, {100, 20, 130});
  Sharpen(image, 5, 4);  // Trunc(v * 0.5 + v)
  EXPECT_EQ(Reds(image), (std::vector<int>{150, 30, 195}));
}

// Straight from the rule, to check the running sums on a larger picture.
Image ReferenceSharpen(const Image& src, int strength, int neighbourhood) {
  Image out = src;
  const int half = neighbourhood / 2, w = src.Width(), h = src.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        long sum = 0, count = 0;
        for (int yy = std::max(0, y - half); yy <= std::min(h - 1, y + half); ++yy)
          for (int xx = std::max(0, x - half); xx <= std::min(w - 1, x + half); ++xx)
            if (yy != y && xx != x) {
              sum += src.Pixel(xx, yy)[c];
              ++count;
            }
        const long v = src.Pixel(x, y)[c];
        const long mean = count ? sum / count : 0;
        out.Pixel(x, y)[c] =
            static_cast<uint8_t>(std::clamp(((v - mean) * strength + 10 * v) / 10, 0L, 255L));
      }
  return out;
}

TEST(Sharpen, MatchesTheRuleOnRandomPixels) {
  for (int neighbourhood : {4, 2, 7}) {
    Image image = Random(23, 14, 7);
    const Image expected = ReferenceSharpen(image, 37, neighbourhood);
    Sharpen(image, 37, neighbourhood);
    EXPECT_EQ(image, expected) << neighbourhood;
  }
}

// ------------------------------------------------------------------ grey, negative

TEST(ConvertToGray, UsesTheWeightedGreyLevel) {
  Image image = FromRgb(3, 1, {255, 0, 0, 0, 0, 255, 10, 200, 30});
  ConvertToGray(image);
  // (21*10 + 71*200 + 8*30) div 100 = 146
  EXPECT_EQ(image, FromRgb(3, 1, {53, 53, 53, 20, 20, 20, 146, 146, 146}));
}

TEST(Negative, InvertsAndTwiceRestores) {
  Image image = FromRgb(2, 1, {0, 100, 255, 7, 8, 9});
  const Image before = image;
  Negative(image);
  EXPECT_EQ(image, FromRgb(2, 1, {255, 155, 0, 248, 247, 246}));
  Negative(image);
  EXPECT_EQ(image, before);
}

// ------------------------------------------------------------------ bump map

TEST(BumpMapping, FlatPictureIsLitFromTheLightAndFallsOffOverTheReach) {
  Image image = Uniform(9, 9, 90, 90, 90);
  BumpMapping(image, 4, 4, 4, MakeColor(255, 128, 0));
  auto px = [&](int x, int y) {
    const uint8_t* p = image.Pixel(x, y);
    return std::vector<int>{p[2], p[1], p[0]};
  };
  // Centre: T[128][128] = 255; red 255, green Round(255 * 128 / 255) = 128.
  EXPECT_EQ(px(4, 4), (std::vector<int>{255, 128, 0}));
  // Two pixels right: u = 128 - 64, T = Trunc(256 * 0.5) = 128; green Round(64.25).
  EXPECT_EQ(px(6, 4), (std::vector<int>{128, 64, 0}));
  EXPECT_EQ(px(4, 2), (std::vector<int>{128, 64, 0}));
  // At the reach to the right u = 0 and the light is 0; above, w would be
  // 256 but is limited to 255, which leaves a glimmer: T[128][255] = 2.
  EXPECT_EQ(px(8, 4), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(px(4, 0), (std::vector<int>{2, 1, 0}));
  // Left of the light: Trunc(-3 / 4 * 128) = -96 -> u = 224, T = Trunc(256 * 0.25) = 64.
  EXPECT_EQ(px(1, 4), (std::vector<int>{64, 32, 0}));
}

TEST(BumpMapping, SlopesShiftTheLightAndClampAtTheEdges) {
  // One row 0, 0, 100, 100 lit at x = 1 with reach 4, white light. Pixel 1:
  // slope 100 - 0 = 100, u = 228, w = 128 -> T = Trunc(256 * (1 - 100/128)) = 56.
  // Pixel 0: slope g(1) - g(0) = 0 (left clamps to itself), u = 0 + 32 + 128.
  // Pixel 3: slope g(3) - g(2) = 0, u = -64 + 128 = 64 -> 128.
  Image image = Grey(4, 1, {0, 0, 100, 100});
  BumpMapping(image, 1, 0, 4, 0xFFFFFF);
  // Pixel 0: u = 160 -> Trunc(256 * 0.75) = 192. Pixel 2: slope 100, u = 100 - 32 + 128 = 196,
  // Trunc(256 * (1 - 68/128)) = 120.
  EXPECT_EQ(Reds(image), (std::vector<int>{192, 56, 120, 128}));
}

TEST(BumpMapping, ReachZeroChangesNothing) {
  Image image = Random(4, 3, 2);
  const Image before = image;
  BumpMapping(image, 0, 0, 0, 0xFFFFFF);
  EXPECT_EQ(image, before);
}

// ------------------------------------------------------------------ emboss

TEST(EmbossImage, UniformPictureGives127AndTheLastRowFollowsTheRowAbove) {
  Image image = Uniform(6, 3, 40, 40, 40);
  EmbossImage(image);
  EXPECT_EQ(Reds(image), (std::vector<int>{127, 127, 127, 127, 127, 127,  //
                                           127, 127, 127, 127, 127, 127,  //
                                           84, 84, 84, 84, 84, 84}));     // (40 + 128) div 2
}

TEST(EmbossImage, ComparesWithThePixelThreeRightBelowAndStraightBelowAtTheEnd) {
  // Row 1 is distinct per column so the neighbour picked shows.
  Image image = Grey(5, 2,
                     {100, 100, 100, 100, 100,  //
                      0, 10, 20, 30, 40});
  EmbossImage(image);
  // Row 0: x = 0, 1 use row 1 at x + 3 (30, 40); x = 2..4 use row 1 at x (20, 30, 40).
  // Row 1: uses embossed row 0 the same way.
  const int r0[5] = {(355 - 30) / 2, (355 - 40) / 2, (355 - 20) / 2, (355 - 30) / 2,
                     (355 - 40) / 2};
  const int r1[5] = {(0 + 255 - r0[3]) / 2, (10 + 255 - r0[4]) / 2, (20 + 255 - r0[2]) / 2,
                     (30 + 255 - r0[3]) / 2, (40 + 255 - r0[4]) / 2};
  EXPECT_EQ(Reds(image), (std::vector<int>{r0[0], r0[1], r0[2], r0[3], r0[4],  //
                                           r1[0], r1[1], r1[2], r1[3], r1[4]}));
}

// Narrower than four pixels there is no pixel three to the right: every
// column compares with the pixel straight below, like the last three columns
// of a wide picture, so a uniform picture still embosses to flat grey.
TEST(EmbossImage, NarrowPicturesUseThePixelStraightBelow) {
  for (int w = 1; w <= 3; ++w) {
    Image image = Uniform(w, 3, 200, 200, 200);
    EmbossImage(image);
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(image.Pixel(x, 0)[0], 127) << w;
      EXPECT_EQ(image.Pixel(x, 2)[0], (200 + 128) / 2) << w;
    }
  }
  Image image = Grey(2, 2, {100, 50, 0, 250});
  EmbossImage(image);
  // Row 0: (100 + 255 - 0) / 2 = 177, (50 + 255 - 250) / 2 = 27.
  // Row 1: (0 + 255 - 177) / 2 = 39, (250 + 255 - 27) / 2 = 239.
  EXPECT_EQ(Reds(image), (std::vector<int>{177, 27, 39, 239}));
}

TEST(EmbossImage, SingleRowIsItsOwnNeighbour) {
  Image image = Grey(5, 1, {10, 20, 30, 40, 50});
  EmbossImage(image);
  // x = 0, 1 compare with x + 3; x = 2..4 with themselves.
  EXPECT_EQ(Reds(image),
            (std::vector<int>{(10 + 255 - 40) / 2, (20 + 255 - 50) / 2, 127, 127, 127}));
}

// ------------------------------------------------------------------ mosaic

TEST(Mosaic, BlocksOfFiveOnTwelveBySevenAreCutShortAtTheEdges) {
  std::vector<int> v(12 * 7);
  for (int i = 0; i < 12 * 7; ++i) v[static_cast<std::size_t>(i)] = i;
  Image image = Grey(12, 7, v);
  Mosaic(image, 5);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 12; ++x) {
      const int bx = x / 5 * 5, by = y / 5 * 5;
      EXPECT_EQ(image.Pixel(x, y)[2], by * 12 + bx) << x << "," << y;
    }
}

TEST(Mosaic, SizeOneOrLessChangesNothing) {
  Image image = Random(5, 4, 3);
  const Image before = image;
  Mosaic(image, 1);
  Mosaic(image, 0);
  Mosaic(image, -4);
  EXPECT_EQ(image, before);
}

// ------------------------------------------------------------------ the effect

TEST(FilterEffect, RunsTheFiltersInTheirOrder) {
  // Grey before negative: (255, 0, 0) -> 53 -> 202. The other way round it
  // would be 201.
  ImageView view;
  view.image = FromRgb(1, 1, {255, 0, 0});
  TEffParams params;
  params.SetStr("Negative", "True");
  params.SetStr("Grayscale", "true");
  GetEffectProc("Filter")(view, params);
  EXPECT_EQ(view.image, FromRgb(1, 1, {202, 202, 202}));
}

TEST(FilterEffect, WithAnEllipticalSelectionOnlyItsPixelsChange) {
  ImageView view;
  view.image = Uniform(6, 4, 10, 20, 30);
  view.selection = Selection{Rect{1, 0, 5, 4}, true};
  TEffParams params;
  params.SetStr("Negative", "True");
  FilterEffect(view, params);
  const char* map[4] = {"..XX..", ".XXXX.", ".XXXX.", "..XX.."};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(view.image.Pixel(x, y)[2], map[y][x] == 'X' ? 245 : 10) << x << "," << y;
}

TEST(FilterEffect, BlurFiveIsRadiusOne) {
  ImageView view;
  view.image = Grey(9, 1, {0, 0, 0, 0, 255, 0, 0, 0, 0});
  TEffParams params;
  params.SetInt("Blur", 5);
  FilterEffect(view, params);
  EXPECT_EQ(Reds(view.image), (std::vector<int>{0, 1, 14, 62, 102, 62, 14, 1, 0}));
}

TEST(FilterEffect, BumpMapLightSitsAtTheCentreWithTheLargerHalfAsReach) {
  // 9 x 5: light at (4, 2), reach 4. "BumpMap" as the editor spells it.
  ImageView view;
  view.image = Uniform(9, 5, 1, 2, 3);
  TEffParams params;
  params.SetStr("BumpMap", "True");
  params.SetInt("BumpCol", 0xFFFFFF);
  FilterEffect(view, params);
  EXPECT_EQ(view.image.Pixel(4, 2)[0], 255);
  EXPECT_EQ(view.image.Pixel(8, 2)[0], 0);
  EXPECT_EQ(view.image.Pixel(6, 2)[0], 128);
  EXPECT_EQ(view.image.Pixel(4, 0)[0], 128);
}

TEST(FilterEffect, MosaicAndSharpenAndNothingSwitchedOn) {
  ImageView view;
  view.image = Random(7, 5, 4);
  const Image before = view.image;
  TEffParams none;
  none.SetInt("Sharpen", 0);
  none.SetInt("Blur", -5);
  none.SetStr("Mosaic", "False");
  none.SetInt("MosaicSize", 3);
  FilterEffect(view, none);
  EXPECT_EQ(view.image, before);

  TEffParams mosaic;
  mosaic.SetStr("Mosaic", "True");
  mosaic.SetInt("MosaicSize", 3);
  FilterEffect(view, mosaic);
  Image expected = before;
  Mosaic(expected, 3);
  EXPECT_EQ(view.image, expected);
}

}  // namespace
}  // namespace pictavo
