// SPDX-License-Identifier: GPL-3.0-or-later
// Every real JPEG, PNG, TIFF and JPEG 2000 file of the test corpus is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "codecs_test_util.h"
#include "imaging/image_file.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using namespace codecs_test;

// 12-bit samples are beyond the 8-bit libjpeg: a clean error is right.
bool Unreadable(const std::string& name) { return name == "testorig12.jpg"; }

TEST(RealFiles, EveryPictureIsRead) {
  const struct {
    const char* folder;
    std::string_view format;
  } folders[] = {{"jpeg", "jpeg"}, {"png", "png"}, {"tiff", "tiff"}, {"jp2", "jpeg2000"}};
  int read = 0;
  for (const auto& folder : folders) {
    for (const auto& entry : std::filesystem::directory_iterator(DataFile(folder.folder))) {
      const std::string name = entry.path().filename().string();
      if (Unreadable(name)) continue;
      ImageFileInfo info;
      try {
        const Image image = LoadImageFile(entry.path().string(), &info);
        EXPECT_FALSE(image.Empty()) << name;
        EXPECT_EQ(info.format, folder.format) << name;
        ++read;
      } catch (const Error& e) {
        ADD_FAILURE() << name << ": " << e.what();
      }
    }
  }
  EXPECT_EQ(read, 94);  // every file of the four folders but one
}

}  // namespace
}  // namespace pictavo
