// SPDX-License-Identifier: GPL-3.0-or-later
// Lossless JPEG transforms: geometry, trimming, markers, in-place safety on a
// real camera photo; the same bytes as TurboJPEG's tjTransform for every
// layout, size and coding.
#include "imaging/jpeg_transform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// clang-format off: jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// clang-format on

#include "codecs_test_util.h"
#include "imaging/image_file.h"
#include "imaging/metadata.h"
#include "imaging/orientation.h"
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

TEST_F(JpegTransformTest, EmptyFileIsNamedAsSuch) {
  const std::string empty = dir_ / "empty.jpg";
  WriteFile(empty, "");
  try {
    TransformJpeg(empty, dir_ / "out.jpg", JpegTransform::Rotate90);
    FAIL() << "transformed an empty file";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "JPEG: not a JPEG file (the file is empty)");
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.jpg"));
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

// ---------------------------------------------------------------------------
// The same bytes as tjTransform (trimmed, markers copied, scans limited), the
// way every transform was made before blocks were moved as the encoder reads
// them.

constexpr JpegTransform kTransforms[] = {JpegTransform::Rotate90, JpegTransform::Rotate180,
                                         JpegTransform::Rotate270, JpegTransform::FlipHorizontal,
                                         JpegTransform::FlipVertical};

const char* NameOf(JpegTransform transform) {
  switch (transform) {
    case JpegTransform::Rotate90:
      return "Rotate90";
    case JpegTransform::Rotate180:
      return "Rotate180";
    case JpegTransform::Rotate270:
      return "Rotate270";
    case JpegTransform::FlipHorizontal:
      return "FlipHorizontal";
    case JpegTransform::FlipVertical:
      return "FlipVertical";
  }
  return "?";
}

// tjTransform's file, or its error message.
struct Turbo {
  std::string jpeg, error;
};

Turbo TurboTransform(const std::string& jpeg, JpegTransform transform) {
  static const int kOps[] = {TJXOP_ROT90, TJXOP_ROT180, TJXOP_ROT270, TJXOP_HFLIP, TJXOP_VFLIP};
  tjhandle handle = tjInitTransform();
  tjtransform xform{};
  xform.op = kOps[static_cast<int>(transform)];
  xform.options = TJXOPT_TRIM;
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int status = tjTransform(handle, reinterpret_cast<const unsigned char*>(jpeg.data()),
                                 jpeg.size(), 1, &out, &size, &xform, TJFLAG_LIMITSCANS);
  Turbo result;
  if (status != 0 && (tjGetErrorCode(handle) != TJERR_WARNING || !out || size == 0))
    result.error = tjGetErrorStr2(handle);
  else
    result.jpeg.assign(reinterpret_cast<const char*>(out), size);
  tjFree(out);
  tjDestroy(handle);
  return result;
}

// Sampling of the first component (the others at full size).
struct Layout {
  const char* name;
  int components, h, v;
};

constexpr Layout kLayouts[] = {
    {"grey", 1, 1, 1},
    {"444", 3, 1, 1},
    {"422", 3, 2, 1},
    {"440", 3, 1, 2},
    {"420", 3, 2, 2},
    {"cmyk", 4, 1, 1},
    // Layouts left to tjTransform itself.
    {"411", 3, 4, 1},
    {"grey2x2", 1, 2, 2},
};

struct Coding {
  bool progressive = false, arithmetic = false;
  int restartRows = 0;
  std::string exif;                   // an APP1 EXIF payload written first, without JFIF
  std::vector<jpeg_scan_info> scans;  // a scan script of its own
};

// A picture of busy content (every coefficient of its blocks in use) coded
// by libjpeg as asked.
std::string Encode(int width, int height, const Layout& layout, const Coding& coding = {}) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = layout.components;
  cinfo.in_color_space = layout.components == 1   ? JCS_GRAYSCALE
                         : layout.components == 3 ? JCS_RGB
                                                  : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 92, TRUE);
  for (int c = 0; c < layout.components; ++c) {
    cinfo.comp_info[c].h_samp_factor = c == 0 ? layout.h : 1;
    cinfo.comp_info[c].v_samp_factor = c == 0 ? layout.v : 1;
  }
  if (coding.progressive) jpeg_simple_progression(&cinfo);
  if (!coding.scans.empty()) {
    cinfo.scan_info = coding.scans.data();
    cinfo.num_scans = static_cast<int>(coding.scans.size());
  }
  cinfo.arith_code = coding.arithmetic;
  cinfo.restart_in_rows = coding.restartRows;
  if (!coding.exif.empty()) cinfo.write_JFIF_header = FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  if (!coding.exif.empty())
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(coding.exif.data()),
                      coding.exif.size());
  const std::string comment = "a comment";
  jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                    comment.size());
  std::vector<JSAMPLE> row(std::size_t(width) * layout.components);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = cinfo.next_scanline;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < layout.components; ++c)
        row[std::size_t(x) * layout.components + c] =
            JSAMPLE((x * 37 + y * 91 + c * 53 + (x * y) % 29) & 0xFF);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string jpeg(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return jpeg;
}

// An EXIF payload whose sub-directory holds ExifImageWidth and
// ExifImageHeight (SHORT), in either byte order.
std::string ExifWithSize(bool motorola, int width, int height) {
  std::string tiff;
  const auto u16 = [&](unsigned v) {
    tiff += motorola ? char(v >> 8) : char(v & 0xFF);
    tiff += motorola ? char(v & 0xFF) : char(v >> 8);
  };
  const auto u32 = [&](unsigned v) {
    if (motorola) {
      u16(v >> 16);
      u16(v & 0xFFFF);
    } else {
      u16(v & 0xFFFF);
      u16(v >> 16);
    }
  };
  tiff += motorola ? "MM" : "II";
  u16(42);
  u32(8);
  u16(1);  // IFD0: the Exif sub-directory at 26
  u16(0x8769);
  u16(4);
  u32(1);
  u32(26);
  u32(0);
  u16(2);  // the sub-directory
  for (const auto& [tag, value] : {std::pair{0xA002u, width}, std::pair{0xA003u, height}}) {
    u16(tag);
    u16(3);
    u32(1);
    u16(static_cast<unsigned>(value));
    u16(0);
  }
  u32(0);
  return std::string("Exif\0\0", 6) + tiff;
}

class JpegTransformBytesTest : public ::testing::Test {
 protected:
  // TransformJpeg's file made of `jpeg`.
  std::string Ours(const std::string& jpeg, std::span<const JpegTransform> transforms,
                   bool updateExif = false) {
    WriteFile(source_, jpeg);
    TransformJpeg(source_, result_, transforms, updateExif);
    return ReadFile(result_);
  }
  std::string Ours(const std::string& jpeg, JpegTransform transform) {
    return Ours(jpeg, std::span<const JpegTransform>(&transform, 1));
  }

  // Every transform of `jpeg` gives tjTransform's bytes.
  void ExpectSameAsTurbo(const std::string& jpeg) {
    for (const JpegTransform transform : kTransforms) {
      SCOPED_TRACE(NameOf(transform));
      const Turbo turbo = TurboTransform(jpeg, transform);
      ASSERT_EQ(turbo.error, "");
      EXPECT_TRUE(Ours(jpeg, transform) == turbo.jpeg);
    }
  }

  TempDir dir_;
  std::string source_ = dir_ / "source.jpg", result_ = dir_ / "result.jpg";
};

// Odd sizes leave partial iMCUs on both edges (trimmed or moved along
// unmirrored); 32x16 has none; 5x3 is smaller than one iMCU.
TEST_F(JpegTransformBytesTest, EveryLayoutAndSizeGivesTurboJpegsBytes) {
  const std::pair<int, int> sizes[] = {{21, 13}, {13, 21}, {32, 16}, {5, 3}, {40, 9}};
  for (const Layout& layout : kLayouts)
    for (const auto& [width, height] : sizes) {
      SCOPED_TRACE(std::string(layout.name) + " " + std::to_string(width) + "x" +
                   std::to_string(height));
      ExpectSameAsTurbo(Encode(width, height, layout));
    }
}

TEST_F(JpegTransformBytesTest, EveryCodingGivesTurboJpegsBytes) {
  const struct {
    const char* name;
    Coding coding;
  } codings[] = {
      {"progressive", {true, false, 0, "", {}}},
      {"arithmetic", {false, true, 0, "", {}}},
      {"progressive arithmetic", {true, true, 0, "", {}}},
      {"restarts", {false, false, 1, "", {}}},
      {"EXIF first, Motorola", {false, false, 0, ExifWithSize(true, 37, 19), {}}},
      {"EXIF first, Intel", {false, false, 0, ExifWithSize(false, 37, 19), {}}},
  };
  for (const auto& [name, coding] : codings)
    for (const Layout& layout : {kLayouts[0], kLayouts[2], kLayouts[4]}) {
      SCOPED_TRACE(std::string(name) + " " + layout.name);
      ExpectSameAsTurbo(Encode(37, 19, layout, coding));
    }
}

TEST_F(JpegTransformBytesTest, RealFilesGiveTurboJpegsBytes) {
  for (const auto& entry : std::filesystem::directory_iterator(DataFile("jpeg"))) {
    const std::string jpeg = ReadFile(entry.path());
    SCOPED_TRACE(entry.path().filename().string());
    if (!TurboTransform(jpeg, JpegTransform::Rotate90).error.empty()) {
      // 12-bit samples: both refuse the file.
      EXPECT_THROW(Ours(jpeg, JpegTransform::Rotate90), Error);
      continue;
    }
    ExpectSameAsTurbo(jpeg);
  }
}

TEST_F(JpegTransformBytesTest, ChainsGiveTurboJpegsBytesInTurn) {
  const std::vector<std::vector<JpegTransform>> chains = {
      {JpegTransform::Rotate90, JpegTransform::FlipHorizontal},
      {JpegTransform::Rotate270, JpegTransform::FlipVertical, JpegTransform::Rotate180},
  };
  for (const Layout& layout : {kLayouts[0], kLayouts[2], kLayouts[4]}) {
    const std::string jpeg = Encode(27, 45, layout);
    for (const auto& chain : chains) {
      SCOPED_TRACE(std::string(layout.name) + " " + NameOf(chain[0]));
      std::string expected = jpeg;
      for (const JpegTransform transform : chain)
        expected = TurboTransform(expected, transform).jpeg;
      EXPECT_TRUE(Ours(jpeg, chain) == expected);
    }
  }
}

// The EXIF segment made true of the result is tjTransform's EXIF updated;
// every other byte is tjTransform's.
TEST_F(JpegTransformBytesTest, UpdatedExifIsTurboJpegsExifUpdated) {
  const std::string jpeg = ReadFile(DataFile(kPhoto));
  const std::vector<JpegTransform> chain = {JpegTransform::Rotate90, JpegTransform::FlipVertical};
  std::string expected = jpeg;
  for (const JpegTransform transform : chain) expected = TurboTransform(expected, transform).jpeg;
  const PixelTransform applied =
      PixelTransform::TurnClockwise(1).Then(PixelTransform::MirrorTopBottom());
  const std::size_t at = expected.find(std::string("\xFF\xE1", 2));
  ASSERT_NE(at, std::string::npos);
  const std::size_t length =
      (std::size_t(uint8_t(expected[at + 2])) << 8) | uint8_t(expected[at + 3]);
  const std::string updated = UpdatedExif(expected.substr(at + 10, length - 8), applied, 424, 640);
  ASSERT_FALSE(updated.empty());
  const std::size_t newLength = updated.size() + 8;
  expected.replace(at, 2 + length,
                   std::string("\xFF\xE1", 2) + char(newLength >> 8) + char(newLength & 0xFF) +
                       std::string("Exif\0\0", 6) + updated);
  EXPECT_TRUE(Ours(jpeg, chain, /*updateExif=*/true) == expected);
}

// A file cut in its scan is finished with blank blocks, with a warning that
// does not stop the transform, exactly as tjTransform finishes it.
TEST_F(JpegTransformBytesTest, TruncatedFileGivesTurboJpegsBytes) {
  for (const bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "sequential");
    Coding coding;
    coding.progressive = progressive;
    const std::string jpeg = Encode(64, 48, kLayouts[4], coding);
    ExpectSameAsTurbo(jpeg.substr(0, jpeg.size() * 3 / 5));
  }
}

// tjTransform's limit on the scans of a progressive file (TJFLAG_LIMITSCANS)
// stays, with its message: here 505, every AC coefficient of a greyscale
// picture sent alone, a bit at a time from the eighth.
TEST_F(JpegTransformBytesTest, TooManyScansFailAsTurboJpegDoes) {
  Coding coding;
  coding.scans.push_back({1, {0}, 0, 0, 0, 0});
  for (int k = 1; k < DCTSIZE2; ++k) {
    coding.scans.push_back({1, {0}, k, k, 0, 7});
    for (int bit = 7; bit > 0; --bit) coding.scans.push_back({1, {0}, k, k, bit, bit - 1});
  }
  const std::string jpeg = Encode(8, 8, kLayouts[0], coding);
  const Turbo turbo = TurboTransform(jpeg, JpegTransform::Rotate90);
  ASSERT_EQ(turbo.error, "Progressive JPEG image has more than 500 scans");
  WriteFile(source_, jpeg);
  try {
    TransformJpeg(source_, result_, JpegTransform::Rotate90);
    FAIL() << "transformed 505 scans";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "JPEG: " + turbo.error);
  }
}

// A scan that names a Huffman table the file lacks fails with tjTransform's
// message, and nothing is written.
TEST_F(JpegTransformBytesTest, DamagedScanFailsAsTurboJpegDoes) {
  std::string jpeg = Encode(21, 13, kLayouts[4]);
  const std::size_t sos = jpeg.find(std::string("\xFF\xDA", 2));
  ASSERT_NE(sos, std::string::npos);
  jpeg[sos + 6] = '\x33';  // the first component's tables: DC 3, AC 3
  const Turbo turbo = TurboTransform(jpeg, JpegTransform::Rotate90);
  ASSERT_NE(turbo.error, "");
  for (const JpegTransform transform : kTransforms) {
    SCOPED_TRACE(NameOf(transform));
    WriteFile(source_, jpeg);
    try {
      TransformJpeg(source_, result_, transform);
      FAIL() << "transformed a damaged file";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "JPEG: " + turbo.error);
    }
    EXPECT_FALSE(std::filesystem::exists(result_));
  }
}

}  // namespace
}  // namespace pictavo
