// SPDX-License-Identifier: GPL-3.0-or-later
// Broken, truncated, fuzzed and oversized JPEG, PNG, TIFF and JPEG 2000
// files: each gives an error or, where the damage is one that common
// decoders work around, a picture; none may crash, hang or allocate what
// its header claims.
#include <gtest/gtest.h>

#include <string>

#include "codecs_test_util.h"
#include "imaging/image_file.h"
#include "imaging/jpeg_transform.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using namespace codecs_test;

enum class Outcome {
  Fails,     // the reference decoders refuse it too
  TooLarge,  // refused by the pixel ceiling, before decoding
  Either,    // reference decoders warn and show what they could decode
  Reads,     // nothing wrong with the picture itself
};

struct MalformedCase {
  const char* file;
  Outcome outcome;
};

class MalformedFileTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFileTest, ErrorOrPictureNeverACrash) {
  const MalformedCase& c = GetParam();
  const std::string path = DataFile(std::string("malformed/") + c.file);
  std::string error;
  Image image;
  try {
    image = LoadImageFile(path);
  } catch (const Error& e) {
    error = e.what();
  }
  switch (c.outcome) {
    case Outcome::Fails:
      EXPECT_NE(error, "") << "read " << image.Width() << "x" << image.Height();
      break;
    case Outcome::TooLarge:
      EXPECT_EQ(error.rfind("Picture too large: ", 0), 0u) << error;
      break;
    case Outcome::Either:
      if (error.empty()) {
        EXPECT_FALSE(image.Empty());
      }
      break;
    case Outcome::Reads:
      EXPECT_EQ(error, "");
      EXPECT_FALSE(image.Empty());
      break;
  }
}

const MalformedCase kCases[] = {
    MalformedCase{"00r0_gray_l.jp2", Outcome::Either},
    MalformedCase{"00r1_graya_la.jp2", Outcome::Either},
    MalformedCase{"broken.png", Outcome::Fails},
    MalformedCase{"crash-0da013a13571cc8eb457a39fee8db18f8a3c7127.tif", Outcome::Either},
    MalformedCase{"crash-4fb027452e6988530aa5dabee76eecacb3b79f8a.j2k", Outcome::Either},
    MalformedCase{"crash-86214e58da443d2b80820cff9677a38a33dcbbca.tif", Outcome::Either},
    MalformedCase{"hm_bomb_jp2_100000x100000.jp2", Outcome::TooLarge},
    MalformedCase{"hm_bomb_jpeg_65500x65500.jpg", Outcome::TooLarge},
    MalformedCase{"hm_bomb_png_100000x100000.png", Outcome::TooLarge},
    MalformedCase{"hm_bomb_tiff_100000x100000.tif", Outcome::TooLarge},
    MalformedCase{"hm_empty.jpg", Outcome::Fails},
    MalformedCase{"hm_not_an_image.jpg", Outcome::Fails},
    MalformedCase{"hm_png_crc_ancillary_gama.png", Outcome::Either},
    MalformedCase{"hm_png_crc_critical_idat.png", Outcome::Fails},
    MalformedCase{"hm_png_data_named.jpg", Outcome::Reads},
    MalformedCase{"hm_truncated_at_60000.jp2", Outcome::Fails},
    MalformedCase{"hm_truncated_ifd_lost.tif", Outcome::Fails},
    MalformedCase{"hm_truncated_in_header.jpg", Outcome::Fails},
    MalformedCase{"hm_truncated_photo_at_100000.jpg", Outcome::Either},
    MalformedCase{"hm_truncated_strip_data.tif", Outcome::Fails},
    MalformedCase{"invalid-crc32.png", Outcome::Fails},
    MalformedCase{"invalid-exif.jpg", Outcome::Reads},
    MalformedCase{"invalid-noend.png", Outcome::Fails},
    MalformedCase{"invalid-trunc.png", Outcome::Fails},
    MalformedCase{"invalid-zlib.png", Outcome::Fails},
    MalformedCase{"invalid_header_length.jp2", Outcome::Either},
    MalformedCase{"issue205.jpg", Outcome::TooLarge},
    MalformedCase{"libpng_badadler.png", Outcome::Fails},
    MalformedCase{"libpng_badcrc.png", Outcome::Fails},
    MalformedCase{"libpng_huge_IDAT.png", Outcome::Fails},
    MalformedCase{"premature-end.jpg", Outcome::Either},
    MalformedCase{"test_ifd_loop_to_first.tif", Outcome::Either},
    MalformedCase{"test_ifd_loop_to_self.tif", Outcome::Either},
    MalformedCase{"truncated_app14.jpg", Outcome::Either},
    MalformedCase{"truncated_image.png", Outcome::Fails},
    MalformedCase{"truncated_jpeg.jpg", Outcome::Either},
    MalformedCase{"unbound_variable.jp2", Outcome::Fails},
    MalformedCase{"video-001.progressive.truncated.jpeg", Outcome::Either},
    MalformedCase{"zero_height.j2k", Outcome::Fails},
    // Today's formats: cut short, noise after a valid signature, damaged coded data.
    MalformedCase{"hm_corrupt_data.avif", Outcome::Either},
    MalformedCase{"hm_corrupt_data.heic", Outcome::Either},
    MalformedCase{"hm_noise_after_signature.heic", Outcome::Fails},
    MalformedCase{"hm_noise_after_signature.jxl", Outcome::Fails},
    MalformedCase{"hm_noise_after_signature.webp", Outcome::Fails},
    MalformedCase{"hm_truncated_at_20000.avif", Outcome::Fails},
    MalformedCase{"hm_truncated_at_20000.heic", Outcome::Fails},
    // The camera RAW chart cut short in its mosaic, and cut with its IFDs
    // mutated.
    MalformedCase{"hm_truncated_at_400000.dng", Outcome::Fails},
    MalformedCase{"hm_corrupt_header.dng", Outcome::Fails},
    MalformedCase{"hm_truncated_at_20000.jxl", Outcome::Fails},
    MalformedCase{"hm_truncated_at_3000.webp", Outcome::Fails},
};

std::string CaseName(const ::testing::TestParamInfo<MalformedCase>& info) {
  std::string name = info.param.file;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedFileTest, ::testing::ValuesIn(kCases), CaseName);

std::vector<MalformedCase> JpegCases() {
  std::vector<MalformedCase> cases;
  for (const MalformedCase& c : kCases) {
    const std::string name = c.file;
    if (name.find(".jpg") != std::string::npos || name.find(".jpeg") != std::string::npos)
      cases.push_back(c);
  }
  return cases;
}

// The lossless transform reads the JPEG files by another road.
class MalformedJpegTransformTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedJpegTransformTest, NeverCrashes) {
  TempDir dir;
  const bool ok = TransformJpegFile(DataFile(std::string("malformed/") + GetParam().file),
                                    dir / "out.jpg", JpegTransform::Rotate90);
  if (GetParam().outcome == Outcome::Fails || GetParam().outcome == Outcome::TooLarge) {
    EXPECT_FALSE(ok);
  }
  EXPECT_EQ(dir.Files().size(), ok ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedJpegTransformTest, ::testing::ValuesIn(JpegCases()),
                         CaseName);

// A truncated progressive file shows its first scans: the coarse picture
// that the Go decoder (whose decode ships beside it) also gives.
TEST(MalformedFile, TruncatedProgressiveJpegShowsItsFirstScans) {
  const Image image = LoadImageFile(DataFile("malformed/video-001.progressive.truncated.jpeg"));
  EXPECT_EQ(image.Width(), 150);
  EXPECT_EQ(image.Height(), 103);
}

}  // namespace
}  // namespace pictavo
