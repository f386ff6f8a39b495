// SPDX-License-Identifier: GPL-3.0-or-later
// What a file's memory budget counts for reading and writing a picture:
// the bytes a pixel measured for each library, so that files treated at
// once stay within the budget.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "codecs_test_util.h"
#include "imaging/image_file.h"
#include "imaging/picture_size.h"
#include "platform/memory_budget.h"

namespace pictavo {
namespace {

using codecs_test::DataFile;

// Reading counts the decoder's bytes a pixel: 8 for our own readers, more
// where the library holds planes of its own, most for a JPEG XL with alpha.
TEST(MemoryFootprint, ReadingCountsWhatTheDecoderHolds) {
  const struct {
    const char* file;
    uint64_t bytesPerPixel;
  } cases[] = {
      {"png/basn2c08.png", 8},          {"webp/cwebp_photo_exif.webp", 9},
      {"heif/heif-enc_photo.heic", 10}, {"avif/avifenc_photo.avif", 14},
      {"jxl/cjxl_photo_lossy.jxl", 10}, {"jxl/cjxl_alpha.jxl", 42},
  };
  for (const auto& c : cases) {
    const std::string path = DataFile(c.file);
    const MemoryBudget::FileScope file;
    const Image image = LoadImageFile(path);
    EXPECT_EQ(MemoryBudget::Used(), static_cast<uint64_t>(image.Width()) *
                                        static_cast<uint64_t>(image.Height()) * c.bytesPerPixel)
        << c.file;
  }
}

// The output's encoder is counted from the first picture read, by its
// settings.
TEST(MemoryFootprint, TheWritersFootprintCountsFromTheFirstPicture) {
  WriterParams effort9;
  effort9.jxlEffort = 9;
  WriterParams lossless;
  lossless.webpLossless = true;
  const struct {
    const char* output;
    WriterParams params;
    uint64_t bytesPerPixel;
  } cases[] = {
      {"out.png", {}, 8},         {"out.jpg", {}, 8},   {"out.webp", {}, 11},
      {"out.webp", lossless, 36}, {"out.avif", {}, 30}, {"out.jxl", {}, 105},
      {"out.jxl", effort9, 310},
  };
  for (const auto& c : cases) {
    const MemoryBudget::FileScope file;
    const WriterFootprint writing(WriteMemoryFactor(c.output, c.params));
    const Image image = LoadImageFile(DataFile("png/basn2c08.png"));
    EXPECT_EQ(MemoryBudget::Used(), static_cast<uint64_t>(image.Width()) *
                                        static_cast<uint64_t>(image.Height()) * c.bytesPerPixel)
        << c.output;
  }
}

}  // namespace
}  // namespace pictavo
