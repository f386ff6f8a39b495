// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the GIF reader and writer.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "codecs_test_util.h"
#include "imaging/codec.h"
#include "largest_allocation.h"
#include "palette_test_util.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using codecs_test::HaveTool;
using codecs_test::ReadFile;
using codecs_test::RunTool;
using codecs_test::TempDir;
using codecs_test::WriteFile;
using palette_test::Le16;

// Exercises GIF reading and writing: pictures are written, read back and compared, and the written
// bytes are parsed a second time by a small parser that shares nothing with the codec. Read goes
// through ReadGif and also checks the reported format, so each test that uses it covers the format
// too. ParseGif supplies the header facts that decoded pixels cannot show, such as table size,
// version and interlacing. Further tests compare real files with outside decoders and feed
// hand-made, cut and malformed files, which have to end in an Error.
Image Read(const std::string& path) {
  ImageFileInfo info;
  Image image = ReadGif(path, info);
  EXPECT_EQ(info.format, "gif");
  return image;
}

// One sample per pixel asks for a palette picture, and `bits` sets the palette size: 3 bits give 8
// entries. The values are passed on unchecked, which lets the refusal test ask for 0 and 9 bits.
WriterParams Params(int bits, bool interlaced) {
  WriterParams params;
  params.samplesPerPixel = 1;
  params.bitsPerSample = bits;
  params.gifInterlaced = interlaced;
  return params;
}

// What a GIF file's header and first image descriptor say, read here byte
// by byte.
struct GifLayout {
  std::string version;
  int width = 0, height = 0;
  int globalTableBits = 0;  // 0: no global table
  // -1 stands for no transparent colour, since 0 is a valid palette index.
  int transparentIndex = -1;
  bool interlaced = false;
  bool localTable = false;
  int frameWidth = 0, frameHeight = 0;
};

// Walks the blocks up to the first image descriptor and stops there, so later frames and the LZW
// data are not looked at. Reads through at() throw on a file that ends early, which fails the test
// instead of reading past the end.
GifLayout ParseGif(const std::string& bytes) {
  GifLayout g;
  g.version = bytes.substr(0, 6);
  g.width = static_cast<int>(Le16(bytes, 6));
  g.height = static_cast<int>(Le16(bytes, 8));
  const int packed = static_cast<uint8_t>(bytes.at(10));
  // The signature takes 6 bytes and the screen descriptor 7, so the global table, or the first
  // block when there is none, starts at 13.
  std::size_t pos = 13;
  if (packed & 0x80) {
    // The low three bits hold the table's bit count less one: a stored 1 means 2 bits, hence 4
    // entries.
    g.globalTableBits = (packed & 7) + 1;
    // Each entry takes 3 bytes and there are 2^bits of them: with 2 bits, 3 << 2 skips 12 bytes.
    pos += 3u << g.globalTableBits;
  }
  while (pos < bytes.size()) {
    const int kind = static_cast<uint8_t>(bytes.at(pos));
    // 0x21 introduces an extension. The byte after it, the label, tells which kind it is.
    if (kind == 0x21) {
      const int label = static_cast<uint8_t>(bytes.at(pos + 1));
      // In a graphic control extension, byte 3 holds the flags, bit 0 of which says that the index
      // in byte 6 is in use. Without that bit the index means nothing and the field stays at -1.
      if (label == 0xF9 && (bytes.at(pos + 3) & 1))
        g.transparentIndex = static_cast<uint8_t>(bytes.at(pos + 6));
      // After the introducer and the label comes a chain of sub-blocks, each led by its length.
      // The loop hops from length to length, so an extension of any kind is passed over without
      // knowing its content.
      pos += 2;
      while (const int n = static_cast<uint8_t>(bytes.at(pos))) pos += n + 1;
      // The loop stops on the zero length that ends the chain; this steps over it to the next
      // block.
      ++pos;
    } else if (kind == 0x2C) {
      // The descriptor holds left, top, width and height as 16-bit numbers after its first byte,
      // so the sizes are at 5 and 7 and the flags at 9.
      g.frameWidth = static_cast<int>(Le16(bytes, pos + 5));
      g.frameHeight = static_cast<int>(Le16(bytes, pos + 7));
      const int flags = static_cast<uint8_t>(bytes.at(pos + 9));
      g.interlaced = flags & 0x40;
      g.localTable = flags & 0x80;
      // The transparent index belongs to the frame that follows its extension, so reading on would
      // mix in values of later frames.
      break;
    } else {
      // Reaching the trailer before any image also lands here: a file without a frame counts as a
      // failure.
      ADD_FAILURE() << "unexpected block " << kind;
      break;
    }
  }
  return g;
}

// ---- Round trips ----------------------------------------------------------

struct WriteCase {
  int bits;
  bool interlaced;
};

// TEST_P cases of this fixture run under the name Variants/GifWrite. The plain TESTs below share
// the name GifWrite but neither use the fixture nor take a parameter.
class GifWrite : public ::testing::TestWithParam<WriteCase> {};

// A picture with 2^bits colours comes back exactly; the colour table has
// 2^bits entries, the interlace flag is what was asked.
TEST_P(GifWrite, RoundTripIsExactAndHeaderMatches) {
  const WriteCase& c = GetParam();
  // The picture has no more colours than the table has entries, so nothing needs to be reduced and
  // exact equality can be asked. Its 37 x 19 = 703 pixels leave room for all 256 colours of the
  // 8-bit case.
  const Image image = palette_test::FewColors(37, 19, 1 << c.bits);
  TempDir dir;
  const std::string path = dir / "out.gif";
  WriteGif(path, image, Params(c.bits, c.interlaced));
  EXPECT_EQ(Read(path), image);

  const GifLayout g = ParseGif(ReadFile(path));
  // An opaque picture needs no graphic control extension, which came with 89a, so the older
  // version is expected.
  EXPECT_EQ(g.version, "GIF87a");
  EXPECT_EQ(g.width, 37);
  EXPECT_EQ(g.height, 19);
  EXPECT_EQ(g.globalTableBits, c.bits);
  EXPECT_EQ(g.interlaced, c.interlaced);
  EXPECT_FALSE(g.localTable);
  EXPECT_EQ(g.transparentIndex, -1);
  EXPECT_EQ(g.frameWidth, 37);
  EXPECT_EQ(g.frameHeight, 19);
}

// giflib's own tools and netpbm read the same file the same way.
TEST_P(GifWrite, IndependentReadersAgree) {
  const WriteCase& c = GetParam();
  const Image image = palette_test::FewColors(37, 19, 1 << c.bits);
  TempDir dir;
  const std::string path = dir / "out.gif";
  WriteGif(path, image, Params(c.bits, c.interlaced));
  // Tools that are not installed are passed over one by one, so the test still checks with
  // whichever are there.
  if (HaveTool("giftext")) {
    const std::string text = RunTool("giftext '" + path + "' 2>&1");
    EXPECT_NE(text.find("BitsPerPixel = " + std::to_string(c.bits)), std::string::npos) << text;
    EXPECT_NE(text.find(c.interlaced ? "Image is Interlaced" : "Image is Non Interlaced"),
              std::string::npos)
        << text;
  }
  if (HaveTool("giftopnm")) {
    const auto decoded = palette_test::DecodeWithTool("giftopnm '" + path + "' 2>/dev/null");
    // An assertion, not an expectation, because the next line dereferences the result.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(palette_test::DifferentPixels(*decoded, image), 0);
  }
  if (const auto decoded = palette_test::DecodeWithImageMagick(path)) {
    EXPECT_EQ(palette_test::DifferentPixels(*decoded, image), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, GifWrite,
                         ::testing::Values(WriteCase{1, false}, WriteCase{2, true},
                                           WriteCase{3, false}, WriteCase{4, true},
                                           WriteCase{5, false}, WriteCase{6, false},
                                           WriteCase{7, true}, WriteCase{8, false},
                                           WriteCase{8, true}),
                         [](const auto& info) {
                           // Both 8-bit cases would be called bits8 without the suffix, and
                           // googletest requires unique names within a suite.
                           return "bits" + std::to_string(info.param.bits) +
                                  (info.param.interlaced ? "_interlaced" : "");
                         });

TEST(GifWrite, TransparentPixelsRoundTrip) {
  // Three colours leave one of the four entries of a 2-bit table free for transparency.
  Image image = palette_test::FewColors(9, 5, 3);
  image.EnsureAlpha(255);
  // Columns 0, 2, 4, 6 and 8 of row 2 become transparent, so transparent and opaque pixels
  // alternate within one row.
  for (int x = 0; x < 9; x += 2) {
    image.AlphaRow(2)[x] = 0;
    uint8_t* p = image.Pixel(x, 2);
    p[0] = p[1] = p[2] = 0;  // the transparent entry is black
  }
  TempDir dir;
  const std::string path = dir / "alpha.gif";
  WriteGif(path, image, Params(2, false));
  EXPECT_EQ(Read(path), image);
  const GifLayout g = ParseGif(ReadFile(path));
  EXPECT_EQ(g.version, "GIF89a");
  // The colours take indices 0 to 2, which makes 3 the last index that 2 bits can hold.
  EXPECT_EQ(g.transparentIndex, 3);  // after the three colours
}

TEST(GifWrite, AlphaAtOrAbove128IsOpaque) {
  // Two colours fill the 1-bit table, so a transparent entry would find no room: the exact colours
  // that come back also show that none was added.
  Image image = palette_test::FewColors(4, 2, 2);
  image.EnsureAlpha(128);
  TempDir dir;
  WriteGif(dir / "a.gif", image, Params(1, false));
  const Image back = Read(dir / "a.gif");
  EXPECT_FALSE(back.HasAlpha());
  EXPECT_EQ(palette_test::DifferentPixels(back, image), 0);
  EXPECT_EQ(ParseGif(ReadFile(dir / "a.gif")).version, "GIF87a");
}

TEST(GifWrite, TrueColourRequestGivesTheFullPalette) {
  // The writer's default layout (3 samples of 8 bits) asks for the most a
  // GIF can hold; a photo is reduced to 256 colours.
  const Image image = codecs_test::MakeSmooth(80, 60);
  TempDir dir;
  WriteGif(dir / "photo.gif", image, WriterParams{});
  EXPECT_EQ(ParseGif(ReadFile(dir / "photo.gif")).globalTableBits, 8);
  const Image back = Read(dir / "photo.gif");
  EXPECT_LE(palette_test::CountColors(back), 256);
  // Up to 128 colours would fit a 7-bit table, so more than that shows the 8-bit table is really
  // put to use.
  EXPECT_GT(palette_test::CountColors(back), 128);
}

TEST(GifWrite, TwoColourPhoto) {
  const Image image = codecs_test::MakeSmooth(80, 60);
  TempDir dir;
  WriteGif(dir / "bw.gif", image, Params(1, false));
  EXPECT_EQ(ParseGif(ReadFile(dir / "bw.gif")).globalTableBits, 1);
  // Exactly two, not at most two: a picture that fell to a single colour would fail.
  EXPECT_EQ(palette_test::CountColors(Read(dir / "bw.gif")), 2);
}

TEST(GifWrite, RefusesWhatTheFormatCannotHold) {
  TempDir dir;
  const Image image = codecs_test::MakePattern(4, 2);
  // Palette depths run from 1 to 8 bits; 0 and 9 lie just outside on either side.
  EXPECT_THROW(WriteGif(dir / "x.gif", image, Params(0, false)), Error);
  EXPECT_THROW(WriteGif(dir / "x.gif", image, Params(9, false)), Error);
  EXPECT_THROW(WriteGif(dir / "x.gif", Image(), Params(8, false)), Error);
  // GIF stores sizes in 16 bits, at most 65535. Cut to 16 bits, 70000 would become 4464, a wrong
  // width that still looks valid.
  EXPECT_THROW(WriteGif(dir / "x.gif", Image(70000, 1), Params(8, false)), Error);
  EXPECT_THROW(WriteGif(dir / "missing/x.gif", image, Params(8, false)), Error);
}

// ---- Real files -------------------------------------------------------------

class RealGif : public ::testing::TestWithParam<const char*> {};

TEST_P(RealGif, MatchesImageMagick) {
  const std::string path = palette_test::TestFile("gif", GetParam());
  const Image image = Read(path);
  const auto reference = palette_test::DecodeWithImageMagick(path);
  // Skipped only after Read has run, so without ImageMagick the test still shows that the file
  // decodes without an error.
  if (!reference) GTEST_SKIP() << "ImageMagick is not installed";
  // The loops index both pictures by the first one's size, so the sizes must agree before they
  // start.
  ASSERT_EQ(image.Width(), reference->Width());
  ASSERT_EQ(image.Height(), reference->Height());
  // Compare colours where ImageMagick shows the pixel; transparency alike.
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      // A missing alpha plane counts as fully opaque, so a picture without a plane and one whose
      // plane is all 255 compare as equal.
      const int a = image.HasAlpha() ? image.AlphaRow(y)[x] : 255;
      const int b = reference->HasAlpha() ? reference->AlphaRow(y)[x] : 255;
      ASSERT_EQ(a, b) << x << "," << y;
      // The colour below a fully transparent pixel is never seen, and two readers may fill it
      // differently.
      if (a == 0) continue;
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(image.Pixel(x, y)[k], reference->Pixel(x, y)[k]) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RealGif,
                         ::testing::Values("treescap.gif", "treescap-interlaced.gif", "x-trans.gif",
                                           "fire.gif", "gifgrid.gif", "objects.gif",
                                           "video-001.gif", "video-001.interlaced.gif",
                                           "video-001.5bpp.gif", "video-005.gray.gif"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // Test names may hold only letters, digits and underscores:
                           // "video-001.5bpp.gif" becomes "video_001_5bpp_gif".
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(RealGifFiles, InterlacedDecodesLikeSequential) {
  EXPECT_EQ(Read(palette_test::TestFile("gif", "treescap-interlaced.gif")),
            Read(palette_test::TestFile("gif", "treescap.gif")));
  EXPECT_EQ(Read(palette_test::TestFile("gif", "video-001.interlaced.gif")),
            Read(palette_test::TestFile("gif", "video-001.gif")));
}

TEST(RealGifFiles, TransparencyBecomesTheAlphaPlane) {
  const Image image = Read(palette_test::TestFile("gif", "x-trans.gif"));
  ASSERT_TRUE(image.HasAlpha());
  int transparent = 0;
  for (uint8_t a : image.Alpha()) {
    // GIF marks a pixel as transparent or not, with nothing between, so values other than 0 and
    // 255 would be an error of the reader.
    EXPECT_TRUE(a == 0 || a == 255);
    transparent += a == 0;
  }
  // Together the two bounds rule out a transparent index that was ignored and one that was applied
  // to all of 100 x 100 pixels.
  EXPECT_GT(transparent, 0);
  EXPECT_LT(transparent, 100 * 100);
  // A file without transparency must not gain an alpha plane.
  EXPECT_FALSE(Read(palette_test::TestFile("gif", "treescap.gif")).HasAlpha());
}

TEST(RealGifFiles, AnimationGivesItsFirstFrame) {
  const Image image = Read(palette_test::TestFile("gif", "fire.gif"));
  EXPECT_EQ(image.Width(), 30);
  EXPECT_EQ(image.Height(), 60);
}

// ---- Hand-made files --------------------------------------------------------

// A GIF89a of a 4x2 screen holding a 2x1 frame at (1, 1): two colours, red
// and blue, the frame's pixels 0 and 1; LZW data made by hand (clear 4,
// 0, 1, end 5 with 3-bit codes).
std::string SmallFrameGif() {
  std::string g = "GIF89a";
  // The length is given because these bytes contain zeros, at which a string made from the bare
  // literal would end. The flag byte 0x80 says that a global table follows, and its low bits of 0
  // mean 2 entries.
  g += std::string("\x04\x00\x02\x00\x80\x00\x00", 7);  // screen, 2-entry table
  g += std::string("\xFF\x00\x00\x00\x00\xFF", 6);      // red, blue
  // Left 1, top 1, width 2, height 1, then flags of 0: no local table and no interlacing.
  g += std::string("\x2C\x01\x00\x01\x00\x02\x00\x01\x00\x00", 10);
  // Codes are packed from the lowest bit up: 4 + (0 << 3) + (1 << 6) + (5 << 9) = 0x0A44, stored
  // as 44 0A. The second 02 is the length of this data block and the final 00 ends the chain.
  g += std::string("\x02\x02\x44\x0A\x00", 5);  // min code size 2, data
  g += ";";
  return g;
}

TEST(GifRead, FrameSmallerThanTheScreenLeavesTheRestTransparent) {
  TempDir dir;
  WriteFile(dir / "frame.gif", SmallFrameGif());
  const Image image = Read(dir / "frame.gif");
  ASSERT_EQ(image.Width(), 4);
  ASSERT_EQ(image.Height(), 2);
  ASSERT_TRUE(image.HasAlpha());
  // The plane runs row by row, so the frame's pixels at x = 1 and 2 of row 1 are entries 1 * 4 + 1
  // = 5 and 6.
  EXPECT_EQ(image.Alpha(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 255, 255, 0}));
  // Pixels are stored blue, green, red, which puts red at index 2.
  EXPECT_EQ(image.Pixel(1, 1)[2], 255);  // red
  EXPECT_EQ(image.Pixel(2, 1)[0], 255);  // blue
}

TEST(GifRead, EveryCutFailsCleanly) {
  TempDir dir;
  const std::string small = SmallFrameGif();
  // The longest cut drops the last two bytes, the end of the data chain and the trailer. A file
  // that lacks only the trailer is left out of the test.
  for (std::size_t size = 0; size + 1 < small.size(); ++size) {
    WriteFile(dir / "cut.gif", small.substr(0, size));
    EXPECT_THROW(Read(dir / "cut.gif"), Error) << "cut at " << size;
  }
  const std::string real = ReadFile(palette_test::TestFile("gif", "video-001.gif"));
  for (std::size_t size :
       {std::size_t{5}, std::size_t{13}, std::size_t{800}, real.size() / 2, real.size() - 20}) {
    WriteFile(dir / "cut.gif", real.substr(0, size));
    EXPECT_THROW(Read(dir / "cut.gif"), Error) << "cut at " << size;
  }
}

// ---- Malformed files ----------------------------------------------------------

class MalformedGif : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedGif, IsAnErrorNotACrash) {
  EXPECT_THROW(Read(palette_test::TestFile("malformed", GetParam())), Error);
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedGif,
                         ::testing::Values("decompression_bomb.gif", "ossfuzz5700.gif",
                                           "bug00005_0.gif", "hm_bomb_gif_65535x65535.gif",
                                           "hm_truncated_at_6000.gif"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(MalformedGifFiles, ScreenTooLargeForTheDataIsRefusedBeforeAllocating) {
  // A valid 2x1 frame on a 20000x20000 screen (400 megapixels, under the
  // ceiling) in a file of a few dozen bytes.
  std::string g = SmallFrameGif();
  // 20000 is 0x4E20, stored low byte first as 20 4E. Only the screen's width and height change;
  // the frame and its data stay valid.
  g[6] = g[8] = static_cast<char>(20000 & 255);
  g[7] = g[9] = static_cast<char>(20000 >> 8);
  TempDir dir;
  WriteFile(dir / "screen.gif", g);
  try {
    Read(dir / "screen.gif");
    FAIL() << "read";
  } catch (const Error& e) {
    // The text is checked because any other Error would pass as well: "cannot hold" shows that the
    // declared size was the reason.
    EXPECT_NE(std::string(e.what()).find("cannot hold"), std::string::npos) << e.what();
  }
}

TEST(MalformedGifFiles, ScreenBeyondWhatTwelveBitCodesCanCodeIsRefused) {
  // A 10000x10000 screen needs at least 36,617 bytes of LZW data (4096
  // pixels per 12-bit code); this file has 10,000 bytes.
  std::string g = SmallFrameGif();
  g[6] = g[8] = static_cast<char>(10000 & 255);
  g[7] = g[9] = static_cast<char>(10000 >> 8);
  // The zeros come after the trailer, so they lengthen the file without adding picture data to its
  // frame.
  g.resize(10000, '\0');
  TempDir dir;
  WriteFile(dir / "screen.gif", g);
  try {
    Read(dir / "screen.gif");
    FAIL() << "read";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot hold"), std::string::npos) << e.what();
  }
}

// A GIF of 24 KB may declare an 8000 x 8000 picture (12-bit LZW codes
// could code that much); its rows are kept as they arrive, so when its data
// holds only a few rows the reader fails without having allocated the
// 192 MB picture.
TEST(GifRead, AllocatesRowsAsTheyArrive) {
  TempDir dir;
  // Low byte first, as GIF stores its numbers: 8000 is 0x1F40 and gives 40 1F.
  auto le16 = [](int v) {
    return std::string{static_cast<char>(v & 255), static_cast<char>(v >> 8)};
  };
  std::string gif = "GIF89a";
  gif += le16(8000) + le16(8000);
  gif += std::string("\x80\x00\x00", 3);  // a global table of 2 colours
  gif += std::string("\x00\x00\x00\xff\xff\xff", 6);
  gif += "\x2c" + le16(0) + le16(0) + le16(8000) + le16(8000) + std::string(1, '\0');
  gif += std::string(1, '\x02');  // LZW minimum code size
  // Each block is a length byte of 255 and as many zeros, 25,500 data bytes in all. That is more
  // than the roughly 23,438 bytes that 64,000,000 pixels need at 4096 per 12-bit code, so the size
  // alone is no ground for refusal. Decoded, each zero code yields one pixel, a little over 17,000
  // in all, which is just past two rows.
  for (int block = 0; block < 100; ++block) gif += '\xff' + std::string(255, '\0');
  gif += std::string(1, '\0') + ";";
  const std::string path = dir.File("few_rows.gif");
  WriteFile(path, gif);
  // Reset right before the read, so that what was allocated to build the file does not count.
  pictavo::testing::ResetLargestAllocation();
  EXPECT_THROW(Read(path), Error);
  // The limit of 1 MiB is far above a row of 8000 * 3 = 24,000 bytes and far below the whole
  // picture.
  EXPECT_LT(pictavo::testing::LargestAllocation(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace pictavo
