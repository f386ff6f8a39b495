// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG 2000 reading: JP2 files and raw codestreams.
#include <gtest/gtest.h>

#include <string>

#include "codecs_test_util.h"
#include "imaging/image_file.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using namespace codecs_test;

// Checks that JPEG 2000 pictures load through LoadImageFile, from the JP2 container and from the
// raw codestream, and that saving to that format is refused. Lossless expectations are compared
// exactly, while lossy files are held against another copy of the same picture, by largest or mean
// difference. The remaining tests look at how components become pixels: grey is spread over three
// equal values and a fourth component turns into alpha.
TEST(Jpeg2000Reader, CodestreamAndJp2OfOnePictureAgree) {
  ImageFileInfo j2k, jp2;
  const Image a = LoadImageFile(DataFile("jp2/16bit.cropped.j2k"), &j2k);
  const Image b = LoadImageFile(DataFile("jp2/16bit.cropped.jp2"), &jp2);
  EXPECT_EQ(j2k.format, "jpeg2000");
  EXPECT_EQ(jp2.format, "jpeg2000");
  EXPECT_EQ(a, b);
}

// Both were encoded from the same picture as testorig.jpg; OpenJPEG at
// rate 20 and libjpeg lose different details, within this bound.
TEST(Jpeg2000Reader, LossyColourMatchesTheSamePictureAsJpeg) {
  const Image jp2 = LoadImageFile(DataFile("jp2/openjpeg_97_lossy_rgb.jp2"));
  const Image jpeg = LoadImageFile(DataFile("jpeg/testorig.jpg"));
  EXPECT_LE(MaxDifference(jp2, jpeg), 80);
  // The largest difference alone would let the whole picture drift by up to 80. The mean, taken
  // over every colour value, keeps such differences to a few places.
  long total = 0;
  for (std::size_t i = 0; i < jp2.Pixels().size(); ++i)
    total += std::abs(jp2.Pixels()[i] - jpeg.Pixels()[i]);
  EXPECT_LT(total / static_cast<long>(jp2.Pixels().size()), 4);
}

TEST(Jpeg2000Reader, GreyGivesEqualComponents) {
  const Image image = LoadImageFile(DataFile("jp2/openjpeg_97_lossy_gray.jp2"));
  EXPECT_FALSE(image.HasAlpha());
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const uint8_t* p = image.Pixel(x, y);
      // An assertion stops at the first unequal pixel, where an expectation would report each one.
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]);
    }
}

TEST(Jpeg2000Reader, FourthComponentIsAlpha) {
  const Image image = LoadImageFile(DataFile("jp2/rgb_trns_ycbc.jp2"));
  EXPECT_EQ(image.Width(), 64);
  EXPECT_TRUE(image.HasAlpha());
}

TEST(Jpeg2000Reader, TiledAndSingleTileLosslessAgree) {
  const Image lossless = LoadImageFile(DataFile("jp2/test-card-lossless.jp2"));
  const Image tiled = LoadImageFile(DataFile("jp2/test-card-lossy-tiled.jp2"));
  EXPECT_EQ(lossless.Width(), 640);
  EXPECT_EQ(tiled.Height(), 480);
  // An exact match is not asked, only a mean difference below 4. A 640 x 480 picture has 921,600
  // colour values, so the differences may add up to at most 3,686,399. Misplaced tiles would be
  // likely to exceed that.
  long total = 0;
  for (std::size_t i = 0; i < lossless.Pixels().size(); ++i)
    total += std::abs(lossless.Pixels()[i] - tiled.Pixels()[i]);
  EXPECT_LT(total / static_cast<long>(lossless.Pixels().size()), 4);
}

TEST(Jpeg2000Reader, IsNotWritten) {
  TempDir dir;
  // Reading a format does not imply a writer for it: the extension is refused even though such
  // files load.
  EXPECT_THROW(SaveImageFile(dir / "out.jp2", MakePattern(4, 4)), Error);
}

}  // namespace
}  // namespace pictavo
