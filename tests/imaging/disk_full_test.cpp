// SPDX-License-Identifier: GPL-3.0-or-later
// A full disk: every writer and the lossless transform fail with the
// destination's name and the system's reason, leave the destination as it
// was and no temporary file behind.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "codecs_test_util.h"
#include "imaging/codecs.h"
#include "imaging/image_file.h"
#include "imaging/jpeg_transform.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using namespace codecs_test;

// A 64 kB file system of its own, mounted for one test.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& folder) : folder_(folder) {
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (!mounted_) reason_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount(folder_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string folder_, reason_;
  bool mounted_ = false;
};

// Noise, which no format compresses much.
Image Noise(int w, int h) {
  Image image(w, h);
  std::mt19937 random(7);
  for (uint8_t& byte : image.Pixels()) byte = static_cast<uint8_t>(random());
  return image;
}

std::string ErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

TEST(DiskFull, EveryWriterSaysSoAndKeepsTheOldFile) {
  TempDir dir;
  SmallDisk disk(dir.Path());
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system: " << disk.Reason();
  const Image picture = Noise(500, 500);
  // The lossy formats at their most faithful, so that no file fits.
  WriterParams params;
  params.webpLossless = true;
  params.avifQuality = 100;
  params.jxlDistance = 0;
  for (const Codec& codec : kCodecs) {
    if (!codec.write) continue;
    const std::string path = dir / (std::string("out") + codec.extensions[0].ext);
    WriteFile(path, "old");
    EXPECT_EQ(ErrorOf([&] { SaveImageFile(path, picture, params); }),
              "Unable to write " + path + ": No space left on device")
        << codec.name;
    EXPECT_EQ(ReadFile(path), "old") << codec.name;
    EXPECT_EQ(dir.Files().size(), 1u) << codec.name;
    std::remove(path.c_str());
  }
}

TEST(DiskFull, TheLosslessTransformSaysSoAndKeepsTheOriginal) {
  TempDir dir;
  SmallDisk disk(dir.Path());
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system: " << disk.Reason();
  // 40 kB of JPEG: its transformed copy cannot fit beside it.
  WriterParams params;
  params.jpegQuality = 90;
  SaveImageFile(dir / "a.jpg", Noise(208, 208), params);
  const std::string original = ReadFile(dir / "a.jpg");
  ASSERT_GT(original.size(), 33000u);
  EXPECT_EQ(ErrorOf([&] { TransformJpeg(dir / "a.jpg", dir / "a.jpg", JpegTransform::Rotate90); }),
            "Unable to write " + (dir / "a.jpg") + ": No space left on device");
  EXPECT_EQ(ReadFile(dir / "a.jpg"), original);
  EXPECT_EQ(dir.Files().size(), 1u);
}

}  // namespace
}  // namespace pictavo
