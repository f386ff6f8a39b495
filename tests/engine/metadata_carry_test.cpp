// SPDX-License-Identifier: GPL-3.0-or-later
// Metadata through processing, read back by independent tools: a photo
// carrying EXIF (orientation 6, camera, date), XMP (a rating), IPTC (a
// keyword) and an Adobe RGB profile, written by exiftool, is processed into
// every output format; exiftool and exiv2 find what each format can hold,
// the orientation composed with the processor's turn and mirror, and sizes
// that match the pixels.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "../support/temp_dir.h"
#include "engine/processor.h"
#include "engine_fixtures.h"
#include "imaging/image_file.h"

namespace pictavo {
namespace {

using testing::TempDir;

const char* const kAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";

std::string RunTool(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

bool HaveTools() {
  return std::system("command -v exiftool >/dev/null && command -v exiv2 >/dev/null") == 0 &&
         std::filesystem::exists(kAdobeRgb);
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// exiftool's values of `tags` (numbers as numbers), by tag name.
std::map<std::string, std::string> Exiftool(const std::string& file, const std::string& tags) {
  std::map<std::string, std::string> values;
  std::istringstream lines(
      RunTool("exiftool -args -n " + tags + " " + Quote(file) + " 2>/dev/null"));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t eq = line.find('=');
    if (line.size() > 1 && line[0] == '-' && eq != std::string::npos)
      values[line.substr(1, eq - 1)] = line.substr(eq + 1);
  }
  return values;
}

// A 32 x 16 photo with every kind of metadata, written by exiftool.
void WriteTaggedSource(const std::string& path) {
  SaveImageFile(path, testing::Gradient(32, 16));
  RunTool(
      "exiftool -q -q -overwrite_original -n -EXIF:Orientation=6 -EXIF:Make=Testcam "
      "-EXIF:Model=TC-1 '-EXIF:DateTimeOriginal=2024:05:06 07:08:09' -XMP-xmp:Rating=4 "
      "-IPTC:Keywords=harbour '-ICC_Profile<=" +
      std::string(kAdobeRgb) + "' " + Quote(path));
}

struct FormatCase {
  int saveFormat;
  const char* ext;
  bool exif, xmp, iptc, icc;
  bool exiv2Reads;  // exiv2 0.27 reads the format's metadata
};

const FormatCase kFormats[] = {
    {1, ".jpg", true, true, true, true, true},      {4, ".tif", true, true, true, true, true},
    {5, ".png", true, true, true, true, true},      {7, ".webp", true, true, false, true, true},
    {8, ".avif", true, true, false, true, false},   {9, ".jxl", true, true, false, true, false},
    {2, ".gif", false, false, false, false, false}, {3, ".bmp", false, false, false, false, false},
    {6, ".pcx", false, false, false, false, false},
};

class MetadataCarryTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MetadataCarryTest, WhatTheFormatHoldsArrivesUpdated) {
  if (!HaveTools()) GTEST_SKIP() << "exiftool, exiv2 or colord's profiles are not installed";
  const FormatCase& f = GetParam();
  TempDir dir;
  WriteTaggedSource(dir.File("photo.jpg"));
  // The source is what the table says it is.
  auto source =
      Exiftool(dir.File("photo.jpg"), "-EXIF:Orientation -ICC_Profile:ProfileDescription");
  ASSERT_EQ(source["Orientation"], "6");
  ASSERT_NE(source["ProfileDescription"].find("Adobe RGB (1998)"), std::string::npos);

  // A quarter turn, then a mirror: orientation 6 becomes 8 and the sizes swap.
  TProcessor processor;
  processor.SetRotate(90);
  processor.SetFlip(true, false);
  processor.SaveFormat = f.saveFormat;
  processor.OutFolder = "<SrcFolder>out";
  processor.ProcessFile(dir.File("photo.jpg"));
  ASSERT_TRUE(processor.Errors.empty()) << processor.Errors.front();
  const std::string out = dir.File(std::string("out/photo") + f.ext);
  const Image picture = LoadImageFile(out);
  EXPECT_EQ(picture.Width(), 16);
  EXPECT_EQ(picture.Height(), 32);

  auto tags = Exiftool(out,
                       "-EXIF:Orientation -EXIF:Make -EXIF:DateTimeOriginal -EXIF:Software "
                       "-EXIF:ExifImageWidth -EXIF:ExifImageHeight -EXIF:ThumbnailLength "
                       "-XMP:Rating -IPTC:Keywords -ICC_Profile:ProfileDescription");
  if (f.exif) {
    EXPECT_EQ(tags["Orientation"], "8");
    EXPECT_EQ(tags["Make"], "Testcam");
    EXPECT_EQ(tags["DateTimeOriginal"], "2024:05:06 07:08:09");
    EXPECT_EQ(tags["Software"], "Pictavo");
    EXPECT_EQ(tags["ExifImageWidth"], "16");
    EXPECT_EQ(tags["ExifImageHeight"], "32");
    EXPECT_EQ(tags.count("ThumbnailLength"), 0u);
  } else {
    EXPECT_EQ(tags.count("Orientation") + tags.count("Make"), 0u);
  }
  EXPECT_EQ(tags.count("Rating") ? tags["Rating"] : "", f.xmp ? "4" : "");
  EXPECT_EQ(tags.count("Keywords") ? tags["Keywords"] : "", f.iptc ? "harbour" : "");
  // exiftool does not look into a JPEG XL codestream for its profile: our
  // reader stands in (the profile's English description).
  if (f.saveFormat == 9) {
    ImageFileInfo info;
    LoadImageFile(out, &info);
    EXPECT_EQ(info.metadata.icc, testing::ReadFile(kAdobeRgb));
  } else {
    EXPECT_EQ(tags.count("ProfileDescription") ? tags["ProfileDescription"] : "",
              f.icc ? source["ProfileDescription"] : "");
  }
  if (f.exiv2Reads) {
    EXPECT_EQ(RunTool("exiv2 -q -g Exif.Image.Orientation -Pv " + Quote(out) + " 2>/dev/null"),
              "8\n");
    EXPECT_EQ(RunTool("exiv2 -q -g Exif.Photo.PixelXDimension -Pv " + Quote(out) + " 2>/dev/null"),
              "16\n");
  }
}

std::string FormatName(const ::testing::TestParamInfo<FormatCase>& info) {
  return info.param.ext + 1;
}

INSTANTIATE_TEST_SUITE_P(Formats, MetadataCarryTest, ::testing::ValuesIn(kFormats), FormatName);

TEST(MetadataCarry, KeepExifFalseDropsOnlyTheExif) {
  if (!HaveTools()) GTEST_SKIP() << "exiftool, exiv2 or colord's profiles are not installed";
  TempDir dir;
  WriteTaggedSource(dir.File("photo.jpg"));
  TProcessor processor;
  processor.SetRotate(180);  // not lossless: the output is in another folder, renamed
  processor.Rename = true;
  processor.RenFilename = "/F-out";
  processor.JPEGSettings.SetBool("KeepEXIF", false);
  processor.ProcessFile(dir.File("photo.jpg"));
  ASSERT_TRUE(processor.Errors.empty()) << processor.Errors.front();
  auto tags = Exiftool(dir.File("photo-out.jpg"),
                       "-EXIF:Orientation -EXIF:Make -XMP:Rating -ICC_Profile:ProfileDescription");
  EXPECT_EQ(tags.count("Orientation") + tags.count("Make"), 0u);
  EXPECT_EQ(tags["Rating"], "4");
  EXPECT_NE(tags["ProfileDescription"].find("Adobe RGB (1998)"), std::string::npos);
}

// The lossless path rewrites the EXIF block in place of copying it.
TEST(MetadataCarry, LosslessMirrorComposesTheOrientation) {
  if (!HaveTools()) GTEST_SKIP() << "exiftool, exiv2 or colord's profiles are not installed";
  TempDir dir;
  std::filesystem::copy_file(
      std::string(PICTAVO_TESTDATA) + "/imaging/jpeg/hopper_orientation_6.jpg", dir.File("h.jpg"));
  TProcessor processor;
  processor.SetFlip(true, false);
  processor.ProcessFile(dir.File("h.jpg"));
  ASSERT_TRUE(processor.Errors.empty()) << processor.Errors.front();
  auto tags = Exiftool(dir.File("h.jpg"), "-EXIF:Orientation -EXIF:Software");
  EXPECT_EQ(tags["Orientation"], "8");
  EXPECT_EQ(tags["Software"], "Pictavo");
}

double MeanDifference(const Image& a, const Image& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.Pixels().size(); ++i)
    sum += std::abs(a.Pixels()[i] - b.Pixels()[i]);
  return sum / static_cast<double>(a.Pixels().size());
}

// A phone's HEIC photo (the picture coded on its side with irot turning it
// upright, EXIF orientation 6, camera data, dates, an Adobe RGB profile, an
// XMP rating; see tests/data/imaging/generators/phone_heic.py) dropped on a
// Resize box comes out as an upright JPEG carrying all of it, with an
// orientation tag that no longer turns it.
TEST(MetadataCarry, PhoneHeicThroughResizeBecomesAnUprightJpegWithItsMetadata) {
  if (!HaveTools()) GTEST_SKIP() << "exiftool, exiv2 or colord's profiles are not installed";
  TempDir dir;
  const std::string data = std::string(PICTAVO_TESTDATA) + "/imaging/";
  std::filesystem::copy_file(data + "heif/phone_style.heic", dir.File("IMG_0001.heic"));
  TProcessor processor;
  processor.SetResize(320, 320, true, false);
  processor.SaveFormat = 1;
  processor.OutFolder = "<SrcFolder>out";
  processor.ProcessFile(dir.File("IMG_0001.heic"));
  ASSERT_TRUE(processor.Errors.empty()) << processor.Errors.front();
  const std::string out = dir.File("out/IMG_0001.jpg");
  const Image picture = LoadImageFile(out);
  EXPECT_EQ(picture.Width(), 214);
  EXPECT_EQ(picture.Height(), 320);

  // The same photo from its JPEG, turned as its tag says and resized alike:
  // a picture turned or mirrored the wrong way would lie far from it.
  std::filesystem::copy_file(data + "jpeg/bug143608-comment.jpg", dir.File("camera.jpg"));
  TProcessor turned;
  turned.SetRotate(90);
  turned.SetResize(320, 320, true, false);
  turned.OutFolder = "<SrcFolder>out";
  turned.ProcessFile(dir.File("camera.jpg"));
  ASSERT_TRUE(turned.Errors.empty()) << turned.Errors.front();
  const Image reference = LoadImageFile(dir.File("out/camera.jpg"));
  ASSERT_EQ(reference.Width(), 214);
  EXPECT_LT(MeanDifference(picture, reference), 8.0);

  const std::string tags =
      "-EXIF:Orientation -EXIF:Make -EXIF:Model -EXIF:DateTimeOriginal -EXIF:CreateDate "
      "-EXIF:ExifImageWidth -EXIF:ExifImageHeight -EXIF:Software -XMP:Rating "
      "-ICC_Profile:ProfileDescription";
  auto camera = Exiftool(data + "jpeg/bug143608-comment.jpg", tags);
  auto written = Exiftool(out, tags);
  EXPECT_EQ(written["Orientation"], "1");
  EXPECT_EQ(written["Make"], "Panasonic");
  EXPECT_EQ(written["Model"], camera["Model"]);
  EXPECT_FALSE(camera["DateTimeOriginal"].empty());
  EXPECT_EQ(written["DateTimeOriginal"], camera["DateTimeOriginal"]);
  EXPECT_EQ(written["CreateDate"], camera["CreateDate"]);
  EXPECT_EQ(written["ExifImageWidth"], "214");
  EXPECT_EQ(written["ExifImageHeight"], "320");
  EXPECT_EQ(written["Software"], "Pictavo");
  EXPECT_EQ(written["Rating"], "4");
  EXPECT_NE(written["ProfileDescription"].find("Adobe RGB (1998)"), std::string::npos);
  EXPECT_EQ(RunTool("exiv2 -q -g Exif.Image.Orientation -Pv " + Quote(out) + " 2>/dev/null"),
            "1\n");
}

// Broken or oversized metadata costs only itself: a broken EXIF block
// silently, an XMP packet too large for a JPEG with its error line.
TEST(MetadataCarry, BrokenExifIsDroppedSilentlyAndAHugeXmpWithItsLine) {
  if (!HaveTools()) GTEST_SKIP() << "exiftool, exiv2 or colord's profiles are not installed";
  TempDir dir;
  std::filesystem::copy_file(std::string(PICTAVO_TESTDATA) + "/imaging/malformed/invalid-exif.jpg",
                             dir.File("broken.jpg"));
  SaveImageFile(dir.File("huge.png"), testing::Gradient(8, 8));
  RunTool("exiftool -q -q -overwrite_original '-XMP-dc:Description=" + std::string(100000, 'x') +
          "' " + Quote(dir.File("huge.png")));
  ASSERT_GT(Exiftool(dir.File("huge.png"), "-XMP:Description")["Description"].size(), 99999u);
  TProcessor processor;
  processor.SaveFormat = 1;
  processor.OutFolder = "<SrcFolder>out";
  processor.ProcessFile(dir.File("broken.jpg"));
  processor.ProcessFile(dir.File("huge.png"));
  ASSERT_EQ(processor.Errors.size(), 1u);
  EXPECT_EQ(processor.Errors[0].rfind("Processing huge.png : XMP dropped: its ", 0), 0u)
      << processor.Errors[0];
  EXPECT_TRUE(processor.Errors[0].ends_with(
      " bytes do not fit in a JPEG segment (the picture is written without it)"))
      << processor.Errors[0];
  EXPECT_EQ(LoadImageFile(dir.File("out/broken.jpg")).Width(), 200);
  EXPECT_EQ(RunTool("exiftool -s3 -ExifByteOrder " + Quote(dir.File("out/broken.jpg"))), "");
  EXPECT_EQ(LoadImageFile(dir.File("out/huge.jpg")).Width(), 8);
}

// What lcms2's own transform makes of a colour, Adobe RGB to sRGB.
std::array<uint8_t, 3> LcmsToSrgb(std::array<uint8_t, 3> rgb) {
  cmsHPROFILE adobe = cmsOpenProfileFromFile(kAdobeRgb, "r");
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM t = cmsCreateTransform(adobe, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
  std::array<uint8_t, 3> out{};
  cmsDoTransform(t, rgb.data(), out.data(), 1);
  cmsDeleteTransform(t);
  cmsCloseProfile(srgb);
  cmsCloseProfile(adobe);
  return out;
}

// A format without a profile gets sRGB pixels; one with a profile keeps the
// pixels and the profile; a profile lcms2 refuses is said in the error line
// and the picture is written all the same.
TEST(MetadataCarry, ColoursBecomeSrgbWhereNoProfileTravels) {
  if (!HaveTools()) GTEST_SKIP() << "exiftool, exiv2 or colord's profiles are not installed";
  TempDir dir;
  // Four colours: the GIF palette holds them exactly.
  Image image(4, 1);
  const std::array<uint8_t, 3> colours[] = {
      {0, 200, 0}, {200, 30, 40}, {20, 40, 220}, {90, 90, 90}};
  for (int x = 0; x < 4; ++x) {
    image.Pixel(x, 0)[0] = colours[x][2];
    image.Pixel(x, 0)[1] = colours[x][1];
    image.Pixel(x, 0)[2] = colours[x][0];
  }
  SaveImageFile(dir.File("wide.png"), image);
  RunTool("exiftool -q -q -overwrite_original '-ICC_Profile<=" + std::string(kAdobeRgb) + "' " +
          Quote(dir.File("wide.png")));
  for (const int format : {2, 3, 5}) {
    TProcessor processor;
    processor.SaveFormat = format;
    processor.OutFolder = "<SrcFolder>out";
    processor.ProcessFile(dir.File("wide.png"));
    ASSERT_TRUE(processor.Errors.empty()) << processor.Errors.front();
  }
  const Image gif = LoadImageFile(dir.File("out/wide.gif"));
  const Image bmp = LoadImageFile(dir.File("out/wide.bmp"));
  const Image png = LoadImageFile(dir.File("out/wide.png"));
  for (int x = 0; x < 4; ++x) {
    const auto expected = LcmsToSrgb(colours[x]);
    for (const Image* out : {&gif, &bmp}) {
      EXPECT_EQ(out->Pixel(x, 0)[2], expected[0]) << x;
      EXPECT_EQ(out->Pixel(x, 0)[1], expected[1]) << x;
      EXPECT_EQ(out->Pixel(x, 0)[0], expected[2]) << x;
    }
    // The PNG keeps the profile, so its pixels stay as they were.
    EXPECT_EQ(png.Pixel(x, 0)[2], colours[x][0]) << x;
  }

  // A profile cut short: lcms2 refuses it.
  std::string icc = testing::ReadFile(kAdobeRgb);
  icc.resize(200);
  testing::WriteFile(dir.File("broken.icc"), icc);
  RunTool("exiftool -q -q -overwrite_original '-ICC_Profile<=" + dir.File("broken.icc") + "' " +
          Quote(dir.File("wide.png")));
  TProcessor processor;
  processor.SaveFormat = 3;
  processor.OutFolder = "<SrcFolder>refused";
  processor.ProcessFile(dir.File("wide.png"));
  ASSERT_EQ(processor.Errors.size(), 1u);
  EXPECT_EQ(processor.Errors[0].rfind("Processing wide.png : Colour profile refused: ", 0), 0u)
      << processor.Errors[0];
  EXPECT_EQ(LoadImageFile(dir.File("refused/wide.bmp")), image);
}

// A format that holds a profile does not carry one lcms2 refuses: the
// picture is written without it, its pixels as they are, and the error line
// says so.
TEST(MetadataCarry, ARefusedProfileIsLeftOutAndSaid) {
  if (!HaveTools()) GTEST_SKIP() << "exiftool, exiv2 or colord's profiles are not installed";
  TempDir dir;
  const Image image = testing::Gradient(8, 4);
  SaveImageFile(dir.File("cut.png"), image);
  std::string icc = testing::ReadFile(kAdobeRgb);
  icc.resize(200);
  testing::WriteFile(dir.File("broken.icc"), icc);
  RunTool("exiftool -q -q -overwrite_original '-ICC_Profile<=" + dir.File("broken.icc") + "' " +
          Quote(dir.File("cut.png")));
  ImageFileInfo source;
  LoadImageFile(dir.File("cut.png"), &source);
  ASSERT_EQ(source.metadata.icc, icc);
  for (const auto& [format, ext] :
       {std::pair{1, ".jpg"}, {4, ".tif"}, {5, ".png"}, {7, ".webp"}, {8, ".avif"}, {9, ".jxl"}}) {
    TProcessor processor;
    processor.SaveFormat = format;
    processor.OutFolder = "<SrcFolder>out";
    processor.ProcessFile(dir.File("cut.png"));
    ASSERT_EQ(processor.Errors.size(), 1u) << ext;
    EXPECT_EQ(processor.Errors[0],
              "Processing cut.png : Colour profile refused: the colour profile is damaged (the "
              "picture is written without it)");
    ImageFileInfo written;
    const Image back = LoadImageFile(dir.File(std::string("out/cut") + ext), &written);
    EXPECT_EQ(back.Width(), 8) << ext;
    EXPECT_TRUE(written.metadata.icc.empty()) << ext;
    if (format == 5 || format == 4) {
      EXPECT_EQ(back, image) << ext;
    }
  }
}

}  // namespace
}  // namespace pictavo
