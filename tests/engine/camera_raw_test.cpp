// SPDX-License-Identifier: GPL-3.0-or-later
// Camera RAW files through a processor: a drop on a Resize box writing
// JPEG gives upright pictures of the development's colours with the
// camera's EXIF; a RAW kept in its own format, or damaged, gives the
// file's error line; a first Resize starts from a reduced picture (half
// size, or with FastDownscale the camera's preview, or for a JPEG a reduced
// DCT scale) and still gives the size and cut of the whole picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/synthetic_dng.h"
#include "../support/temp_dir.h"
#include "effects/resize_params.h"
#include "effects/resize_plan.h"
#include "engine/processor.h"
#include "engine/streamed_load.h"
#include "imaging/image_file.h"
#include "imaging/metadata.h"

namespace pictavo {
namespace {

using testing::SyntheticDng;
using testing::TempDir;

const std::string kChart = std::string(PICTAVO_TESTDATA) + "/imaging/raw/colorchart.dng";

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

double MeanDifference(const Image& a, const Image& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.Pixels().size(); ++i)
    sum += std::abs(a.Pixels()[i] - b.Pixels()[i]);
  return sum / static_cast<double>(a.Pixels().size());
}

// 64 x 48, turned a quarter clockwise by its tag: the left half as stored
// (the top after the turn) orange, the rest grey; optionally a
// plain blue preview of the stored shape.
SyntheticDng TurnedDng(int previewWidth = 0) {
  SyntheticDng dng;
  dng.width = 64;
  dng.height = 48;
  dng.orientation = 6;
  dng.asShotNeutral = {0.5, 1, 0.8};
  dng.Fill(1000, 2000, 1600);
  for (int y = 0; y < dng.height; ++y)
    for (int x = 0; x < 32; ++x) dng.Set(x, y, 1800, 1000, 400);
  if (previewWidth) {
    TempDir dir;
    Image blue(previewWidth, previewWidth * 3 / 4);
    blue.Fill(0xFF0000);
    SaveImageFile(dir.File("preview.jpg"), blue);
    dng.previewJpeg = ReadBytes(dir.File("preview.jpg"));
    dng.previewWidth = blue.Width();
    dng.previewHeight = blue.Height();
  }
  return dng;
}

TProcessor ResizeBoxToJpeg(int width, int height) {
  TProcessor processor;
  processor.SetResize(width, height, true, false);
  processor.SaveFormat = 1;
  processor.OutFolder = "<SrcFolder>out";
  processor.AskOverwrite = false;
  return processor;
}

// The chart dropped on a Resize box that writes JPEG: the size the box
// asks, the colours of the whole development resized alike (the box starts
// from the half-size development), the camera's model in the EXIF, which
// says the picture is upright.
TEST(CameraRaw, ChartOnAResizeBoxBecomesAJpegWithTheCamerasExif) {
  TempDir dir;
  std::filesystem::copy_file(kChart, dir.File("IMG_0001.DNG"));
  TProcessor processor = ResizeBoxToJpeg(320, 320);
  processor.ProcessFile(dir.File("IMG_0001.DNG"));
  ASSERT_TRUE(processor.Errors.empty()) << processor.Errors.front();
  const std::string out = dir.File("out/IMG_0001.jpg");
  ImageFileInfo info;
  const Image picture = LoadImageFile(out, &info);
  ASSERT_EQ(picture.Width(), 320);
  ASSERT_EQ(picture.Height(), 213);

  ImageView whole;
  whole.image = LoadImageFile(kChart);
  ResizeReducedPicture(whole, whole.image.Width(), whole.image.Height(),
                       processor.ImageProcs.Find("Resize")->Params);
  EXPECT_LT(MeanDifference(picture, whole.image), 3.0);

  EXPECT_EQ(ExifOrientation(info.metadata.exif), 1);
  if (std::system("command -v exiftool >/dev/null") == 0) {
    std::string model;
    if (std::FILE* pipe = popen(("exiftool -s3 -EXIF:Model '" + out + "'").c_str(), "r")) {
      char line[256] = {};
      if (std::fgets(line, sizeof line, pipe)) model = line;
      pclose(pipe);
    }
    EXPECT_EQ(model, "Canon EOS Kiss X4\n");
  }
}

TEST(CameraRaw, KeptInItsOwnFormatOrDamagedGivesTheFilesErrorLine) {
  TempDir dir;
  WriteBytes(dir.File("turned.NEF"), TurnedDng().Bytes());
  const std::string chart = ReadBytes(kChart);
  WriteBytes(dir.File("cut.dng"), chart.substr(0, 400000));
  TProcessor processor;
  processor.SetResize(16, 16, true, false);
  processor.AskOverwrite = false;
  processor.OutFolder = "<SrcFolder>out";
  processor.ProcessFile(dir.File("turned.NEF"));
  processor.SaveFormat = 1;
  processor.ProcessFile(dir.File("cut.dng"));
  processor.ProcessFile(dir.File("turned.NEF"));
  ASSERT_EQ(processor.Errors.size(), 2u);
  EXPECT_EQ(processor.Errors[0].rfind(
                "Processing turned.NEF : Cannot write pictures with the extension \".nef\": use "
                ".jpg, ",
                0),
            0u)
      << processor.Errors[0];
  EXPECT_EQ(processor.Errors[1], "Processing cut.dng : RAW: the file is damaged or cut short");
  EXPECT_TRUE(std::filesystem::exists(dir.File("out/turned.jpg")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/cut.jpg")));
}

// The turned DNG under Resize 12 x 12: upright (orange at the top) and the
// same picture as Resize of the half-size development; with FastDownscale
// and a preview twice the target the blue preview is the source, with one
// too small the mosaic still is.
TEST(CameraRaw, FirstResizeStartsFromHalfSizeOrTheCamerasPreview) {
  const struct {
    int previewWidth;
    bool fastDownscale;
    bool fromPreview;
  } rows[] = {
      {0, false, false}, {0, true, false}, {64, false, false}, {64, true, true}, {20, true, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE("preview " + std::to_string(row.previewWidth) + " fast " +
                 std::to_string(row.fastDownscale));
    TempDir dir;
    WriteBytes(dir.File("turned.dng"), TurnedDng(row.previewWidth).Bytes());
    TImageProc resize = *TProcessor().ImageProcs.Find("Resize");
    resize.Enabled = true;
    resize.Params.SetFloat(ResizeParams::Width.key, 12);
    resize.Params.SetFloat(ResizeParams::Height.key, 12);
    resize.Params.SetBool(ResizeParams::KeepRatio.key, true);
    resize.Params.SetBool(ResizeParams::FastDownscale.key, row.fastDownscale);
    ImageView view;
    ImageFileInfo info;
    ASSERT_TRUE(LoadForProcedures(dir.File("turned.dng"), &resize, view, info));
    EXPECT_EQ(info.format, "raw");
    ASSERT_EQ(view.image.Width(), 9);
    ASSERT_EQ(view.image.Height(), 12);
    const uint8_t* top = view.image.Pixel(4, 1);
    const uint8_t* bottom = view.image.Pixel(4, 10);
    if (row.fromPreview) {
      EXPECT_GT(top[0], 240);
      EXPECT_LT(top[2], 16);
      EXPECT_GT(bottom[0], 240);
      continue;
    }
    EXPECT_EQ(top[2], 241);  // orange
    EXPECT_EQ(top[0], 98);
    EXPECT_EQ(bottom[0], 186);  // grey
    ImageView half;
    half.image = LoadReducedImageFile(dir.File("turned.dng"), 24, 32);
    ASSERT_EQ(half.image.Width(), 24);
    ResizeReducedPicture(half, 48, 64, resize.Params);
    EXPECT_EQ(view.image, half.image);
  }
}

// A JPEG under a first Resize with FastDownscale starts from the smallest
// DCT scale at least twice the target; without it, from every row.
TEST(CameraRaw, FastDownscaleDecodesAJpegReduced) {
  TempDir dir;
  Image photo(160, 96);
  for (int y = 0; y < photo.Height(); ++y)
    for (int x = 0; x < photo.Width(); ++x) {
      uint8_t* p = photo.Pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 3 % 256);
      p[1] = static_cast<uint8_t>((x ^ y) * 7 % 256);
      p[2] = static_cast<uint8_t>(y * 5 % 256);
    }
  SaveImageFile(dir.File("photo.jpg"), photo);
  TImageProc resize = *TProcessor().ImageProcs.Find("Resize");
  resize.Enabled = true;
  resize.Params.SetFloat(ResizeParams::Width.key, 20);
  resize.Params.SetFloat(ResizeParams::Height.key, 20);
  resize.Params.SetBool(ResizeParams::KeepRatio.key, true);
  ImageView exact, fast, expected;
  ImageFileInfo info;
  ASSERT_TRUE(LoadForProcedures(dir.File("photo.jpg"), &resize, exact, info));
  resize.Params.SetBool(ResizeParams::FastDownscale.key, true);
  ASSERT_TRUE(LoadForProcedures(dir.File("photo.jpg"), &resize, fast, info));
  EXPECT_EQ(info.format, "jpeg");
  // 20 x 12: a quarter scale (40 x 24) is the smallest at least twice that.
  expected.image = LoadReducedImageFile(dir.File("photo.jpg"), 40, 24);
  ASSERT_EQ(expected.image.Width(), 40);
  ResizeReducedPicture(expected, 160, 96, resize.Params);
  EXPECT_EQ(fast.image, expected.image);
  ASSERT_EQ(exact.image.Width(), 20);
  ASSERT_EQ(exact.image.Height(), 12);
  EXPECT_NE(exact.image, fast.image);
}

}  // namespace
}  // namespace pictavo
