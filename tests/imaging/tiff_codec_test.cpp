// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF reading of many layouts and writing with every compression.
#include <gtest/gtest.h>

#include <string>

#include "codecs_test_util.h"
#include "imaging/image_file.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using namespace codecs_test;

// Writes small pictures as TIFF and judges the result from two sides: the raw tags in the file's
// bytes, and the picture and ImageFileInfo that LoadImageFile gives back. The parameterised tests
// run the same checks for each writable compression listed, through one fixture that saves under a
// fixed name in its temporary folder. The tests after them take up single rules of the writer,
// then read sample files in which the same picture is stored in different layouts and depths.
constexpr int kCompressionTag = 259;
constexpr int kPhotometricTag = 262;
constexpr int kBitsPerSampleTag = 258;
constexpr int kJpegTablesTag = 347;

// The lossless flag picks both the test picture and the strictness of the round trip: exact
// equality when true, a tolerance or no pixel comparison when false.
struct CompressionCase {
  const char* name;
  TiffCompression compression;
  uint32_t tag;          // TIFF compression code in the file
  const char* tiffinfo;  // its name in tiffinfo's listing
  bool lossless;
};

class TiffCompressionTest : public ::testing::TestWithParam<CompressionCase> {
 protected:
  // GoogleTest builds a new fixture for each test and parameter, so the fixed name out.tif never
  // meets a file from another case. Call this before reading that file.
  void Write(const Image& image) {
    WriterParams params;
    params.tiffCompression = GetParam().compression;
    SaveImageFile(dir_ / "out.tif", image, params);
  }
  TempDir dir_;
};

TEST_P(TiffCompressionTest, FileCarriesTheCompressionTag) {
  Write(MakePattern(21, 19));
  const auto fields = TiffFields(ReadFile(dir_ / "out.tif"));
  // ASSERT rather than EXPECT: without the tag the at() below would have no entry to look up.
  ASSERT_EQ(fields.count(kCompressionTag), 1u);
  EXPECT_EQ(fields.at(kCompressionTag).numbers, std::vector<uint32_t>{GetParam().tag});
}

TEST_P(TiffCompressionTest, ReaderRemembersTheCompression) {
  Write(MakePattern(21, 19));
  ImageFileInfo info;
  LoadImageFile(dir_ / "out.tif", &info);
  EXPECT_EQ(info.format, "tiff");
  EXPECT_EQ(info.tiffCompression, GetParam().compression);
}

// JPEG gets a smooth picture because sharp patterns lose far more to quantisation and subsampling.
// CcittHuffman is only written and read here, since two colours cannot match the source; its
// pixels are checked in CcittReducesToBlackAndWhiteByGrey.
TEST_P(TiffCompressionTest, ColourRoundTrip) {
  const Image image = GetParam().lossless ? MakePattern(37, 23) : MakeSmooth(37, 23);
  Write(image);
  const Image back = LoadImageFile(dir_ / "out.tif");
  if (GetParam().lossless) {
    EXPECT_EQ(back, image);
  } else if (GetParam().compression == TiffCompression::Jpeg) {
    EXPECT_LE(MaxDifference(back, image), 24);  // quality 80 with 2x2 chroma subsampling
  }
}

TEST_P(TiffCompressionTest, TiffinfoAgreesAndDecodesEveryStrip) {
  if (!HaveTool("tiffinfo")) GTEST_SKIP() << "tiffinfo is not installed";
  Write(MakePattern(40, 300));
  const std::string path = dir_ / "out.tif";
  const std::string out = RunTool("tiffinfo " + path + " 2>&1");
  EXPECT_NE(out.find(std::string("Compression Scheme: ") + GetParam().tiffinfo), std::string::npos)
      << out;
  // The order of the redirections matters: stderr first goes to the captured output, then stdout
  // alone is discarded. An empty string therefore means that -D decoded the data without a warning
  // or error.
  EXPECT_EQ(RunTool("tiffinfo -D " + path + " 2>&1 >/dev/null"), "");
}

// The last argument names each test after its case, so the names must stay unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Compressions, TiffCompressionTest,
    ::testing::Values(
        CompressionCase{"None", TiffCompression::None, 1, "None", true},
        CompressionCase{"Lzw", TiffCompression::Lzw, 5, "LZW", true},
        CompressionCase{"PackBits", TiffCompression::PackBits, 32773, "PackBits", true},
        CompressionCase{"Jpeg", TiffCompression::Jpeg, 7, "JPEG", false},
        CompressionCase{"CcittHuffman", TiffCompression::CcittHuffman, 2, "CCITT RLE", false}),
    [](const auto& info) { return std::string(info.param.name); });

// CCITT encodes two colours: grey (21 R + 71 G + 8 B) div 100 below 128 is
// black, anything else white, in a 1-bit min-is-white file.
TEST(TiffWriter, CcittReducesToBlackAndWhiteByGrey) {
  TempDir dir;
  Image image(4, 1);
  // Bytes are in blue, green, red order. The first pixel is red 127: 21 * 127 / 100 = 26. The
  // second is blue and green: (71 + 8) * 255 / 100 = 201. The last two sit on either side of the
  // threshold.
  const uint8_t bgr[4][3] = {{0, 0, 127}, {255, 255, 0}, {128, 128, 128}, {127, 127, 127}};
  for (int x = 0; x < 4; ++x)
    for (int k = 0; k < 3; ++k) image.Pixel(x, 0)[k] = bgr[x][k];
  // Greys: 26 (black), 201 (white), 128 (white), 127 (black).
  WriterParams params;
  params.tiffCompression = TiffCompression::CcittHuffman;
  SaveImageFile(dir / "bw.tif", image, params);
  const auto fields = TiffFields(ReadFile(dir / "bw.tif"));
  EXPECT_EQ(fields.at(kBitsPerSampleTag).numbers, std::vector<uint32_t>{1});
  EXPECT_EQ(fields.at(kPhotometricTag).numbers, std::vector<uint32_t>{0});
  const Image back = LoadImageFile(dir / "bw.tif");
  // Photometric 0 means that a 0 bit is white, so the reader has to turn the bits into 255 for
  // white and 0 for black.
  const int expected[4] = {0, 255, 255, 0};
  for (int x = 0; x < 4; ++x)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(back.Pixel(x, 0)[k], expected[x]) << x;
}

// The quality is not a tag: it shows in the quantisation tables that
// libtiff stores in JPEGTables (16-bit entries allowed, not baseline-forced).
TEST(TiffWriter, JpegQualityShapesTheStoredTables) {
  TempDir dir;
  for (int quality : {10, 50, 80, 100}) {
    WriterParams params;
    params.tiffCompression = TiffCompression::Jpeg;
    params.tiffJpegQuality = quality;
    SaveImageFile(dir / "j.tif", MakeSmooth(32, 32), params);
    const auto fields = TiffFields(ReadFile(dir / "j.tif"));
    ASSERT_EQ(fields.count(kJpegTablesTag), 1u);
    // JPEGTables holds a short JPEG stream with tables only, so the ordinary segment parser can
    // read it. Quality 10 scales the standard table by 5000 / 10 = 500 percent: an entry of 16
    // becomes 80, and 121 becomes 605, which needs the 16-bit entries.
    EXPECT_EQ(QuantTable(JpegSegments(fields.at(kJpegTablesTag).bytes), 0),
              ExpectedLuminanceTable(quality, false))
        << "quality " << quality;
  }
}

TEST(TiffWriter, WritesRgbAndDropsAlpha) {
  TempDir dir;
  const Image image = MakePattern(6, 5, true);
  SaveImageFile(dir / "a.tif", image);
  const auto fields = TiffFields(ReadFile(dir / "a.tif"));
  EXPECT_EQ(fields.at(kPhotometricTag).numbers, std::vector<uint32_t>{2});
  // Three entries mean three samples per pixel, so no fourth one for alpha was stored.
  EXPECT_EQ(fields.at(kBitsPerSampleTag).numbers, (std::vector<uint32_t>{8, 8, 8}));
  Image opaque = image;
  // The file comes back without an alpha plane, so the expected picture must lose its own before
  // the comparison.
  opaque.DropAlpha();
  EXPECT_EQ(LoadImageFile(dir / "a.tif"), opaque);
}

TEST(TiffReader, LayoutsOfOneFrameAgree) {
  // The same 150x103 frame, stored plain, Deflate, tiled and as PNG.
  const Image reference = LoadImageFile(DataFile("png/video-001.png"));
  EXPECT_EQ(LoadImageFile(DataFile("tiff/video-001.tiff")), reference);
  EXPECT_EQ(LoadImageFile(DataFile("tiff/video-001-tile-64x64.tiff")), reference);
}

// One level of difference is allowed because 16 bits can be reduced in more than one way: 511
// gives 1 by its high byte but 2 when divided by 257 and rounded.
TEST(TiffReader, SixteenBitsAndPaletteAgreeWithEightBits) {
  const Image rgb8 = LoadImageFile(DataFile("tiff/rgb-3c-8b.tiff"));
  EXPECT_LE(MaxDifference(LoadImageFile(DataFile("tiff/rgb-3c-16b.tiff")), rgb8), 1);
  const Image grey8 = LoadImageFile(DataFile("tiff/minisblack-1c-8b.tiff"));
  EXPECT_LE(MaxDifference(LoadImageFile(DataFile("tiff/minisblack-1c-16b.tiff")), grey8), 1);
}

// Covers colour with alpha at 16 bits and grey with alpha at 8 bits; only the presence of the
// plane is checked, not its values.
TEST(TiffReader, ExtraAlphaSampleBecomesTheAlphaPlane) {
  const Image image = LoadImageFile(DataFile("tiff/tiff_16bit_RGBa.tiff"));
  EXPECT_TRUE(image.HasAlpha());
  EXPECT_TRUE(LoadImageFile(DataFile("tiff/minisblack-2c-8b-alpha.tiff")).HasAlpha());
}

// None is also the answer for a compression that can be read but not written, so it does not prove
// that the file was uncompressed.
TEST(TiffReader, CompressionOfRealFilesIsRemembered) {
  const struct {
    const char* file;
    TiffCompression compression;
  } rows[] = {{"tiff/rgb-3c-8b.tiff", TiffCompression::None},
              {"tiff/hopper_lzw.tif", TiffCompression::Lzw},
              {"tiff/hopper_jpg.tif", TiffCompression::Jpeg},
              {"tiff/compression.tif", TiffCompression::CcittHuffman},
              {"tiff/bw-packbits.tiff", TiffCompression::PackBits},
              {"tiff/video-001.tiff", TiffCompression::None}};  // Deflate: not writable
  for (const auto& row : rows) {
    // Declared inside the loop so that no row can pass on a value left by the one before.
    ImageFileInfo info;
    LoadImageFile(DataFile(row.file), &info);
    EXPECT_EQ(info.tiffCompression, row.compression) << row.file;
  }
}

TEST(TiffReader, FirstPageOfAMultiPageFile) {
  ImageFileInfo info;
  const Image image = LoadImageFile(DataFile("tiff/multipage.tiff"), &info);
  EXPECT_EQ(image.Width(), 10);
  EXPECT_EQ(image.Height(), 10);
}

}  // namespace
}  // namespace pictavo
