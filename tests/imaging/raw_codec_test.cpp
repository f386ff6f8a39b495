// SPDX-License-Identifier: GPL-3.0-or-later
// Camera RAW through LibRaw: a real camera's DNG (a colour chart) and small
// DNGs written here whose developed values follow from their mosaic, white
// balance and the sRGB curve alone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "../support/synthetic_dng.h"
#include "codecs_test_util.h"
#include "imaging/codecs.h"
#include "imaging/image_file.h"
#include "imaging/metadata.h"
#include "imaging/raw_file.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using namespace codecs_test;
using testing::SyntheticDng;

const char* const kChart = "raw/colorchart.dng";

// Red, green, blue of a pixel.
std::array<int, 3> Rgb(const Image& image, int x, int y) {
  const uint8_t* p = image.Pixel(x, y);
  return {p[2], p[1], p[0]};
}

// The mean red, green, blue of a rectangle.
std::array<double, 3> MeanRgb(const Image& image, int x0, int y0, int x1, int y1) {
  std::array<double, 3> sum{};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c) sum[c] += Rgb(image, x, y)[c];
  for (double& s : sum) s /= static_cast<double>(x1 - x0) * (y1 - y0);
  return sum;
}

// 32 x 24 (LibRaw develops nothing under 22 pixels a side): the left 10
// columns orange, the rest neutral grey, under the white balance (2, 1,
// 1.25) of the neutral (0.5, 1, 0.8). Developed (white level 4095 to
// 65535, the sRGB curve, 8 bits): the grey mosaic (1000, 2000, 1600)
// balances to 2000 everywhere, 0.488 of white, 186; the orange one (1800,
// 1000, 400) to (3600, 1000, 500): 241, 136, 98.
SyntheticDng TwoColourDng(int orientation) {
  SyntheticDng dng;
  dng.width = 32;
  dng.height = 24;
  dng.orientation = orientation;
  dng.asShotNeutral = {0.5, 1, 0.8};
  dng.Fill(1000, 2000, 1600);
  for (int y = 0; y < dng.height; ++y)
    for (int x = 0; x < 10; ++x) dng.Set(x, y, 1800, 1000, 400);
  return dng;
}

constexpr std::array<int, 3> kGrey = {186, 186, 186};
constexpr std::array<int, 3> kOrange = {241, 136, 98};

std::string WriteDng(const TempDir& dir, const SyntheticDng& dng, const std::string& name) {
  const std::string path = dir / name;
  WriteFile(path, dng.Bytes());
  return path;
}

TEST(RawCodec, ChartIsReadAsLibRawReportsIt) {
  const std::string chart = DataFile(kChart);
  ASSERT_EQ(CodecForContent(chart), FindCodec("raw"));
  ImageFileInfo probed;
  const PictureHeader header = ProbeImageFile(chart, &probed);
  EXPECT_EQ(probed.format, "raw");
  EXPECT_EQ(probed.camera, "Canon EOS Kiss X4");
  // LibRaw's visible area of the 1888x1182 sensor; the file says the
  // camera was held level (orientation 1, LibRaw's flip 0).
  EXPECT_EQ(header.width, 1734);
  EXPECT_EQ(header.height, 1156);
  EXPECT_FALSE(header.alpha);
  EXPECT_EQ(ExifOrientation(probed.metadata.exif), 1);

  ImageFileInfo info;
  const Image picture = LoadImageFile(chart, &info);
  EXPECT_EQ(picture.Width(), 1734);
  EXPECT_EQ(picture.Height(), 1156);
  EXPECT_EQ(info.format, "raw");
  EXPECT_EQ(info.metadata, probed.metadata);
}

// The chart's white patch under the camera's own white balance. The file's
// as-shot neutral (R:G:B = 0.40 : 1 : 0.68 in the camera's space) is a
// daylight balance while the chart was lit far warmer (its white patch
// reads 0.70 : 1 : 0.44 in the mosaic), so the patch comes out warm, as
// the camera showed it; the grey patches beside it must carry the same
// cast (the colour matrix keeps neutrals together), and the patch's values
// stay what this development gives (within 2 levels: demosaicing noise).
TEST(RawCodec, ChartNeutralsCarryTheCamerasWhiteBalance) {
  const Image picture = LoadImageFile(DataFile(kChart));
  const std::array<double, 3> white = MeanRgb(picture, 670, 905, 730, 955);
  const std::array<double, 3> expected = {139.7, 94.2, 73.9};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(white[c], expected[c], 2.0) << "channel " << c;
  // The next patch of the grey row, in the linear light the curve encodes.
  const std::array<double, 3> grey = MeanRgb(picture, 780, 905, 840, 955);
  auto linear = [](double v) {
    v /= 255;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  for (int c : {0, 2}) {
    const double whiteRatio = linear(white[c]) / linear(white[1]);
    const double greyRatio = linear(grey[c]) / linear(grey[1]);
    EXPECT_NEAR(greyRatio / whiteRatio, 1.0, 0.06) << "channel " << c;
  }
}

TEST(RawCodec, SyntheticMosaicDevelopsToItsKnownColours) {
  TempDir dir;
  const Image picture = LoadImageFile(WriteDng(dir, TwoColourDng(0), "two.dng"));
  ASSERT_EQ(picture.Width(), 32);
  ASSERT_EQ(picture.Height(), 24);
  // Away from the edges and the border between the colours, where
  // demosaicing mixes.
  EXPECT_EQ(Rgb(picture, 4, 12), kOrange);
  EXPECT_EQ(Rgb(picture, 20, 12), kGrey);
  EXPECT_EQ(Rgb(picture, 28, 3), kGrey);
}

// Each orientation tag: the developed picture comes upright, the orange
// strip (left as stored) where the turn takes it, and the EXIF says 1.
TEST(RawCodec, OrientationIsApplied) {
  const struct {
    int tag;
    int width, height;
    int orangeX, orangeY, greyX, greyY;  // a point inside each colour, after the turn
  } rows[] = {
      {0, 32, 24, 4, 12, 22, 12}, {1, 32, 24, 4, 12, 22, 12}, {3, 32, 24, 27, 12, 9, 12},
      {6, 24, 32, 12, 4, 12, 22}, {8, 24, 32, 12, 27, 12, 9}, {2, 32, 24, 27, 12, 9, 12},
  };
  TempDir dir;
  for (const auto& row : rows) {
    SCOPED_TRACE("orientation " + std::to_string(row.tag));
    const std::string path =
        WriteDng(dir, TwoColourDng(row.tag), "o" + std::to_string(row.tag) + ".dng");
    ImageFileInfo info;
    const PictureHeader header = ProbeImageFile(path, &info);
    EXPECT_EQ(header.width, row.width);
    EXPECT_EQ(header.height, row.height);
    const Image picture = LoadImageFile(path, &info);
    ASSERT_EQ(picture.Width(), row.width);
    ASSERT_EQ(picture.Height(), row.height);
    EXPECT_EQ(Rgb(picture, row.orangeX, row.orangeY), kOrange);
    EXPECT_EQ(Rgb(picture, row.greyX, row.greyY), kGrey);
    EXPECT_EQ(ExifOrientation(info.metadata.exif), row.tag ? 1 : 0);
    EXPECT_EQ(info.camera, "Pictavo Synthetic RGGB");
  }
}

// Half size: each 2x2 block one pixel, the same colours.
TEST(RawCodec, ReducedReadDevelopsHalfSizeWhenThatIsEnough) {
  TempDir dir;
  const std::string path = WriteDng(dir, TwoColourDng(6), "half.dng");
  const Image half = LoadReducedImageFile(path, 12, 16);
  ASSERT_EQ(half.Width(), 12);
  ASSERT_EQ(half.Height(), 16);
  EXPECT_EQ(Rgb(half, 6, 1), kOrange);
  EXPECT_EQ(Rgb(half, 6, 12), kGrey);
  // One pixel more than half a side: the whole picture.
  const Image whole = LoadReducedImageFile(path, 13, 16);
  EXPECT_EQ(whole.Width(), 24);
}

// A DNG with a 64x48 preview of plain blue (the mosaic is grey and
// orange): the preview is used only when large enough, turned as the
// picture is.
TEST(RawCodec, EmbeddedPreviewIsTurnedAndOnlyGivenWhenLargeEnough) {
  TempDir dir;
  Image blue(64, 48);
  blue.Fill(0xFF0000);
  const std::string jpeg = dir / "preview.jpg";
  SaveImageFile(jpeg, blue);
  SyntheticDng dng = TwoColourDng(6);
  dng.previewJpeg = ReadFile(jpeg);
  dng.previewWidth = 64;
  dng.previewHeight = 48;
  const std::string path = WriteDng(dir, dng, "preview.dng");
  ASSERT_EQ(CodecForContent(path), FindCodec("raw"));

  ImageFileInfo info;
  const Image preview = ReadRawPreview(path, info, 12, 16);
  // The smallest JPEG scale still 16 x 12 before the turn: a quarter.
  ASSERT_EQ(preview.Width(), 12);
  ASSERT_EQ(preview.Height(), 16);
  const std::array<int, 3> centre = Rgb(preview, 6, 8);
  EXPECT_LT(centre[0], 8);
  EXPECT_GT(centre[2], 245);
  EXPECT_EQ(info.camera, "Pictavo Synthetic RGGB");
  EXPECT_TRUE(ReadRawPreview(path, info, 49, 10).Empty());
  // The mosaic itself is still what the reader develops.
  EXPECT_EQ(Rgb(LoadImageFile(path), 12, 4), kOrange);
  // A file without a preview has none to give.
  EXPECT_TRUE(ReadRawPreview(WriteDng(dir, TwoColourDng(0), "none.dng"), info, 1, 1).Empty());
}

// A plain TIFF stays TIFF; a RAW extension on a file that is no RAW reads
// as nothing.
TEST(RawCodec, ContentDecidesBetweenTiffAndRaw) {
  TempDir dir;
  const std::string tiff = dir / "plain.tif";
  SaveImageFile(tiff, MakePattern(4, 2));
  EXPECT_EQ(CodecForContent(tiff), FindCodec("tiff"));
  EXPECT_FALSE(IsRawFile(tiff));
  const std::string renamed = dir / "notraw.cr2";
  WriteFile(renamed, "not a camera file at all");
  try {
    LoadImageFile(renamed);
    ADD_FAILURE() << "read";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Unknown Image File!");
  }
}

}  // namespace
}  // namespace pictavo
