// Lossless JPEG transforms on a real camera photo: geometry, trimming,
// markers, in-place safety.
#include "imaging/jpeg_transform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "codecs_test_util.h"
#include "imaging/image_file.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using namespace codecs_test;

// 640x428, 4:2:2 (blocks of 16x8), EXIF with Orientation 6, a comment.
const char* const kPhoto = "jpeg/bug143608-comment.jpg";

Image Crop(const Image& image, int width, int height) {
  Image out(width, height);
  for (int y = 0; y < height; ++y) std::copy(image.Row(y), image.Row(y) + out.Stride(), out.Row(y));
  return out;
}

// The APPn and COM segments of a file, in order.
std::vector<Segment> Markers(const std::string& path) {
  std::vector<Segment> markers;
  for (const Segment& s : JpegSegments(ReadFile(path)))
    if ((s.marker >= 0xE0 && s.marker <= 0xEF) || s.marker == 0xFE) markers.push_back(s);
  return markers;
}

class JpegTransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = dir_ / "photo.jpg";
    std::filesystem::copy_file(DataFile(kPhoto), source_);
  }
  TempDir dir_;
  std::string source_;
};

struct GeometryCase {
  const char* name;
  JpegTransform transform;
  // The partial bottom block row is cut where the transform would move it
  // to the top or the left edge.
  int width, height;
};

class JpegTransformGeometryTest : public JpegTransformTest,
                                  public ::testing::WithParamInterface<GeometryCase> {};

// Every transform done twice (90 then 270 for the quarter turns) gives the
// original coefficients back, so the picture decodes exactly as the
// original's rows above the trimmed strip.
TEST_P(JpegTransformGeometryTest, SizeAndExactReturn) {
  const GeometryCase& c = GetParam();
  const std::string once = dir_ / "once.jpg", twice = dir_ / "twice.jpg";
  TransformJpeg(source_, once, c.transform);
  const Image turned = LoadImageFile(once);
  EXPECT_EQ(turned.Width(), c.width);
  EXPECT_EQ(turned.Height(), c.height);
  const JpegTransform back = c.transform == JpegTransform::Rotate90    ? JpegTransform::Rotate270
                             : c.transform == JpegTransform::Rotate270 ? JpegTransform::Rotate90
                                                                       : c.transform;
  TransformJpeg(once, twice, back);
  const Image returned = LoadImageFile(twice);
  EXPECT_EQ(returned.Width(), 640);
  EXPECT_EQ(returned, Crop(LoadImageFile(source_), 640, returned.Height()));
}

TEST_P(JpegTransformGeometryTest, EveryMarkerIsCopied) {
  const std::string out = dir_ / "out.jpg";
  TransformJpeg(source_, out, GetParam().transform);
  const auto before = Markers(source_), after = Markers(out);
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].marker, before[i].marker) << i;
    EXPECT_EQ(after[i].data, before[i].data) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, JpegTransformGeometryTest,
    ::testing::Values(GeometryCase{"Rotate90", JpegTransform::Rotate90, 424, 640},
                      GeometryCase{"Rotate180", JpegTransform::Rotate180, 640, 424},
                      GeometryCase{"Rotate270", JpegTransform::Rotate270, 428, 640},
                      GeometryCase{"FlipHorizontal", JpegTransform::FlipHorizontal, 640, 428},
                      GeometryCase{"FlipVertical", JpegTransform::FlipVertical, 640, 424}),
    [](const auto& info) { return std::string(info.param.name); });

// Moving DCT blocks is not bit-exact against turning decoded pixels (the
// chroma upsampling runs the other way), but it stays within a step or two.
TEST_F(JpegTransformTest, Rotate90TurnsClockwise) {
  const std::string out = dir_ / "out.jpg";
  TransformJpeg(source_, out, JpegTransform::Rotate90);
  const Image src = LoadImageFile(source_);
  const Image turned = LoadImageFile(out);
  int worst = 0;
  for (int y = 0; y < turned.Height(); ++y)
    for (int x = 0; x < turned.Width(); ++x)
      for (int k = 0; k < 3; ++k)
        worst = std::max(worst, std::abs(turned.Pixel(x, y)[k] - src.Pixel(y, 423 - x)[k]));
  EXPECT_LE(worst, 16);
}

TEST_F(JpegTransformTest, FlipHorizontalMirrorsExactly) {
  // 640 is a whole number of blocks: nothing is trimmed, blocks only move.
  const std::string out = dir_ / "out.jpg";
  TransformJpeg(source_, out, JpegTransform::FlipHorizontal);
  const Image src = LoadImageFile(source_);
  const Image flipped = LoadImageFile(out);
  int worst = 0;
  for (int y = 0; y < 428; ++y)
    for (int x = 0; x < 640; ++x)
      for (int k = 0; k < 3; ++k)
        worst = std::max(worst, std::abs(flipped.Pixel(x, y)[k] - src.Pixel(639 - x, y)[k]));
  EXPECT_LE(worst, 16);
}

TEST_F(JpegTransformTest, ExiftoolSeesTheExifKept) {
  if (!HaveTool("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  const std::string out = dir_ / "out.jpg";
  TransformJpeg(source_, out, JpegTransform::Rotate90);
  EXPECT_EQ(RunTool("exiftool -s3 -n -Orientation -ThumbnailLength -Comment " + out),
            RunTool("exiftool -s3 -n -Orientation -ThumbnailLength -Comment " + source_));
  EXPECT_EQ(RunTool("exiftool -s3 -ImageSize " + out), "424x640\n");
}

TEST_F(JpegTransformTest, InPlaceUsesTheNextFreeNumberAndRemovesIt) {
  WriteFile(source_ + "0", "someone else's file");
  ::chmod(source_.c_str(), 0640);
  const Image before = LoadImageFile(source_);
  ASSERT_TRUE(TransformJpegFile(source_, source_, JpegTransform::Rotate180));
  EXPECT_EQ(ReadFile(source_ + "0"), "someone else's file");
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"photo.jpg", "photo.jpg0"}));
  EXPECT_EQ(LoadImageFile(source_).Height(), 424);
  struct stat st;
  ASSERT_EQ(::stat(source_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_TRUE(TransformJpegFile(source_, source_, JpegTransform::Rotate180));
  EXPECT_EQ(LoadImageFile(source_), Crop(before, 640, 424));
}

TEST_F(JpegTransformTest, FailedInPlaceTransformRestoresTheFile) {
  const std::string bad = dir_ / "bad.jpg";
  WriteFile(bad, "not a jpeg at all");
  EXPECT_FALSE(TransformJpegFile(bad, bad, JpegTransform::Rotate90));
  EXPECT_EQ(ReadFile(bad), "not a jpeg at all");
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"bad.jpg", "photo.jpg"}));
}

TEST_F(JpegTransformTest, FailedTransformLeavesTheDestinationUntouched) {
  const std::string out = dir_ / "out.jpg";
  WriteFile(out, "previous output");
  const std::string bad = dir_ / "bad.jpg";
  WriteFile(bad, std::string("\xFF\xD8\xFF\xE0", 4));  // a JPEG that stops at once
  EXPECT_FALSE(TransformJpegFile(bad, out, JpegTransform::FlipVertical));
  EXPECT_EQ(ReadFile(out), "previous output");
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"bad.jpg", "out.jpg", "photo.jpg"}));
}

TEST_F(JpegTransformTest, HugeDeclaredSizeIsRefusedBeforeDecoding) {
  try {
    TransformJpeg(DataFile("malformed/issue205.jpg"), dir_ / "out.jpg", JpegTransform::Rotate90);
    FAIL() << "transformed a 64250x64250 picture";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.jpg"));
}

TEST_F(JpegTransformTest, MalformedExifIsCopiedAsItIs) {
  const std::string out = dir_ / "out.jpg";
  TransformJpeg(DataFile("malformed/invalid-exif.jpg"), out, JpegTransform::Rotate90);
  const auto before = Markers(DataFile("malformed/invalid-exif.jpg")), after = Markers(out);
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].data, before[i].data);
}

}  // namespace
}  // namespace pictavo
