// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the BMP reader and writer.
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
using palette_test::Le32;

Image Read(const std::string& path) {
  ImageFileInfo info;
  Image image = ReadBmp(path, info);
  EXPECT_EQ(info.format, "bmp");
  return image;
}

WriterParams Params(int bits, int compression) {
  WriterParams params;
  params.samplesPerPixel = bits == 24 ? 3 : 1;
  params.bitsPerSample = bits == 24 ? 8 : bits;
  params.bmpCompression = compression;
  return params;
}

// ---- Round trips ----------------------------------------------------------

struct WriteCase {
  const char* name;
  int bits;
  int compression;
  uint32_t expectedCompression;  // the header field: 0 none, 1 RLE8, 2 RLE4
};

class BmpWrite : public ::testing::TestWithParam<WriteCase> {};

// A picture with as many colours as the depth holds comes back exactly, and
// the header says what was asked.
TEST_P(BmpWrite, RoundTripIsExactAndHeaderMatches) {
  const WriteCase& c = GetParam();
  const Image image = c.bits == 24 ? codecs_test::MakePattern(37, 11)
                                   : palette_test::FewColors(37, 11, 1 << c.bits);
  TempDir dir;
  const std::string path = dir / "out.bmp";
  WriteBmp(path, image, Params(c.bits, c.compression));
  EXPECT_EQ(Read(path), image);

  const std::string bytes = ReadFile(path);
  const uint32_t paletteSize = c.bits <= 8 ? 1u << c.bits : 0;
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bytes, 2), bytes.size());           // file size
  EXPECT_EQ(Le32(bytes, 10), 54 + 4 * paletteSize);  // pixel offset
  EXPECT_EQ(Le32(bytes, 14), 40u);                   // header size
  EXPECT_EQ(static_cast<int32_t>(Le32(bytes, 18)), 37);
  EXPECT_EQ(static_cast<int32_t>(Le32(bytes, 22)), 11);  // bottom-up
  EXPECT_EQ(Le16(bytes, 26), 1u);                        // planes
  EXPECT_EQ(Le16(bytes, 28), static_cast<uint32_t>(c.bits));
  EXPECT_EQ(Le32(bytes, 30), c.expectedCompression);
  EXPECT_EQ(Le32(bytes, 34), bytes.size() - Le32(bytes, 10));  // image size
  EXPECT_EQ(Le32(bytes, 46), paletteSize);                     // colours used
}

const WriteCase kWriteCases[] = {
    {"bits1", 1, 0, 0},   {"bits1_rle_asked_is_uncompressed", 1, 1, 0},
    {"bits4", 4, 0, 0},   {"bits4_rle4", 4, 1, 2},
    {"bits8", 8, 0, 0},   {"bits8_rle8", 8, 1, 1},
    {"bits24", 24, 0, 0}, {"bits24_rle_asked_is_uncompressed", 24, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Variants, BmpWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Independent decoders read every variant with the same pixels. netpbm is
// strict about RLE: runs must not pass the row end.
TEST_P(BmpWrite, IndependentReadersAgree) {
  const WriteCase& c = GetParam();
  const Image image = c.bits == 24 ? codecs_test::MakePattern(37, 11)
                                   : palette_test::FewColors(37, 11, 1 << c.bits);
  TempDir dir;
  const std::string path = dir / "out.bmp";
  WriteBmp(path, image, Params(c.bits, c.compression));
  if (HaveTool("bmptopnm")) {
    const auto decoded = palette_test::DecodeWithTool("bmptopnm '" + path + "' 2>/dev/null");
    ASSERT_TRUE(decoded) << "bmptopnm refused the file";
    EXPECT_EQ(palette_test::DifferentPixels(*decoded, image), 0);
  }
  if (const auto decoded = palette_test::DecodeWithImageMagick(path)) {
    EXPECT_EQ(palette_test::DifferentPixels(*decoded, image), 0);
  }
}

// Runs longer than 255, runs of two, literal stretches of odd and even
// length and single pixels, at odd widths.
TEST(BmpRle, RunsAndLiteralsOfEveryLength) {
  for (int bits : {4, 8}) {
    const int colors = 1 << bits;
    Image image(301, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 301; ++x) {
        int i;
        if (y == 0)
          i = 3;  // one long run
        else if (y == 1)
          i = (x * 7 + 1) % colors;  // all literal
        else if (y == 2)
          i = (x / 2) % colors;  // pairs
        else if (y == 3)
          i = x < 3 ? x : (x % 11 < 5 ? 5 : x % colors);  // mixed
        else
          i = (x % 4 == 0) ? 9 : 2;  // single, then runs of three
        palette_test::ColorOf(i % colors, image.Pixel(x, y));
      }
    TempDir dir;
    const std::string path = dir / "rle.bmp";
    WriteBmp(path, image, Params(bits, 1));
    EXPECT_EQ(Read(path), image) << bits << " bits";
    if (HaveTool("bmptopnm")) {
      const auto decoded = palette_test::DecodeWithTool("bmptopnm '" + path + "' 2>/dev/null");
      ASSERT_TRUE(decoded) << bits << " bits";
      EXPECT_EQ(palette_test::DifferentPixels(*decoded, image), 0) << bits << " bits";
    }
  }
}

TEST(BmpWrite, PhotoIsReducedToThePaletteSize) {
  const Image image = codecs_test::MakeSmooth(64, 40);
  TempDir dir;
  for (int bits : {1, 4, 8}) {
    const std::string path = dir / ("photo" + std::to_string(bits) + ".bmp");
    WriteBmp(path, image, Params(bits, 0));
    const Image back = Read(path);
    EXPECT_LE(palette_test::CountColors(back), 1 << bits);
    EXPECT_EQ(Le32(ReadFile(path), 46), 1u << bits);
  }
}

TEST(BmpWrite, RefusesDepthsTheFormatLacks) {
  TempDir dir;
  const Image image = codecs_test::MakePattern(4, 2);
  for (auto [samples, bits] : {std::pair{1, 2}, {1, 16}, {3, 10}, {1, 0}}) {
    WriterParams params;
    params.samplesPerPixel = samples;
    params.bitsPerSample = bits;
    EXPECT_THROW(WriteBmp(dir / "x.bmp", image, params), Error) << samples << "x" << bits;
  }
  EXPECT_THROW(WriteBmp(dir / "missing/x.bmp", image, Params(24, 0)), Error);
}

// ---- Reading hand-made files ----------------------------------------------

// A BMP with a 40-byte header (or 12 for OS/2) around the given parts.
std::string MakeBmp(int width, int height, int bits, uint32_t compression,
                    const std::vector<uint8_t>& palette, const std::vector<uint8_t>& pixels,
                    const std::vector<uint32_t>& masks = {}) {
  std::vector<uint8_t> out = {'B', 'M'};
  auto u16 = [&](uint32_t v) { out.push_back(v & 255), out.push_back((v >> 8) & 255); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  const uint32_t offset = 54 + 4 * static_cast<uint32_t>(masks.size()) + palette.size();
  u32(offset + pixels.size());
  u32(0);
  u32(offset);
  u32(40);
  u32(static_cast<uint32_t>(width));
  u32(static_cast<uint32_t>(height));
  u16(1);
  u16(bits);
  u32(compression);
  u32(pixels.size());
  u32(0), u32(0), u32(static_cast<uint32_t>(palette.size() / 4)), u32(0);
  for (uint32_t m : masks) u32(m);
  out.insert(out.end(), palette.begin(), palette.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return std::string(out.begin(), out.end());
}

Image ReadBytes(const std::string& bytes) {
  TempDir dir;
  WriteFile(dir / "in.bmp", bytes);
  return Read(dir / "in.bmp");
}

void ExpectPixel(const Image& image, int x, int y, int r, int g, int b) {
  const uint8_t* p = image.Pixel(x, y);
  EXPECT_EQ((std::vector<int>{p[2], p[1], p[0]}), (std::vector<int>{r, g, b}))
      << "pixel " << x << "," << y;
}

// Palette: 0 red, 1 green, 2 blue (B, G, R, 0 per entry).
const std::vector<uint8_t> kRgbPalette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};

TEST(BmpRead, SixteenBitsFiveFiveFiveAndFiveSixFive) {
  // One row of two pixels: full red and a mid green.
  const Image a = ReadBytes(MakeBmp(2, 1, 16, 0, {}, {0x00, 0x7C, 0x00, 0x02}));
  ExpectPixel(a, 0, 0, 255, 0, 0);
  ExpectPixel(a, 1, 0, 0, 132, 0);  // 16 of 31: bits 10000 widened to 10000100
  const Image b =
      ReadBytes(MakeBmp(2, 1, 16, 3, {}, {0x00, 0xF8, 0x00, 0x04}, {0xF800, 0x07E0, 0x001F}));
  ExpectPixel(b, 0, 0, 255, 0, 0);
  ExpectPixel(b, 1, 0, 0, 130, 0);  // 32 of 63: 100000 widened to 10000010
}

TEST(BmpRead, ThirtyTwoBitsWithAnAlphaMask) {
  // Alpha bit fields after the 40-byte header (BI_ALPHABITFIELDS).
  const Image image = ReadBytes(MakeBmp(2, 1, 32, 6, {}, {10, 20, 30, 0x80, 40, 50, 60, 0xFF},
                                        {0xFF0000, 0xFF00, 0xFF, 0xFF000000}));
  ASSERT_TRUE(image.HasAlpha());
  ExpectPixel(image, 0, 0, 30, 20, 10);
  EXPECT_EQ(image.AlphaRow(0)[0], 0x80);
  EXPECT_EQ(image.AlphaRow(0)[1], 0xFF);
  // An alpha mask whose values are all zero means an opaque picture.
  const Image opaque =
      ReadBytes(MakeBmp(1, 1, 32, 6, {}, {1, 2, 3, 0}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}));
  EXPECT_FALSE(opaque.HasAlpha());
}

TEST(BmpRead, TopDownRowsAndIndicesBeyondThePalette) {
  // Two rows of one 8-bit pixel each, padded to 4 bytes; index 7 is not in
  // the three-entry palette and reads black.
  const Image image = ReadBytes(MakeBmp(1, -2, 8, 0, kRgbPalette, {1, 0, 0, 0, 7, 0, 0, 0}));
  ASSERT_EQ(image.Height(), 2);
  ExpectPixel(image, 0, 0, 0, 255, 0);
  ExpectPixel(image, 0, 1, 0, 0, 0);
}

TEST(BmpRead, RleSkipsLeaveTransparentPixels) {
  // 4x3 RLE8: bottom row "run of 4 red", end of line; then a delta of one
  // right and one up lands on the top row, where two blue pixels follow;
  // the middle row and the rest stay undefined.
  const std::vector<uint8_t> data = {4, 0, 0, 0, 0, 2, 1, 1, 2, 2, 0, 1};
  const Image image = ReadBytes(MakeBmp(4, 3, 8, 1, kRgbPalette, data));
  ASSERT_TRUE(image.HasAlpha());
  for (int x = 0; x < 4; ++x) {
    ExpectPixel(image, x, 2, 255, 0, 0);
    EXPECT_EQ(image.AlphaRow(2)[x], 255);
    EXPECT_EQ(image.AlphaRow(1)[x], 0);
  }
  ExpectPixel(image, 1, 0, 0, 0, 255);
  ExpectPixel(image, 2, 0, 0, 0, 255);
  EXPECT_EQ(image.AlphaRow(0)[0], 0);
  EXPECT_EQ(image.AlphaRow(0)[1], 255);
  ExpectPixel(image, 0, 0, 255, 0, 0);  // undefined pixels take entry 0
}

TEST(BmpRead, RleRunsPastTheRowEndAreClipped) {
  // 2x2 RLE4: a run of 5 on a 2-pixel row, then absolute mode of 3 pixels
  // (two bytes, already even), then the end.
  const std::vector<uint8_t> data = {5, 0x12, 0, 0, 0, 3, 0x21, 0x00, 0, 1};
  const Image image = ReadBytes(MakeBmp(2, 2, 4, 2, kRgbPalette, data));
  EXPECT_FALSE(image.HasAlpha());
  ExpectPixel(image, 0, 1, 0, 255, 0);
  ExpectPixel(image, 1, 1, 0, 0, 255);
  ExpectPixel(image, 0, 0, 0, 0, 255);
  ExpectPixel(image, 1, 0, 0, 255, 0);
}

TEST(BmpRead, CutRleIsAnError) {
  const std::vector<uint8_t> data = {4, 0, 0, 0, 4};  // stops inside the second row
  EXPECT_THROW(ReadBytes(MakeBmp(4, 3, 8, 1, kRgbPalette, data)), Error);
}

TEST(BmpRead, Os2HeaderWithThreeBytePaletteEntries) {
  std::vector<uint8_t> out = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0,
                              0,   12,  0, 0, 0, 3, 0, 1, 0, 1, 0,  1, 0};
  out.insert(out.end(), {0, 0, 0, 255, 255, 255});  // black, white
  out.insert(out.end(), {0xA0, 0, 0, 0});           // 1 0 1
  const Image image = ReadBytes(std::string(out.begin(), out.end()));
  ExpectPixel(image, 0, 0, 255, 255, 255);
  ExpectPixel(image, 1, 0, 0, 0, 0);
  ExpectPixel(image, 2, 0, 255, 255, 255);
}

// ---- Real files -------------------------------------------------------------

class RealBmp : public ::testing::TestWithParam<const char*> {};

// Every real file decodes like ImageMagick decodes it (it leaves RLE skips
// opaque in the colour of entry 0, as we colour them under transparency).
TEST_P(RealBmp, MatchesImageMagick) {
  const std::string path = palette_test::TestFile("bmp", GetParam());
  const Image image = Read(path);
  const auto reference = palette_test::DecodeWithImageMagick(path);
  if (!reference) GTEST_SKIP() << "ImageMagick is not installed";
  EXPECT_EQ(palette_test::DifferentPixels(image, *reference), 0);
  if (reference->HasAlpha() && image.HasAlpha()) {
    EXPECT_EQ(image.Alpha(), reference->Alpha());
  }
}

INSTANTIATE_TEST_SUITE_P(Files, RealBmp,
                         ::testing::Values("pal1.bmp", "pal4.bmp", "pal4rle.bmp", "pal8.bmp",
                                           "pal8rle.bmp", "pal8topdown.bmp", "pal8os2.bmp",
                                           "pal8v5.bmp", "rgb16.bmp", "rgb16-565.bmp", "rgb24.bmp",
                                           "rgb32.bmp", "rgb32bf.bmp", "rgba32.bmp",
                                           "pal4rletrns.bmp", "pal8rletrns.bmp", "pal8w125.bmp",
                                           "nightshot_iso_100.bmp", "vgl_6434_0018a.bmp",
                                           "colormap.bmp", "imagemagick_rle8_padded_rows.bmp",
                                           "video-001.bmp"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(RealBmpFiles, SameFrameInEveryLayout) {
  // The BMP Suite draws one picture in every layout.
  const Image reference = Read(palette_test::TestFile("bmp", "pal8.bmp"));
  for (const char* name : {"pal8rle.bmp", "pal8topdown.bmp", "pal8os2.bmp", "pal8v5.bmp"})
    EXPECT_EQ(Read(palette_test::TestFile("bmp", name)), reference) << name;
  const Image rgb = Read(palette_test::TestFile("bmp", "rgb24.bmp"));
  for (const char* name : {"rgb32.bmp", "rgb32bf.bmp"})
    EXPECT_EQ(Read(palette_test::TestFile("bmp", name)), rgb) << name;
  EXPECT_EQ(Read(palette_test::TestFile("bmp", "pal4rle.bmp")),
            Read(palette_test::TestFile("bmp", "pal4.bmp")));
}

TEST(RealBmpFiles, TwoBitPaletteMatchesNetpbm) {
  // ImageMagick refuses 2-bit files; netpbm reads them.
  const std::string path = palette_test::TestFile("bmp", "pal2.bmp");
  const Image image = Read(path);
  EXPECT_EQ(image.Width(), 127);
  EXPECT_EQ(palette_test::CountColors(image), 4);
  if (!HaveTool("bmptopnm")) GTEST_SKIP() << "netpbm is not installed";
  const auto reference = palette_test::DecodeWithTool("bmptopnm '" + path + "' 2>/dev/null");
  ASSERT_TRUE(reference);
  EXPECT_EQ(palette_test::DifferentPixels(image, *reference), 0);
}

TEST(RealBmpFiles, RleSkipsBecomeTransparent) {
  for (const char* name : {"pal4rletrns.bmp", "pal8rletrns.bmp"}) {
    const Image image = Read(palette_test::TestFile("bmp", name));
    ASSERT_TRUE(image.HasAlpha()) << name;
    int transparent = 0;
    for (uint8_t a : image.Alpha()) transparent += a == 0;
    EXPECT_GT(transparent, 0) << name;
  }
}

TEST(RealBmpFiles, EmbeddedPngIsACleanError) {
  EXPECT_THROW(Read(palette_test::TestFile("bmp", "rgb24png.bmp")), Error);
}

// ---- Malformed files ----------------------------------------------------------

struct MalformedCase {
  const char* file;
  bool readable;  // a sane picture rather than an error
};

class MalformedBmp : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedBmp, ErrorOrSanePictureNeverACrash) {
  const MalformedCase& c = GetParam();
  const std::string path = palette_test::TestFile("malformed", c.file);
  if (c.readable) {
    const Image image = Read(path);
    EXPECT_EQ(image.Width(), 127);
    EXPECT_EQ(image.Height(), 64);
  } else {
    EXPECT_THROW(Read(path), Error);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedBmp,
                         ::testing::Values(MalformedCase{"bmpsuite_badbitcount.bmp", false},
                                           MalformedCase{"bmpsuite_badheadersize.bmp", true},
                                           MalformedCase{"bmpsuite_badpalettesize.bmp", true},
                                           MalformedCase{"bmpsuite_badplanes.bmp", false},
                                           MalformedCase{"bmpsuite_badrle.bmp", true},
                                           MalformedCase{"bmpsuite_badwidth.bmp", false},
                                           MalformedCase{"bmpsuite_pal8badindex.bmp", true},
                                           MalformedCase{"bmpsuite_reallybig.bmp", false},
                                           MalformedCase{"bmpsuite_rletopdown.bmp", true},
                                           MalformedCase{"bmpsuite_shortfile.bmp", false},
                                           MalformedCase{"hm_bomb_bmp_100000x100000.bmp", false}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(MalformedBmpFiles, EveryCutOfARealFileFailsCleanly) {
  // Truncations at every header field and inside the pixels of each layout.
  TempDir dir;
  for (const char* name :
       {"pal4rle.bmp", "pal8rle.bmp", "rgb16-565.bmp", "rgba32.bmp", "pal8os2.bmp"}) {
    const std::string bytes = ReadFile(palette_test::TestFile("bmp", name));
    for (std::size_t size :
         {std::size_t{0}, std::size_t{2}, std::size_t{13}, std::size_t{17}, std::size_t{30},
          std::size_t{53}, std::size_t{60}, bytes.size() / 2, bytes.size() * 3 / 4}) {
      WriteFile(dir / "cut.bmp", bytes.substr(0, size));
      EXPECT_THROW(Read(dir / "cut.bmp"), Error) << name << " cut at " << size;
    }
  }
}

}  // namespace
}  // namespace pictavo
