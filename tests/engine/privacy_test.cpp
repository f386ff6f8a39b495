// SPDX-License-Identifier: GPL-3.0-or-later
// [General] "StripGPS" and "StripMetadata": a photo carrying a GPS position
// in its EXIF and XMP, a camera, a date taken, orientation 6, a title, a
// keyword and an sRGB profile is processed into JPEG, PNG and WebP; what
// each output keeps is read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/temp_dir.h"
#include "engine/processor.h"
#include "imaging/image_file.h"
#include "imaging/metadata.h"
#include "platform/ini_file.h"

namespace pictavo {
namespace {

using testing::TempDir;

const std::string kCamera = std::string(PICTAVO_TESTDATA) + "/imaging/jpeg/camera_gps.jpg";

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Kept {
  bool gps, camera, xmp, iptc, icc;
  int orientation;
};

Kept KeptIn(const std::string& path) {
  ImageFileInfo info;
  ProbeImageFile(path, &info);
  const PictureMetadata& m = info.metadata;
  return Kept{HasGps(m),      m.exif.find("Camera X") != std::string::npos,
              !m.xmp.empty(), !m.iptc.empty(),
              !m.icc.empty(), ExifOrientation(m.exif)};
}

struct PrivacyCase {
  const char* name;
  bool stripGps, stripMetadata;
  Kept jpeg;  // what a JPEG output keeps
};

class Privacy : public ::testing::TestWithParam<PrivacyCase> {};

// Processes the photo as `p` says into `format` (the OutFormats row), each
// time into a folder of its own (a run never replaces another's output),
// and returns the output's path.
std::string Process(TProcessor p, const TempDir& dir, int format, const char* ext) {
  static int runs = 0;
  const std::string out = "out" + std::to_string(++runs);
  std::filesystem::copy_file(kCamera, dir.File("photo.jpg"),
                             std::filesystem::copy_options::overwrite_existing);
  p.SaveFormat = format;
  p.OutFolder = "<SrcFolder>" + out;
  p.AskOverwrite = false;
  p.ProcessFile(dir.File("photo.jpg"));
  EXPECT_TRUE(p.Errors.empty()) << p.Errors.front();
  return dir.File(out + "/photo" + ext);
}

TEST_P(Privacy, KeepsOnlyWhatTheSwitchesAllow) {
  const PrivacyCase& c = GetParam();
  TempDir dir;
  TProcessor p;
  p.SetResize(64, 64, true, false);
  p.StripGPS = c.stripGps;
  p.StripMetadata = c.stripMetadata;
  const std::string jpeg = Process(p, dir, 1, ".jpg");
  const Kept kept = KeptIn(jpeg);
  EXPECT_EQ(kept.gps, c.jpeg.gps);
  EXPECT_EQ(kept.camera, c.jpeg.camera);
  EXPECT_EQ(kept.xmp, c.jpeg.xmp);
  EXPECT_EQ(kept.iptc, c.jpeg.iptc);
  EXPECT_EQ(kept.icc, c.jpeg.icc);
  EXPECT_EQ(kept.orientation, c.jpeg.orientation);
  // The formats written through exiv2 and through their own library alike.
  for (const auto& [format, ext] : {std::pair{5, ".png"}, std::pair{7, ".webp"}}) {
    const Kept other = KeptIn(Process(p, dir, format, ext));
    EXPECT_EQ(other.gps, c.jpeg.gps) << ext;
    EXPECT_EQ(other.camera, c.jpeg.camera) << ext;
    EXPECT_EQ(other.orientation, c.jpeg.orientation) << ext;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, Privacy,
    ::testing::Values(PrivacyCase{"Neither", false, false, {true, true, true, true, true, 6}},
                      PrivacyCase{"StripGPS", true, false, {false, true, true, true, true, 6}},
                      PrivacyCase{
                          "StripMetadata", false, true, {false, false, false, false, true, 6}},
                      PrivacyCase{"Both", true, true, {false, false, false, false, true, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Privacy, AbsentKeysGiveTodaysFileByteForByte) {
  TempDir dir;
  const std::string file = dir.File("box.dat");
  TProcessor p;
  p.SetResize(64, 64, true, false);
  p.SaveToFile(file);
  const std::string stored = Bytes(file);
  EXPECT_EQ(stored.find("Strip"), std::string::npos);
  TProcessor loaded;
  loaded.LoadFromFile(file);
  EXPECT_FALSE(loaded.StripGPS);
  EXPECT_FALSE(loaded.StripMetadata);
  const std::string before = Bytes(Process(loaded, dir, 1, ".jpg"));
  // Written as False they mean the same.
  IniFile ini(file);
  ini.WriteString("General", "StripGPS", "0");
  ini.WriteString("General", "StripMetadata", "0");
  ini.UpdateFile();
  TProcessor explicitOff;
  explicitOff.LoadFromFile(file);
  EXPECT_EQ(Bytes(Process(explicitOff, dir, 1, ".jpg")), before);
  // True is stored and read back; False again stays stored.
  explicitOff.StripGPS = true;
  explicitOff.SaveToFile(file);
  TProcessor on;
  on.LoadFromFile(file);
  EXPECT_TRUE(on.StripGPS);
  EXPECT_FALSE(on.StripMetadata);
}

TEST(Privacy, ARotationThatCouldBeLosslessStillLeavesTheGpsOut) {
  TempDir dir;
  TProcessor p;
  p.SetRotate(90);
  const std::string kept = Process(p, dir, 1, ".jpg");
  EXPECT_TRUE(KeptIn(kept).gps);
  p.StripGPS = true;
  EXPECT_FALSE(KeptIn(Process(p, dir, 1, ".jpg")).gps);
}

TEST(Privacy, HasGpsSeesEitherBlock) {
  ImageFileInfo info;
  ProbeImageFile(kCamera, &info);
  PictureMetadata exifOnly = info.metadata, xmpOnly = info.metadata;
  exifOnly.xmp.clear();
  xmpOnly.exif.clear();
  EXPECT_TRUE(HasGps(exifOnly));
  EXPECT_TRUE(HasGps(xmpOnly));
  EXPECT_FALSE(HasGps(WithoutGps(exifOnly)));
  EXPECT_FALSE(HasGps(WithoutGps(xmpOnly)));
  // Blocks without GPS stay as they were.
  const PictureMetadata none = WithoutGps(info.metadata);
  EXPECT_EQ(WithoutGps(none), none);
  EXPECT_EQ(none.iptc, info.metadata.iptc);
  EXPECT_NE(none.xmp.find("Tower"), std::string::npos);
}

}  // namespace
}  // namespace pictavo
