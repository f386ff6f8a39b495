// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG reading (colour spaces, markers) and writing (every writer setting).
#include <gtest/gtest.h>

#include <string>

#include "codecs_test_util.h"
#include "imaging/codec.h"
#include "imaging/image_file.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using namespace codecs_test;

// Tests JPEG through LoadImageFile and SaveImageFile, looking at both the pixels and the bytes of
// the file. Writer settings are checked by splitting the written file into segments and inspecting
// frame type, tables and markers, because the pixels alone would not show them. EXIF tests carry
// the source's markers from load to save in an ImageFileInfo. Reader tests compare with lossless
// copies, fixed pixels or outside tools, within bounds that allow for lossy coding and rounding.
bool HasMarker(const std::vector<Segment>& segments, int marker) {
  for (const Segment& s : segments)
    if (s.marker == marker) return true;
  return false;
}

// APP1 is shared with other content such as XMP, so the marker alone is not enough and the
// six-byte "Exif" prefix is compared too. The prefix stays in the returned blocks, which lets
// whole blocks be compared between files.
std::vector<std::string> ExifBlocks(const std::vector<Segment>& segments) {
  std::vector<std::string> blocks;
  for (const Segment& s : segments)
    if (s.marker == 0xE1 && s.data.compare(0, 6, std::string("Exif\0\0", 6)) == 0)
      blocks.push_back(s.data);
  return blocks;
}

// Quality 100 without subsampling errors only by rounding in the DCT; the
// default 4:2:0 at quality 90 loses more on a smooth picture, but little.
TEST(JpegRoundTrip, DifferenceStaysWithinTheQualitysBound) {
  TempDir dir;
  // Neither 97 nor 61 is a multiple of the 8-pixel block, so the partly filled blocks at the right
  // and lower edges are covered as well.
  const Image image = MakeSmooth(97, 61);
  const struct {
    int quality;
    int bound;
  } rows[] = {{100, 6}, {90, 24}};
  for (const auto& row : rows) {
    WriterParams params;
    params.jpegQuality = row.quality;
    SaveImageFile(dir / "out.jpg", image, params);
    const Image back = LoadImageFile(dir / "out.jpg");
    EXPECT_LE(MaxDifference(image, back), row.bound) << "quality " << row.quality;
  }
}

TEST(JpegRoundTrip, GreyPictureStaysGrey) {
  TempDir dir;
  Image image(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = image.Pixel(x, y);
      p[0] = p[1] = p[2] = static_cast<uint8_t>(x * 16);
    }
  SaveImageFile(dir / "grey.jpg", image);
  const Image back = LoadImageFile(dir / "grey.jpg");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint8_t* p = back.Pixel(x, y);
      // The allowance of 2 is for rounding in the colour conversion, over both differences
      // together; a colour cast would exceed it.
      EXPECT_LE(std::abs(p[0] - p[1]) + std::abs(p[1] - p[2]), 2);
    }
}

TEST(JpegWriter, QualityGivesLibjpegsScaledTables) {
  TempDir dir;
  // libjpeg scales its base table by 5000 / quality percent below 50 and by 200 - 2 * quality from
  // 50 on. A base value of 16 becomes (16 * 40 + 50) / 100 = 6 at quality 80. Quality 1 would make
  // it 800, which baseline caps at 255, and quality 100 brings every entry to 1.
  for (int quality : {1, 10, 50, 80, 100}) {
    WriterParams params;
    params.jpegQuality = quality;
    SaveImageFile(dir / "q.jpg", MakeSmooth(32, 32), params);
    EXPECT_EQ(QuantTable(JpegSegments(ReadFile(dir / "q.jpg")), 0),
              ExpectedLuminanceTable(quality, true))
        << "quality " << quality;
  }
}

TEST(JpegWriter, QualityOutOfRangeIsClamped) {
  TempDir dir;
  WriterParams params;
  // Values above the range act as 100 and values below it as 1, not 0, as the tables show.
  params.jpegQuality = 250;
  SaveImageFile(dir / "q.jpg", MakeSmooth(16, 16), params);
  EXPECT_EQ(QuantTable(JpegSegments(ReadFile(dir / "q.jpg")), 0),
            ExpectedLuminanceTable(100, true));
  params.jpegQuality = -5;
  SaveImageFile(dir / "q.jpg", MakeSmooth(16, 16), params);
  EXPECT_EQ(QuantTable(JpegSegments(ReadFile(dir / "q.jpg")), 0), ExpectedLuminanceTable(1, true));
}

TEST(JpegWriter, DefaultsAreBaselineWithStandardTables) {
  TempDir dir;
  SaveImageFile(dir / "d.jpg", MakeSmooth(64, 48));
  const auto segments = JpegSegments(ReadFile(dir / "d.jpg"));
  // 0xC0 marks a baseline frame and 0xC2 a progressive one. Both are checked, so that the right
  // marker does not hide a second, wrong one.
  EXPECT_TRUE(HasMarker(segments, 0xC0));
  EXPECT_FALSE(HasMarker(segments, 0xC2));
  EXPECT_TRUE(HasStandardAcLuminanceTable(segments));
  // The default quality is thereby fixed at 80: changing it in WriterParams makes this fail.
  EXPECT_EQ(QuantTable(segments, 0), ExpectedLuminanceTable(80, true));
}

TEST(JpegWriter, ProgressiveWritesAProgressiveFrame) {
  TempDir dir;
  WriterParams params;
  params.jpegProgressive = true;
  SaveImageFile(dir / "p.jpg", MakeSmooth(64, 48), params);
  const auto segments = JpegSegments(ReadFile(dir / "p.jpg"));
  EXPECT_TRUE(HasMarker(segments, 0xC2));
  EXPECT_FALSE(HasMarker(segments, 0xC0));
  // The marker alone would not show that the scans decode, so the file is read back too.
  EXPECT_LE(MaxDifference(LoadImageFile(dir / "p.jpg"), MakeSmooth(64, 48)), 24);
}

TEST(JpegWriter, HuffmanOptimisationReplacesTheStandardTables) {
  TempDir dir;
  WriterParams params;
  params.jpegOptimizeHuffman = true;
  SaveImageFile(dir / "h.jpg", MakeSmooth(64, 48), params);
  const auto segments = JpegSegments(ReadFile(dir / "h.jpg"));
  // Optimising changes only the Huffman tables; the frame must stay baseline.
  EXPECT_TRUE(HasMarker(segments, 0xC0));
  EXPECT_FALSE(HasStandardAcLuminanceTable(segments));
}

TEST(JpegWriter, SmoothingChangesThePixels) {
  TempDir dir;
  // The pattern differs from pixel to pixel, which gives smoothing something to act on. A smooth
  // picture might hardly change.
  const Image image = MakePattern(48, 48);
  SaveImageFile(dir / "s0.jpg", image);
  WriterParams params;
  params.jpegSmoothing = 60;
  SaveImageFile(dir / "s60.jpg", image, params);
  const Image plain = LoadImageFile(dir / "s0.jpg");
  const Image smooth = LoadImageFile(dir / "s60.jpg");
  EXPECT_NE(plain, smooth);
}

class JpegExifTest : public ::testing::Test {
 protected:
  // Loads a test file and saves it again as out.jpg with the information from loading, which is
  // how EXIF gets from the source to the writer. A second call in one test replaces the first
  // result.
  void Write(bool writeExif, const std::string& sourceFile) {
    ImageFileInfo info;
    const Image image = LoadImageFile(DataFile(sourceFile), &info);
    source_ = info;
    WriterParams params;
    params.jpegWriteExif = writeExif;
    SaveImageFile(dir_ / "out.jpg", image, params, &info);
  }
  TempDir dir_;
  ImageFileInfo source_;
};

TEST_F(JpegExifTest, KeepExifWritesTheSourceBlockUnchanged) {
  Write(true, "jpeg/bug143608-comment.jpg");
  const auto written = ExifBlocks(JpegSegments(ReadFile(dir_ / "out.jpg")));
  const auto original = ExifBlocks(JpegSegments(ReadFile(DataFile("jpeg/bug143608-comment.jpg"))));
  // Guards the comparison below: if the source had no block, two empty lists would count as equal.
  ASSERT_EQ(original.size(), 1u);
  EXPECT_EQ(written, original);
}

TEST_F(JpegExifTest, NoExifWhenSwitchedOff) {
  Write(false, "jpeg/bug143608-comment.jpg");
  EXPECT_TRUE(ExifBlocks(JpegSegments(ReadFile(dir_ / "out.jpg"))).empty());
}

TEST_F(JpegExifTest, NoExifWhenTheSourceHadNone) {
  // The switch is on here, so the absence of a block comes from the source and not from the
  // setting.
  Write(true, "jpeg/hopper.jpg");
  EXPECT_TRUE(ExifBlocks(JpegSegments(ReadFile(dir_ / "out.jpg"))).empty());
}

TEST_F(JpegExifTest, NoExifWithoutASource) {
  // No ImageFileInfo is passed, so the writer has no block to copy.
  SaveImageFile(dir_ / "out.jpg", MakePattern(8, 8));
  EXPECT_TRUE(ExifBlocks(JpegSegments(ReadFile(dir_ / "out.jpg"))).empty());
}

TEST_F(JpegExifTest, ExiftoolSeesTheKeptOrientation) {
  if (!HaveTool("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  Write(true, "jpeg/bug143608-comment.jpg");
  // -n asks for the number instead of a description, and -s3 for the bare value. The expected 6 is
  // the orientation stored in the source.
  EXPECT_EQ(RunTool("exiftool -s3 -n -Orientation " + (dir_ / "out.jpg")), "6\n");
  EXPECT_NE(RunTool("exiftool -s3 -ExifByteOrder " + (dir_ / "out.jpg")), "");
  Write(false, "jpeg/bug143608-comment.jpg");
  // The byte order is reported only for a file that has EXIF, so empty output means that no block
  // is left.
  EXPECT_EQ(RunTool("exiftool -s3 -ExifByteOrder " + (dir_ / "out.jpg")), "");
}

TEST(JpegWriter, ExiftoolAgreesOnProgressiveAndBaseline) {
  if (!HaveTool("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  TempDir dir;
  WriterParams params;
  SaveImageFile(dir / "b.jpg", MakeSmooth(32, 32), params);
  // Only this setting changes between the two files, so the difference exiftool reports comes from
  // it.
  params.jpegProgressive = true;
  SaveImageFile(dir / "p.jpg", MakeSmooth(32, 32), params);
  EXPECT_EQ(RunTool("exiftool -s3 -EncodingProcess " + (dir / "b.jpg")),
            "Baseline DCT, Huffman coding\n");
  EXPECT_EQ(RunTool("exiftool -s3 -EncodingProcess " + (dir / "p.jpg")),
            "Progressive DCT, Huffman coding\n");
}

TEST(JpegWriter, IdentifyAgreesOnTheQuality) {
  if (!HaveTool("identify")) GTEST_SKIP() << "identify is not installed";
  TempDir dir;
  WriterParams params;
  // A value other than the default of 80, so a setting that was ignored would show. JPEG stores no
  // quality: identify estimates it from the quantisation tables.
  params.jpegQuality = 63;
  SaveImageFile(dir / "q.jpg", MakeSmooth(32, 32), params);
  EXPECT_EQ(RunTool("identify -format '%Q' " + (dir / "q.jpg")), "63");
}

TEST(JpegReader, KeepsEveryApplicationAndCommentMarkerInOrder) {
  const std::string path = DataFile("jpeg/ExifTool.jpg");
  ImageFileInfo info;
  LoadImageFile(path, &info);
  // Expected are the segments from 0xE0 to 0xEF, the application markers, and 0xFE, the comment,
  // in file order. The helper splits the file independently of the reader under test.
  std::vector<Segment> expected;
  for (const Segment& s : JpegSegments(ReadFile(path)))
    if ((s.marker >= 0xE0 && s.marker <= 0xEF) || s.marker == 0xFE) expected.push_back(s);
  // The loop indexes both lists by one counter, so it must not start with unequal lengths.
  ASSERT_EQ(info.markers.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(info.markers[i].code, expected[i].marker);
    EXPECT_EQ(info.markers[i].data, expected[i].data);
  }
}

// The division drops the fraction, so a mean of 2.9 counts as 2 and a bound of 2 means below 3.
// Both pictures must have the same size, and not be empty, since the count of values is the
// divisor.
int MeanDifference(const Image& a, const Image& b) {
  long total = 0;
  for (std::size_t i = 0; i < a.Pixels().size(); ++i)
    total += std::abs(a.Pixels()[i] - b.Pixels()[i]);
  return static_cast<int>(total / static_cast<long>(a.Pixels().size()));
}

// The same frame stored three ways decodes to nearly the lossless PNG copy.
// The RGB-coded file samples red at half resolution, so only its mean is close.
TEST(JpegReader, YccRgbAndProgressiveDecodeToTheSameFrame) {
  const Image reference = LoadImageFile(DataFile("png/video-001.png"));
  const struct {
    const char* file;
    // A maxBound of 255 can never be exceeded, which leaves the mean as the only check of that
    // row.
    int maxBound, meanBound;
  } rows[] = {{"jpeg/video-001.jpeg", 24, 2},
              {"jpeg/video-001.progressive.jpeg", 24, 2},
              {"jpeg/video-001.rgb.jpeg", 255, 8}};
  for (const auto& row : rows) {
    const Image image = LoadImageFile(DataFile(row.file));
    EXPECT_LE(MaxDifference(image, reference), row.maxBound) << row.file;
    EXPECT_LE(MeanDifference(image, reference), row.meanBound) << row.file;
  }
}

// CMYK has no single conversion to RGB; ours is the plain one without
// colour management, which ImageMagick also uses. Expected pixels are
// ImageMagick's (-colorspace sRGB), R, G, B; our rounding may differ by one.
TEST(JpegReader, CmykAndYcckConvertLikeImageMagick) {
  const struct {
    const char* file;
    int x, y, r, g, b;
  } rows[] = {{"jpeg/video-001.cmyk.jpeg", 0, 0, 51, 1, 0},
              {"jpeg/video-001.cmyk.jpeg", 70, 50, 91, 19, 0},
              {"jpeg/pil_sample_cmyk.jpg", 0, 0, 255, 13, 25},  // YCCK, Adobe-inverted
              {"jpeg/pil_sample_cmyk.jpg", 50, 50, 1, 4, 4}};
  for (const auto& row : rows) {
    const Image image = LoadImageFile(DataFile(row.file));
    const uint8_t* p = image.Pixel(row.x, row.y);
    // Pixels are stored blue, green, red while the table lists red first, hence the reversed
    // indices.
    EXPECT_LE(std::abs(p[2] - row.r), 1) << row.file << " " << row.x;
    EXPECT_LE(std::abs(p[1] - row.g), 1) << row.file << " " << row.x;
    EXPECT_LE(std::abs(p[0] - row.b), 1) << row.file << " " << row.x;
  }
}

TEST(JpegReader, ImageMagickAgreesOnEveryColourSpace) {
  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir dir;
  for (const char* file :
       {"jpeg/video-001.cmyk.jpeg", "jpeg/pil_sample_cmyk.jpg", "jpeg/video-001.rgb.jpeg",
        "jpeg/video-005.gray.jpeg", "jpeg/video-001.q50.411.jpeg", "jpeg/testimgari.jpg"}) {
    // PNG is lossless, so the reference holds exactly what ImageMagick decoded. TrueColor makes it
    // write three components for the grey file as well.
    RunTool("convert " + DataFile(file) + " -colorspace sRGB -type TrueColor " + (dir / "ref.png"));
    EXPECT_LE(MaxDifference(LoadImageFile(DataFile(file)), LoadImageFile(dir / "ref.png")), 1)
        << file;
  }
}

TEST(JpegReader, GreyFileGivesEqualComponents) {
  const Image image = LoadImageFile(DataFile("jpeg/video-005.gray.jpeg"));
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const uint8_t* p = image.Pixel(x, y);
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]);
    }
}

TEST(JpegReader, OrientationTagDoesNotTurnThePixels) {
  EXPECT_EQ(LoadImageFile(DataFile("jpeg/hopper_orientation_6.jpg")).Width(), 128);
  const Image image = LoadImageFile(DataFile("jpeg/bug143608-comment.jpg"));
  // This file carries orientation 6, a quarter turn. If the reader applied it, the size would come
  // out as 428 x 640.
  EXPECT_EQ(image.Width(), 640);
  EXPECT_EQ(image.Height(), 428);
}

TEST(JpegReader, TwelveBitPrecisionIsACleanError) {
  try {
    LoadImageFile(DataFile("jpeg/testorig12.jpg"));
    FAIL() << "read a 12-bit JPEG";
  } catch (const Error& e) {
    // The whole message is compared, so a failure for any other reason does not pass as the
    // refusal of 12 bits.
    EXPECT_STREQ(e.what(), "JPEG: Unsupported JPEG data precision 12");
  }
}

// 20000 x 20000 is under the pixel ceiling, but a 6 KB file cannot code it:
// refused before the 1.2 GB picture is allocated.
TEST(JpegReader, SmallFileCannotDeclareAHugePicture) {
  TempDir dir;
  std::string jpeg = ReadFile(DataFile("jpeg/testorig.jpg"));
  const std::size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  // After the two marker bytes come two of length and one of precision, so height and width start
  // at offset 5. 20000 is 0x4E20, high byte first in JPEG.
  jpeg.replace(sof + 5, 4, "\x4E\x20\x4E\x20");  // height, width
  WriteFile(dir / "forged.jpg", jpeg);
  try {
    LoadImageFile(dir / "forged.jpg");
    FAIL() << "read a forged size";
  } catch (const Error& e) {
    // The number in the message is 20000 * 20000, which shows that the forged size was read and
    // was the reason for the refusal.
    EXPECT_NE(std::string(e.what()).find("cannot hold the 400000000 pixels"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace pictavo
