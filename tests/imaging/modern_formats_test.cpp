// SPDX-License-Identifier: GPL-3.0-or-later
// WebP, HEIF/HEIC, AVIF and JPEG XL: real files made by the formats' own
// tools, decoded as those tools' decoders decode them, and round trips
// through our writers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "codecs_test_util.h"
#include "imaging/codecs.h"
#include "imaging/image_file.h"
#include "imaging/metadata.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using namespace codecs_test;

struct RealFile {
  const char* file;
  std::string_view format;
  int width, height;
  bool alpha;
  int orientation;  // of the EXIF read; 0 none
  // The format's own decoder to PNG ("%s" the input, then the output), and
  // how far our pixels may lie from its: AV1 decoders convert YUV to RGB
  // with their own rounding.
  const char* reference;
  int tolerance;
};

const RealFile kRealFiles[] = {
    {"webp/cwebp_photo_exif.webp", "webp", 640, 428, false, 6, "dwebp -quiet %s -o %s", 0},
    {"webp/cwebp_alpha_lossless.webp", "webp", 32, 32, true, 0, "dwebp -quiet %s -o %s", 0},
    // libheif applies the file's own rotation: a carried EXIF tag would turn it again.
    {"heif/heif-enc_photo.heic", "heif", 640, 428, false, 1, "heif-convert %s %s", 0},
    // A phone's layout: the coded picture lies on its side, irot turns it upright.
    {"heif/phone_style.heic", "heif", 428, 640, false, 1, "heif-convert %s %s", 0},
    {"avif/avifenc_photo.avif", "avif", 640, 428, false, 1, "avifdec %s %s", 24},
    {"avif/avifenc_alpha.avif", "avif", 32, 32, true, 0, "avifdec %s %s", 24},
    {"avif/heif-enc_alpha.avif", "avif", 32, 32, true, 0, "avifdec %s %s", 24},
    // A 64 x 48 picture cropped (clap, off centre) to 48 x 40, turned (irot) and mirrored
    // (imir): avifdec ignores these, heif-convert applies them as we do.
    {"avif/avifenc_turned.avif", "avif", 40, 48, false, 1, "heif-convert %s %s", 24},
    {"avif/avifenc_grid.avif", "avif", 160, 128, false, 1, "avifdec %s %s", 24},
    {"jxl/cjxl_photo_lossy.jxl", "jxl", 640, 428, false, 0, "djxl %s %s", 1},
    {"jxl/cjxl_photo_recompressed.jxl", "jxl", 640, 428, false, 1, "djxl %s %s", 0},
    {"jxl/cjxl_alpha.jxl", "jxl", 32, 32, true, 0, "djxl %s %s", 1},
    // The codestream's orientation (6) turns the 64 x 43 picture as libjxl decodes it.
    {"jxl/cjxl_turned.jxl", "jxl", 43, 64, false, 0, "djxl %s %s", 0},
    // A broken EXIF block costs only itself: the picture reads without it.
    {"webp/webpmux_broken_exif.webp", "webp", 64, 48, false, 0, "dwebp -quiet %s -o %s", 0},
    {"heif/heif-enc_broken_exif.heic", "heif", 200, 200, false, 0, "heif-convert %s %s", 0},
    {"avif/avifenc_broken_exif.avif", "avif", 64, 48, false, 0, "avifdec %s %s", 24},
    // An Exif item too short for its header, which avifdec refuses outright.
    {"avif/avifenc_short_exif.avif", "avif", 64, 48, false, 0, "heif-convert %s %s", 24},
    {"jxl/cjxl_broken_exif.jxl", "jxl", 64, 48, false, 0, "djxl %s %s", 1},
};

class RealModernFileTest : public ::testing::TestWithParam<RealFile> {};

TEST_P(RealModernFileTest, ReadsWithAlphaAndExif) {
  const RealFile& f = GetParam();
  ImageFileInfo info;
  const Image image = LoadImageFile(DataFile(f.file), &info);
  EXPECT_EQ(info.format, f.format);
  EXPECT_EQ(image.Width(), f.width);
  EXPECT_EQ(image.Height(), f.height);
  EXPECT_EQ(image.HasAlpha(), f.alpha);
  EXPECT_EQ(ExifOrientation(info.metadata.exif), f.orientation);
  if (f.orientation) {
    // The photo's camera data came along.
    EXPECT_NE(info.metadata.exif.find("Panasonic"), std::string::npos);
  }
}

TEST_P(RealModernFileTest, PixelsAreTheOwnDecodersPixels) {
  const RealFile& f = GetParam();
  const std::string tool = std::string(f.reference).substr(0, std::string(f.reference).find(' '));
  if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  TempDir dir;
  const std::string png = dir / "reference.png";
  char command[512];
  std::snprintf(command, sizeof command, f.reference, DataFile(f.file).c_str(), png.c_str());
  RunTool(std::string(command) + " >/dev/null 2>&1");
  const Image reference = LoadImageFile(png);
  const Image image = LoadImageFile(DataFile(f.file));
  ASSERT_EQ(image.Width(), reference.Width());
  ASSERT_EQ(image.Height(), reference.Height());
  EXPECT_LE(MaxDifference(image, reference), f.tolerance);
  if (f.alpha && reference.HasAlpha()) {
    EXPECT_EQ(image.Alpha(), reference.Alpha());
  }
}

std::string FileCaseName(const ::testing::TestParamInfo<RealFile>& info) {
  std::string name = info.param.file;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, RealModernFileTest, ::testing::ValuesIn(kRealFiles), FileCaseName);

TEST(RealModernFiles, EveryFileOfTheFoldersIsInTheTable) {
  for (const char* folder : {"webp", "heif", "avif", "jxl"})
    for (const auto& entry : std::filesystem::directory_iterator(DataFile(folder))) {
      const std::string name = std::string(folder) + "/" + entry.path().filename().string();
      if (entry.path().extension() == ".md") continue;
      bool listed = false;
      for (const RealFile& f : kRealFiles) listed |= name == f.file;
      EXPECT_TRUE(listed) << name;
    }
}

double MeanDifference(const Image& a, const Image& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.Pixels().size(); ++i)
    sum += std::abs(a.Pixels()[i] - b.Pixels()[i]);
  return sum / static_cast<double>(a.Pixels().size());
}

// Lossless settings give the pixels back exactly, alpha included; lossy ones
// come close on a smooth picture.
TEST(ModernFormatWriters, RoundTrips) {
  TempDir dir;
  const struct {
    const char* ext;
    WriterParams params;
    bool smooth;
    int tolerance;
  } rows[] = {
      {".webp",
       [] {
         WriterParams p;
         p.webpLossless = true;
         return p;
       }(),
       false, 0},
      {".webp", WriterParams{}, true, 5},
      {".jxl",
       [] {
         WriterParams p;
         p.jxlDistance = 0;
         return p;
       }(),
       false, 0},
      {".jxl", WriterParams{}, true, 5},
      {".avif",
       [] {
         WriterParams p;
         p.avifQuality = 90;
         p.avifSpeed = 9;
         return p;
       }(),
       true, 5},
  };
  for (const auto& row : rows)
    for (const bool alpha : {false, true}) {
      // Lossy coders may change the colour under transparent pixels.
      if (row.smooth && alpha) continue;
      const Image image = row.smooth ? MakeSmooth(24, 16) : MakePattern(24, 16, alpha);
      const std::string path = dir / (std::string("out") + row.ext);
      SaveImageFile(path, image, row.params);
      ImageFileInfo info;
      const Image back = LoadImageFile(path, &info);
      EXPECT_EQ(info.format, CodecForExtension(row.ext, ExtensionUse::Write)->name);
      ASSERT_EQ(back.Width(), 24) << row.ext;
      ASSERT_EQ(back.Height(), 16) << row.ext;
      // Lossless: every byte; lossy: the mean difference of a component.
      if (row.smooth) {
        EXPECT_LE(MeanDifference(back, image), row.tolerance) << row.ext;
      } else {
        EXPECT_EQ(MaxDifference(back, image), 0) << row.ext << " alpha " << alpha;
      }
      EXPECT_EQ(back.HasAlpha(), alpha) << row.ext;
      if (alpha && row.tolerance == 0) {
        EXPECT_EQ(back.Alpha(), image.Alpha()) << row.ext;
      }
    }
}

TEST(ModernFormatWriters, HeicIsReadOnly) {
  TempDir dir;
  EXPECT_THROW(SaveImageFile(dir / "out.heic", MakePattern(4, 2)), Error);
  EXPECT_EQ(CodecForExtension(".heic", ExtensionUse::Process)->name, std::string_view("heif"));
}

TEST(ModernFormatWriters, WebpRefusesWhatItCannotHoldWithAClearMessage) {
  TempDir dir;
  try {
    SaveImageFile(dir / "wide.webp", Image(16384, 1));
    ADD_FAILURE() << "written";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("16383"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(dir.Files().empty());
}

}  // namespace
}  // namespace pictavo
