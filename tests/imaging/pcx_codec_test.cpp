// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the PCX reader and writer.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "codecs_test_util.h"
#include "imaging/codec.h"
#include "palette_test_util.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using codecs_test::HaveTool;
using codecs_test::ReadFile;
using codecs_test::TempDir;
using codecs_test::WriteFile;
using palette_test::Le16;

// Tests the PCX codec from both sides: pictures go through WritePcx and back, while hand-made,
// real and damaged files go to the reader alone. Write tests take their settings from Params and
// their picture from TestPicture, then check header bytes, file size and what pcxtoppm or
// ImageMagick decode where installed. Read tests join Header to literal data bytes. This wrapper
// also checks the reported format, and an Error from ReadPcx passes through it to the tests that
// expect one.
Image Read(const std::string& path) {
  ImageFileInfo info;
  Image image = ReadPcx(path, info);
  EXPECT_EQ(info.format, "pcx");
  return image;
}

// Turns a total depth into writer settings: 24 becomes 3 samples of 8 bits, any other depth one
// sample of that many bits, so Params(4, 1) asks for 1 x 4 bits, run-length coded.
WriterParams Params(int bits, int compression) {
  WriterParams params;
  params.samplesPerPixel = bits == 24 ? 3 : 1;
  params.bitsPerSample = bits == 24 ? 8 : bits;
  params.pcxCompression = compression;
  return params;
}

// Palette depths get a picture of at most 2^bits colours, because a round trip cannot be exact
// once colours are merged. At 8 bits the 37 x 11 picture has 407 pixels, enough to use all 256
// entries.
Image TestPicture(int bits, int width, int height) {
  return bits == 24 ? codecs_test::MakePattern(width, height)
                    : palette_test::FewColors(width, height, 1 << bits);
}

// ---- Round trips ----------------------------------------------------------

struct WriteCase {
  const char* name;
  int bits;
  int compression;
  int bitsPerPlane;
  int planes;
};

class PcxWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PcxWrite, RoundTripIsExactAndHeaderMatches) {
  const WriteCase& c = GetParam();
  const Image image = TestPicture(c.bits, 37, 11);
  TempDir dir;
  const std::string path = dir / "out.pcx";
  WritePcx(path, image, Params(c.bits, c.compression));
  EXPECT_EQ(Read(path), image);

  const std::string bytes = ReadFile(path);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[1], 5);              // version
  EXPECT_EQ(bytes[2], c.compression);  // encoding
  EXPECT_EQ(bytes[3], c.bitsPerPlane);
  EXPECT_EQ(Le16(bytes, 4), 0u);  // window 0,0 .. 36,10
  EXPECT_EQ(Le16(bytes, 6), 0u);
  EXPECT_EQ(Le16(bytes, 8), 36u);
  EXPECT_EQ(Le16(bytes, 10), 10u);
  EXPECT_EQ(bytes[65], c.planes);
  const uint32_t bytesPerLine = Le16(bytes, 66);
  EXPECT_EQ(bytesPerLine % 2, 0u);
  // A plane line is rounded up to whole 16-bit words: one bit a pixel gives (37 + 15) / 16 * 2 = 6
  // bytes, eight bits give (296 + 15) / 16 * 2 = 38.
  EXPECT_EQ(bytesPerLine, (37u * c.bitsPerPlane + 15) / 16 * 2);
  const bool trailer = c.bits == 8;
  // A 256-colour file ends in the marker 0x0C and 768 palette bytes, 769 in all. The size is
  // tested first because in a smaller file, such as the 194 bytes of bits1, the index would wrap
  // below zero.
  EXPECT_EQ(bytes.size() >= 769 && bytes[bytes.size() - 769] == 0x0C, trailer);
  if (c.compression == 0) {
    // For bits8 this is 128 + 38 * 1 * 11 + 769 = 1315 bytes, for bits4_planar 128 + 6 * 4 * 11 =
    // 392. Run-length sizes depend on the content.
    EXPECT_EQ(bytes.size(), 128 + bytesPerLine * c.planes * 11 + (trailer ? 769 : 0));
  }
}

// pcxtoppm reads run-length files only; ImageMagick reads both, except
// that ImageMagick 6 shows one-bit files inverted and without their palette
// (see RealPcx below), so it does not judge those.
TEST_P(PcxWrite, IndependentReadersAgree) {
  const WriteCase& c = GetParam();
  const Image image = TestPicture(c.bits, 37, 11);
  TempDir dir;
  const std::string path = dir / "out.pcx";
  WritePcx(path, image, Params(c.bits, c.compression));
  if (c.compression == 1 && HaveTool("pcxtoppm")) {
    const auto decoded = palette_test::DecodeWithTool("pcxtoppm '" + path + "' 2>/dev/null");
    ASSERT_TRUE(decoded) << "pcxtoppm refused the file";
    EXPECT_EQ(palette_test::DifferentPixels(*decoded, image), 0);
  }
  if (c.bits == 1) return;
  if (const auto decoded = palette_test::DecodeWithImageMagick(path)) {
    EXPECT_EQ(palette_test::DifferentPixels(*decoded, image), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, PcxWrite,
    ::testing::Values(WriteCase{"bits1", 1, 0, 1, 1}, WriteCase{"bits1_rle", 1, 1, 1, 1},
                      WriteCase{"bits4_planar", 4, 0, 1, 4},
                      WriteCase{"bits4_planar_rle", 4, 1, 1, 4}, WriteCase{"bits8", 8, 0, 8, 1},
                      WriteCase{"bits8_rle", 8, 1, 8, 1}, WriteCase{"bits24", 24, 0, 8, 3},
                      WriteCase{"bits24_rle", 24, 1, 8, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PcxWrite, RunsOfEveryLengthAndHighBytes) {
  // Bytes from 0xC0 up must be written as runs even when single; runs are
  // at most 63 long.
  Image image(200, 3);
  for (int x = 0; x < 200; ++x) {
    uint8_t* a = image.Pixel(x, 0);
    // The 200 equal bytes of a plane line need at least four runs: 63 + 63 + 63 + 11.
    a[0] = a[1] = a[2] = 0xC5;  // one long run of a high byte
    uint8_t* b = image.Pixel(x, 1);
    // Blue differs from pixel to pixel and so has no runs, green steps through the high bytes 0xC0
    // to 0xFF one at a time, and red changes after every five pixels.
    b[0] = static_cast<uint8_t>(x * 3), b[1] = static_cast<uint8_t>(0xC0 + x % 64),
    b[2] = static_cast<uint8_t>(x / 5);  // literals and short runs
    uint8_t* c = image.Pixel(x, 2);
    // The 64 pixels of 0x3F are one more than a run can hold.
    c[0] = c[1] = c[2] = static_cast<uint8_t>(x < 64 ? 0x3F : 0xFF);
  }
  TempDir dir;
  const std::string path = dir / "runs.pcx";
  WritePcx(path, image, Params(24, 1));
  EXPECT_EQ(Read(path), image);
  if (HaveTool("pcxtoppm")) {
    const auto decoded = palette_test::DecodeWithTool("pcxtoppm '" + path + "' 2>/dev/null");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(palette_test::DifferentPixels(*decoded, image), 0);
  }
}

TEST(PcxWrite, OneBitPutsTheDarkerColourFirst) {
  // Readers that ignore the header palette of one-bit files show 0 black.
  Image image(4, 2);
  // Fill takes blue in the high byte and red in the low one: 0x20C0F0 is red 0xF0, green 0xC0,
  // blue 0x20.
  image.Fill(0x20C0F0);
  image.Pixel(0, 0)[0] = image.Pixel(0, 0)[1] = image.Pixel(0, 0)[2] = 5;
  TempDir dir;
  WritePcx(dir / "bw.pcx", image, Params(1, 1));
  const std::string bytes = ReadFile(dir / "bw.pcx");
  // The header palette starts at byte 16 in red, green, blue order. The grey of 5 must be entry 0
  // although it colours one pixel in eight.
  EXPECT_EQ(bytes.substr(16, 6), std::string("\x05\x05\x05\xF0\xC0\x20", 6));
  EXPECT_EQ(Read(dir / "bw.pcx"), image);
}

TEST(PcxWrite, PhotoIsReducedToThePaletteSize) {
  const Image image = codecs_test::MakeSmooth(64, 40);
  TempDir dir;
  for (int bits : {1, 4, 8}) {
    WritePcx(dir / "p.pcx", image, Params(bits, 1));
    EXPECT_LE(palette_test::CountColors(Read(dir / "p.pcx")), 1 << bits);
  }
}

TEST(PcxWrite, RefusesDepthsTheFormatLacks) {
  TempDir dir;
  const Image image = codecs_test::MakePattern(4, 2);
  // Pairs are samples and bits per sample. One sample of 2 bits is refused here, although the
  // reader takes such files (see TwoBitsPacked below).
  for (auto [samples, bits] : {std::pair{1, 2}, {1, 16}, {3, 10}, {1, 0}}) {
    WriterParams params;
    params.samplesPerPixel = samples;
    params.bitsPerSample = bits;
    EXPECT_THROW(WritePcx(dir / "x.pcx", image, params), Error) << samples << "x" << bits;
  }
  EXPECT_THROW(WritePcx(dir / "x.pcx", Image(), Params(24, 0)), Error);
  EXPECT_THROW(WritePcx(dir / "missing/x.pcx", image, Params(24, 0)), Error);
}

// ---- Reading hand-made files ----------------------------------------------

std::string Header(int bpp, int planes, int width, int height, int bytesPerLine, int encoding = 1,
                   int version = 5) {
  std::string h(128, '\0');
  h[0] = 0x0A, h[1] = static_cast<char>(version), h[2] = static_cast<char>(encoding);
  h[3] = static_cast<char>(bpp);
  // The window holds the last column and row, not the size: width 3 is stored as 2, low byte
  // first.
  h[8] = static_cast<char>(width - 1), h[9] = static_cast<char>((width - 1) >> 8);
  h[10] = static_cast<char>(height - 1), h[11] = static_cast<char>((height - 1) >> 8);
  h[65] = static_cast<char>(planes);
  h[66] = static_cast<char>(bytesPerLine), h[67] = static_cast<char>(bytesPerLine >> 8);
  // Header palette: 0 black, 1 red, 2 green, 3 blue, 4 white, ...
  const unsigned char palette[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  for (int i = 0; i < 15; ++i) h[16 + i] = static_cast<char>(palette[i]);
  return h;
}

// Pixels are stored blue, green, red, so they are turned round here. Int vectors make a failure
// print the values as numbers.
void ExpectRgb(const Image& image, int x, int y, int r, int g, int b) {
  const uint8_t* p = image.Pixel(x, y);
  EXPECT_EQ((std::vector<int>{p[2], p[1], p[0]}), (std::vector<int>{r, g, b}))
      << "pixel " << x << "," << y;
}

// Each plane line is two bytes, the second being padding. The highest bit is the leftmost pixel:
// 0x80 sets pixel 0, 0x40 pixel 1, 0x20 pixel 2. The string's length is given because its zero
// bytes would otherwise end it.
TEST(PcxRead, ThreePlanesOfOneBit) {
  // 3 pixels: indices 1, 2, 4 from planes 0, 1, 2 (bit k of the index in
  // plane k).
  const std::string data = Header(1, 3, 3, 1, 2, 0) + std::string("\x80\x00\x40\x00\x20\x00", 6);
  TempDir dir;
  WriteFile(dir / "planes.pcx", data);
  const Image image = Read(dir / "planes.pcx");
  ExpectRgb(image, 0, 0, 255, 0, 0);
  ExpectRgb(image, 1, 0, 0, 255, 0);
  ExpectRgb(image, 2, 0, 255, 255, 255);
}

// 0xC6 is 11 00 01 10, read from the high bits down. Encoding 0 is needed here: in a run-length
// file 0xC6 would start a run of six.
TEST(PcxRead, TwoBitsPacked) {
  // Indices 3, 0, 1, 2 packed in one byte.
  const std::string data = Header(2, 1, 4, 1, 2, 0) + std::string("\xC6\x00", 2);
  TempDir dir;
  WriteFile(dir / "packed.pcx", data);
  const Image image = Read(dir / "packed.pcx");
  ExpectRgb(image, 0, 0, 0, 0, 255);
  ExpectRgb(image, 1, 0, 0, 0, 0);
  ExpectRgb(image, 2, 0, 255, 0, 0);
  ExpectRgb(image, 3, 0, 0, 255, 0);
}

// 0xCC is 0xC0 + 12, and 2 rows of 3 planes of 2 bytes make 12. A decoder that dropped the rest of
// a run at a line end would run out of data.
TEST(PcxRead, RunsCrossingTheLineEndCarryOver) {
  // 24-bit 2x2 with 2 bytes a plane line: one run of 12 bytes of 0x80 covers
  // every line of both rows.
  const std::string data = Header(8, 3, 2, 2, 2) + std::string("\xCC\x80", 2);
  TempDir dir;
  WriteFile(dir / "carry.pcx", data);
  const Image image = Read(dir / "carry.pcx");
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) ExpectRgb(image, x, y, 128, 128, 128);
}

TEST(PcxRead, OneBitWithoutAHeaderPaletteIsBlackAndWhite) {
  std::string h = Header(1, 1, 8, 1, 2, 0);
  // Clears the palette that Header filled. With both colours black, the reader has to fall back to
  // black for clear bits and white for set ones; 0x0F has four of each.
  std::fill(h.begin() + 16, h.begin() + 64, '\0');
  TempDir dir;
  WriteFile(dir / "bw.pcx", h + std::string("\x0F\x00", 2));
  const Image image = Read(dir / "bw.pcx");
  ExpectRgb(image, 0, 0, 0, 0, 0);
  ExpectRgb(image, 7, 0, 255, 255, 255);
}

// The picture needs 12 bytes. The single run 0xC5 of the first file gives 5, and the second file
// stores 11, one too few.
TEST(PcxRead, DataShorterThanThePictureIsAnError) {
  TempDir dir;
  WriteFile(dir / "short.pcx", Header(8, 3, 2, 2, 2) + std::string("\xC5\x80", 2));
  EXPECT_THROW(Read(dir / "short.pcx"), Error);
  WriteFile(dir / "short0.pcx", Header(8, 3, 2, 2, 2, 0) + std::string(11, 'x'));
  EXPECT_THROW(Read(dir / "short0.pcx"), Error);
}

// ---- Real files -------------------------------------------------------------

class RealPcx : public ::testing::TestWithParam<const char*> {};

TEST_P(RealPcx, MatchesImageMagick) {
  const std::string path = palette_test::TestFile("pcx", GetParam());
  // Reading comes before the skip, so a reader that throws fails the test even without
  // ImageMagick.
  const Image image = Read(path);
  const auto reference = palette_test::DecodeWithImageMagick(path);
  if (!reference) GTEST_SKIP() << "ImageMagick is not installed";
  EXPECT_EQ(palette_test::DifferentPixels(image, *reference), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, RealPcx,
                         ::testing::Values("odd_stride.pcx", "sample.pcx",
                                           "netpbm_4bit_planar_rle.pcx",
                                           "netpbm_4bit_packed_rle.pcx", "netpbm_8bit_rle.pcx",
                                           "netpbm_24bit_rle.pcx", "imagemagick_8bit_none.pcx",
                                           "imagemagick_24bit_none.pcx"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // Dots and hyphens are not allowed in test names, so sample.pcx becomes
                           // sample_pcx. The cast matters because isalnum is undefined for
                           // negative char values.
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// ImageMagick 6 inverts one-bit PCX files: the dithered photo of
// netpbm_1bit_rle.pcx comes out as a negative of netpbm_24bit_rle.pcx. Set
// bits are white, as netpbm and Pillow read them.
TEST(RealPcxFiles, OneBitFilesMatchNetpbm) {
  for (const char* name : {"pil184.pcx", "netpbm_1bit_rle.pcx"}) {
    const std::string path = palette_test::TestFile("pcx", name);
    const Image image = Read(path);
    if (!HaveTool("pcxtoppm")) GTEST_SKIP() << "netpbm is not installed";
    const auto reference = palette_test::DecodeWithTool("pcxtoppm '" + path + "' 2>/dev/null");
    ASSERT_TRUE(reference) << name;
    EXPECT_EQ(palette_test::DifferentPixels(image, *reference), 0) << name;
  }
}

TEST(RealPcxFiles, OneBitPhotoIsNotANegative) {
  // The dithered picture is as light on average as the linear light of the
  // colour picture it was made from (about 22 %), not its negative.
  const Image bits = Read(palette_test::TestFile("pcx", "netpbm_1bit_rle.pcx"));
  int white = 0;
  for (int y = 0; y < bits.Height(); ++y)
    for (int x = 0; x < bits.Width(); ++x) white += bits.Pixel(x, y)[0] == 255;
  const double share = static_cast<double>(white) / (bits.Width() * bits.Height());
  // A negative would give a share of about 0.78, far outside these bounds.
  EXPECT_GT(share, 0.15);
  EXPECT_LT(share, 0.30);
}

// One-bit lines are stored in whole bytes: 447 pixels need 56, which have room for 448, so a width
// taken from the line length would be too large.
TEST(RealPcxFiles, WindowGivesTheSize) {
  const Image image = Read(palette_test::TestFile("pcx", "pil184.pcx"));
  EXPECT_EQ(image.Width(), 447);
  EXPECT_EQ(image.Height(), 144);
}

TEST(RealPcxFiles, PlanarAndPackedSixteenColoursAgree) {
  EXPECT_EQ(Read(palette_test::TestFile("pcx", "netpbm_4bit_planar_rle.pcx")),
            Read(palette_test::TestFile("pcx", "netpbm_4bit_packed_rle.pcx")));
}

TEST(RealPcxFiles, SameSourceWithAndWithoutRle) {
  // Both true-colour files were made from one picture.
  EXPECT_EQ(Read(palette_test::TestFile("pcx", "netpbm_24bit_rle.pcx")),
            Read(palette_test::TestFile("pcx", "imagemagick_24bit_none.pcx")));
}

// ---- Malformed files ----------------------------------------------------------

class MalformedPcx : public ::testing::TestWithParam<const char*> {};

// Another type of exception, such as std::bad_alloc from a huge declared size, fails the test too.
TEST_P(MalformedPcx, IsAnErrorNotACrash) {
  EXPECT_THROW(Read(palette_test::TestFile("malformed", GetParam())), Error);
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedPcx,
                         ::testing::Values("01r_00.pcx", "hm_bomb_pcx_65534x65535.pcx",
                                           "hm_truncated_no_palette.pcx",
                                           "ossfuzz-4836216264589312.pcx", "pillow_pcx_overrun.pcx",
                                           "pillow_pcx_overrun2.pcx"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(MalformedPcxFiles, EveryCutOfARealFileFailsCleanly) {
  TempDir dir;
  for (const char* name : {"netpbm_8bit_rle.pcx", "netpbm_24bit_rle.pcx", "sample.pcx",
                           "imagemagick_24bit_none.pcx"}) {
    const std::string bytes = ReadFile(palette_test::TestFile("pcx", name));
    // The first four cuts are shorter than the 128-byte header, and the fifth leaves the header
    // alone. Dropping 700 bytes from a file with the 769-byte palette leaves 69 of those. A file
    // listed here must be longer than 700 bytes; otherwise the size wraps and substr returns the
    // whole file.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{64}, std::size_t{127},
                             std::size_t{128}, bytes.size() / 2, bytes.size() - 700}) {
      WriteFile(dir / "cut.pcx", bytes.substr(0, size));
      EXPECT_THROW(Read(dir / "cut.pcx"), Error) << name << " cut at " << size;
    }
  }
}

}  // namespace
}  // namespace pictavo
