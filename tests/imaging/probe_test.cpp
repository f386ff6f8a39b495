// SPDX-License-Identifier: GPL-3.0-or-later
// Header probes: they tell what the reader would give without decoding.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "codecs_test_util.h"
#include "imaging/image_file.h"
#include "platform/error.h"
#include "platform/memory_budget.h"

namespace pictavo {
namespace {

using namespace codecs_test;

// Every test file that the reader reads: the probe agrees on the size, the
// alpha plane and the facts of ImageFileInfo.
TEST(Probe, AgreesWithTheReaderOnEveryTestFile) {
  int compared = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFile(""))) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    ImageFileInfo read;
    Image image;
    try {
      image = LoadImageFile(path, &read);
    } catch (const Error&) {
      continue;
    }
    ImageFileInfo probed;
    try {
      const PictureHeader header = ProbeImageFile(path, &probed);
      EXPECT_EQ(header.width, image.Width()) << path;
      EXPECT_EQ(header.height, image.Height()) << path;
      EXPECT_EQ(header.alpha, image.HasAlpha()) << path;
    } catch (const Error& e) {
      ADD_FAILURE() << path << ": " << e.what();
      continue;
    }
    EXPECT_EQ(probed.format, read.format) << path;
    EXPECT_EQ(probed.tiffCompression, read.tiffCompression) << path;
    EXPECT_EQ(probed.metadata.exif, read.metadata.exif) << path;
    EXPECT_EQ(probed.metadata.xmp, read.metadata.xmp) << path;
    EXPECT_EQ(probed.metadata.iptc, read.metadata.iptc) << path;
    EXPECT_EQ(probed.metadata.icc, read.metadata.icc) << path;
    ASSERT_EQ(probed.markers.size(), read.markers.size()) << path;
    for (std::size_t i = 0; i < read.markers.size(); ++i) {
      EXPECT_EQ(probed.markers[i].code, read.markers[i].code) << path;
      EXPECT_EQ(probed.markers[i].data, read.markers[i].data) << path;
    }
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

// A picture that the memory budget cannot hold is still described: the
// probe allocates no picture and takes nothing from the budget.
TEST(Probe, DecodesNoPixels) {
  TempDir dir;
  Image big(1000, 1000);
  big.Fill(0x336699);
  const uint64_t limit = MemoryBudget::Limit();
  for (const char* ext : {".jpg", ".png", ".tif", ".gif", ".bmp", ".pcx"}) {
    const std::string path = dir.File(std::string("big") + ext);
    SaveImageFile(path, big);
    MemoryBudget::SetLimit(1 << 20);
    {
      const MemoryBudget::FileScope file;
      EXPECT_THROW(LoadImageFile(path), Error) << ext;
      const PictureHeader header = ProbeImageFile(path);
      EXPECT_EQ(header.width, 1000) << ext;
      EXPECT_EQ(header.height, 1000) << ext;
      EXPECT_FALSE(header.alpha) << ext;
      EXPECT_EQ(MemoryBudget::Used(), 0u) << ext;
    }
    MemoryBudget::SetLimit(limit);
  }
}

// Today's formats as other programs wrote them (a phone's turned HEIC, an
// AVIF grid, cropped and turned, alpha) are described without decoding
// either: a budget far below any of their pictures does not stop the probe.
TEST(Probe, DecodesNoPixelsOfTodaysFormats) {
  const uint64_t limit = MemoryBudget::Limit();
  for (const char* name :
       {"webp/cwebp_photo_exif.webp", "webp/cwebp_alpha_lossless.webp", "heif/phone_style.heic",
        "avif/avifenc_photo.avif", "avif/avifenc_turned.avif", "avif/avifenc_grid.avif",
        "avif/avifenc_alpha.avif", "jxl/cjxl_photo_recompressed.jxl", "jxl/cjxl_alpha.jxl"}) {
    const std::string path = DataFile(name);
    const Image image = LoadImageFile(path);
    MemoryBudget::SetLimit(1024);
    {
      const MemoryBudget::FileScope file;
      EXPECT_THROW(LoadImageFile(path), Error) << name;
      const PictureHeader header = ProbeImageFile(path);
      EXPECT_EQ(header.width, image.Width()) << name;
      EXPECT_EQ(header.height, image.Height()) << name;
      EXPECT_EQ(header.alpha, image.HasAlpha()) << name;
      EXPECT_EQ(MemoryBudget::Used(), 0u) << name;
    }
    MemoryBudget::SetLimit(limit);
  }
}

// The reader's choice and its refusals before decoding are the probe's.
TEST(Probe, RefusesWhatTheReaderRefusesUpFront) {
  TempDir dir;
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"notes.png", "no picture", "Unknown Image File!"},
      {"empty.gif", "", "Unknown Image File!"},
      {"short.png", std::string("\x89PNG\r\n\x1A\n", 8), "PNG: "},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File(c.name);
    WriteFile(path, c.bytes);
    try {
      ProbeImageFile(path);
      ADD_FAILURE() << c.name;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.name << ": " << e.what();
    }
  }
  try {
    ProbeImageFile(dir.File("missing.png"));
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
  }
}

}  // namespace
}  // namespace pictavo
