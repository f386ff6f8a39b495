// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the palette reduction shared by the GIF, BMP and PCX writers.
#include "imaging/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "codecs_test_util.h"
#include "imaging/codec.h"
#include "palette_test_util.h"

namespace pictavo {
namespace {

using palette_test::ColorOf;
using palette_test::FewColors;

// The picture that the palette and indices stand for.
Image Expand(const IndexedPicture& p) {
  Image image(p.width, p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const PaletteColor c = p.palette.at(p.Row(y)[x]);
      uint8_t* q = image.Pixel(x, y);
      q[0] = c.b, q[1] = c.g, q[2] = c.r;
    }
  return image;
}

int Luma(PaletteColor c) { return 299 * c.r + 587 * c.g + 114 * c.b; }

struct ExactCase {
  const char* name;
  int colorsInPicture;
  int maxColors;
};

class ExactPalette : public ::testing::TestWithParam<ExactCase> {};

// A picture with no more colours than the palette holds keeps every pixel.
TEST_P(ExactPalette, KeepsEveryPixel) {
  const ExactCase& c = GetParam();
  const Image image = FewColors(37, 11, c.colorsInPicture);
  const IndexedPicture p = ReduceToPalette(image, c.maxColors);
  EXPECT_EQ(static_cast<int>(p.palette.size()), c.colorsInPicture);
  EXPECT_EQ(Expand(p), image);
  for (std::size_t i = 1; i < p.palette.size(); ++i)
    EXPECT_LE(Luma(p.palette[i - 1]), Luma(p.palette[i])) << "entry " << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExactPalette,
                         ::testing::Values(ExactCase{"two_of_two", 2, 2},
                                           ExactCase{"three_of_four", 3, 4},
                                           ExactCase{"sixteen_of_sixteen", 16, 16},
                                           ExactCase{"all_256", 256, 256},
                                           ExactCase{"one_colour", 1, 256}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Palette, TwoColoursPutTheDarkerFirst) {
  Image image(4, 2);
  image.Fill(0xFFFFFF);
  image.Pixel(1, 1)[0] = image.Pixel(1, 1)[1] = image.Pixel(1, 1)[2] = 10;
  const IndexedPicture p = ReduceToPalette(image, 2);
  ASSERT_EQ(p.palette.size(), 2u);
  EXPECT_EQ(p.palette[0], (PaletteColor{10, 10, 10}));
  EXPECT_EQ(p.palette[1], (PaletteColor{255, 255, 255}));
  EXPECT_EQ(p.Row(1)[1], 0);
  EXPECT_EQ(p.Row(0)[0], 1);
}

TEST(Palette, TransparentPixelsTakeNoEntry) {
  // Two opaque colours and a third one only under transparent pixels.
  Image image = FewColors(6, 4, 3);
  image.EnsureAlpha(255);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      uint8_t c2[3];
      ColorOf(2, c2);
      const uint8_t* p = image.Pixel(x, y);
      if (p[0] == c2[0] && p[1] == c2[1] && p[2] == c2[2]) image.AlphaRow(y)[x] = 0;
    }
  const IndexedPicture p = ReduceToPalette(image, 2, true);
  ASSERT_EQ(p.palette.size(), 2u);
  const Image back = Expand(p);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      if (image.AlphaRow(y)[x] == 0) {
        EXPECT_EQ(p.Row(y)[x], 0);
        continue;
      }
      for (int k = 0; k < 3; ++k) EXPECT_EQ(back.Pixel(x, y)[k], image.Pixel(x, y)[k]);
    }
}

TEST(Palette, MoreColoursThanEntriesFillTheWholePalette) {
  const Image image = codecs_test::MakePattern(64, 48);
  for (int colors : {2, 16, 256}) {
    const IndexedPicture p = ReduceToPalette(image, colors);
    EXPECT_EQ(static_cast<int>(p.palette.size()), colors);
    for (uint8_t index : p.indices) ASSERT_LT(index, colors);
  }
}

TEST(Palette, IsDeterministic) {
  const Image image = codecs_test::MakeSmooth(90, 70);
  const IndexedPicture a = ReduceToPalette(image, 16);
  const IndexedPicture b = ReduceToPalette(image, 16);
  EXPECT_EQ(a.palette, b.palette);
  EXPECT_EQ(a.indices, b.indices);
}

double Psnr(double squaredError, std::size_t samples) {
  return 10 * std::log10(255.0 * 255.0 * samples / std::max(squaredError, 1e-9));
}

// A real photo keeps its quality: PSNR over all pixels, and over 3x3 means,
// which dithering keeps much closer than single pixels. The bounds sit a
// little under what this method gives (38.6 and 48.8 dB at 256 colours,
// 29.3 and 34.4 at 16), so a weaker palette or broken diffusion fails.
TEST(Palette, RealPhotoKeepsItsQuality) {
  ImageFileInfo info;
  const Image image = ReadBmp(palette_test::TestFile("bmp", "nightshot_iso_100.bmp"), info);
  for (auto [colors, minPsnr, minMeanPsnr] : {std::tuple{256, 37.5, 47.0}, {16, 28.5, 33.5}}) {
    const Image back = Expand(ReduceToPalette(image, colors));
    double pixelError = 0, meanError = 0;
    std::size_t means = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x)
        for (int k = 0; k < 3; ++k) {
          const int d = image.Pixel(x, y)[k] - back.Pixel(x, y)[k];
          pixelError += d * d;
          if (x == 0 || y == 0 || x + 1 == image.Width() || y + 1 == image.Height()) continue;
          int sum = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              sum += image.Pixel(x + dx, y + dy)[k] - back.Pixel(x + dx, y + dy)[k];
          meanError += (sum / 9.0) * (sum / 9.0);
          ++means;
        }
    EXPECT_GT(Psnr(pixelError, image.Pixels().size()), minPsnr) << colors << " colours";
    EXPECT_GT(Psnr(meanError, means), minMeanPsnr) << colors << " colours";
  }
}

// Error diffusion keeps the local average: a grey ramp reduced to two
// colours still rises from left to right, column means near the ramp where
// the two palette greys can mix to it.
TEST(Palette, DiffusionKeepsLocalAverages) {
  Image image(256, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t* p = image.Pixel(x, y);
      p[0] = p[1] = p[2] = static_cast<uint8_t>(x);
    }
  const IndexedPicture p = ReduceToPalette(image, 2);
  ASSERT_EQ(p.palette.size(), 2u);
  const int low = p.palette[0].g, high = p.palette[1].g;
  EXPECT_LT(low, 100);
  EXPECT_GT(high, 156);
  const Image back = Expand(p);
  for (int x = low + 8; x <= high - 8; x += 4) {
    int sum = 0;
    for (int dx = 0; dx < 4; ++dx)
      for (int y = 0; y < 32; ++y) sum += back.Pixel(x + dx, y)[1];
    const double mean = sum / 128.0;
    EXPECT_NEAR(mean, x + 1.5, 12.0) << "columns " << x << ".." << x + 3;
  }
}

TEST(Palette, FlatAreasOfAPaletteColourStayFlat) {
  // A large flat area next to a gradient: the flat colour gets an entry and
  // no dithering noise.
  Image image(120, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      uint8_t* p = image.Pixel(x, y);
      if (x < 60) {
        p[0] = 40, p[1] = 200, p[2] = 90;
      } else {
        p[0] = static_cast<uint8_t>(x * 2), p[1] = static_cast<uint8_t>(y * 6),
        p[2] = static_cast<uint8_t>(x + y);
      }
    }
  const IndexedPicture p = ReduceToPalette(image, 16);
  const int flat = p.Row(20)[10];
  EXPECT_EQ(p.palette[flat], (PaletteColor{90, 200, 40}));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 56; ++x) ASSERT_EQ(p.Row(y)[x], flat) << x << "," << y;
}

TEST(Palette, LimitsAreClamped) {
  const Image image = codecs_test::MakePattern(8, 8);
  EXPECT_EQ(ReduceToPalette(image, 0).palette.size(), 1u);
  EXPECT_EQ(ReduceToPalette(image, 1000).palette.size(), 64u);
  const IndexedPicture empty = ReduceToPalette(Image(), 16);
  EXPECT_EQ(empty.palette.size(), 1u);
  EXPECT_TRUE(empty.indices.empty());
}

}  // namespace
}  // namespace pictavo
