// SPDX-License-Identifier: GPL-3.0-or-later
// PNG reading of every pixel layout and writing with every writer setting.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "codecs_test_util.h"
#include "imaging/image_file.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using namespace codecs_test;

// Tests PNG reading and writing through LoadImageFile and SaveImageFile. For reading, BuildPng
// assembles small files from raw rows and chunks, and the result is compared with a Picture
// spelled out value by value; other files are compared with a twin. For writing, the fixture's
// Write saves a picture and returns the file's bytes, which PngChunks and ReadStoredRows take
// apart, and pngcheck and exiftool are asked where installed. Forged sizes and lengths must not
// lead to large allocations.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// A picture from rows of B, G, R (and A when `alpha`) values.
Image Picture(int width, int height, std::initializer_list<int> values, bool alpha) {
  Image image(width, height);
  if (alpha) image.EnsureAlpha();
  // Values are taken in row order without a check for the end, so the list must hold width x
  // height x 3 numbers, or x 4 with alpha.
  auto v = values.begin();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.Pixel(x, y);
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(*v++);
      if (alpha) image.AlphaRow(y)[x] = static_cast<uint8_t>(*v++);
    }
  return image;
}

struct LayoutCase {
  const char* name;
  int width, depth, colorType;
  std::string row;
  std::vector<Chunk> extra;
  Image expected;
};

class PngLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PngLayoutTest, ReadsExactPixels) {
  const LayoutCase& c = GetParam();
  TempDir dir;
  WriteFile(dir / "in.png", BuildPng(c.width, 1, c.depth, c.colorType, {c.row}, c.extra));
  EXPECT_EQ(LoadImageFile(dir / "in.png"), c.expected);
}

// PLTE entries are red, green, blue while Picture takes blue first, so entry 0 appears below as
// 30, 20, 10.
const Chunk kPalette{"PLTE", Bytes({10, 20, 30, 40, 50, 60, 70, 80, 90, 255, 254, 253})};

// Samples are read from the high bits down: 0xB0 is 10110000, and 0x1B the indices 0, 1, 2, 3.
// Four-bit grey scales by 17, so 3 becomes 51. In grey16, 0x1234 is 4660 x 255 / 65535 = 18.1,
// hence 18. A tRNS shorter than the palette leaves the later entries opaque. Colour keys are
// compared at full depth: the second pixel of rgb16ColourKey has green 1, not 0, and stays opaque
// though both pixels are equal in 8 bits.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PngLayoutTest,
    ::testing::Values(
        LayoutCase{"grey1",
                   8,
                   1,
                   0,
                   Bytes({0xB0}),
                   {},
                   Picture(8, 1, {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255,
                                  0,   0,   0,   0, 0, 0, 0,   0,   0,   0,   0,   0},
                           false)},
        LayoutCase{
            "grey4", 2, 4, 0, Bytes({0x3F}), {}, Picture(2, 1, {51, 51, 51, 255, 255, 255}, false)},
        // 16 bits become 8 by v x 255 / 65535, rounded.
        LayoutCase{"grey16",
                   3,
                   16,
                   0,
                   Bytes({0x00, 0x00, 0x80, 0x80, 0x12, 0x34}),
                   {},
                   Picture(3, 1, {0, 0, 0, 128, 128, 128, 18, 18, 18}, false)},
        LayoutCase{"greyAlpha",
                   2,
                   8,
                   4,
                   Bytes({10, 255, 200, 7}),
                   {},
                   Picture(2, 1, {10, 10, 10, 255, 200, 200, 200, 7}, true)},
        LayoutCase{"grey8ColourKey",
                   2,
                   8,
                   0,
                   Bytes({9, 10}),
                   {{"tRNS", Bytes({0, 9})}},
                   Picture(2, 1, {9, 9, 9, 0, 10, 10, 10, 255}, true)},
        LayoutCase{"palette2",
                   4,
                   2,
                   3,
                   Bytes({0x1B}),
                   {kPalette},
                   Picture(4, 1, {30, 20, 10, 60, 50, 40, 90, 80, 70, 253, 254, 255}, false)},
        LayoutCase{
            "palette2Trns",
            4,
            2,
            3,
            Bytes({0x1B}),
            {kPalette, {"tRNS", Bytes({0, 128})}},
            Picture(4, 1, {30, 20, 10, 0, 60, 50, 40, 128, 90, 80, 70, 255, 253, 254, 255, 255},
                    true)},
        LayoutCase{"rgb8",
                   2,
                   8,
                   2,
                   Bytes({1, 2, 3, 250, 251, 252}),
                   {},
                   Picture(2, 1, {3, 2, 1, 252, 251, 250}, false)},
        LayoutCase{"rgb16ColourKey",
                   2,
                   16,
                   2,
                   Bytes({0x12, 0x34, 0, 0, 0xFF, 0xFF, 0x12, 0x34, 0, 1, 0xFF, 0xFF}),
                   {{"tRNS", Bytes({0x12, 0x34, 0, 0, 0xFF, 0xFF})}},
                   Picture(2, 1, {255, 0, 18, 0, 255, 0, 18, 255}, true)},
        LayoutCase{"rgba8",
                   2,
                   8,
                   6,
                   Bytes({1, 2, 3, 4, 5, 6, 7, 8}),
                   {},
                   Picture(2, 1, {3, 2, 1, 4, 7, 6, 5, 8}, true)}),
    [](const auto& info) { return std::string(info.param.name); });

// Interlacing changes the order in which pixels are stored, not their values, so twins must load
// as equal pictures.
TEST(PngReader, InterlacedFileEqualsItsPlainTwin) {
  EXPECT_EQ(LoadImageFile(DataFile("png/ibasn2c08.png")),
            LoadImageFile(DataFile("png/basn2c08.png")));
  EXPECT_EQ(LoadImageFile(DataFile("png/ibasn0g01.png")),
            LoadImageFile(DataFile("png/basn0g01.png")));
  EXPECT_EQ(LoadImageFile(DataFile("png/ibasn6a16.png")),
            LoadImageFile(DataFile("png/basn6a16.png")));
}

TEST(PngReader, TransparentPaletteGivesAnAlphaPlane) {
  const Image image = LoadImageFile(DataFile("png/ftbbn3p08.png"));
  ASSERT_TRUE(image.HasAlpha());
  int transparent = 0;
  for (uint8_t a : image.Alpha()) transparent += a == 0;
  EXPECT_GT(transparent, 0);
}

// Filter bytes and zlib header of a file written with compression 0, whose
// deflate blocks are stored as they are.
struct StoredRows {
  int flevel;
  std::vector<int> filters;
};

// `rowBytes` includes the filter byte. The filters mean something at compression 0 alone; at other
// levels just flevel is of use. IDAT chunks are joined first because the zlib stream may be split
// between them.
StoredRows ReadStoredRows(const std::string& file, int rowBytes) {
  std::string z;
  for (const Chunk& c : PngChunks(file))
    if (c.type == "IDAT") z += c.data;
  StoredRows out{static_cast<unsigned char>(z[1]) >> 6, {}};
  std::string raw;
  std::size_t i = 2;
  while (i + 5 <= z.size()) {
    // A stored block is a byte with the last-block flag in bit 0, a two-byte length, low byte
    // first, the complement of that length, then the data; hence the steps of 5 and 5 + n.
    const bool last = z[i] & 1;
    const std::size_t n =
        static_cast<unsigned char>(z[i + 1]) | static_cast<unsigned char>(z[i + 2]) << 8;
    raw += z.substr(i + 5, n);
    i += 5 + n;
    if (last) break;
  }
  for (std::size_t r = 0; r < raw.size(); r += rowBytes) out.filters.push_back(raw[r]);
  return out;
}

// 20000 x 20000 is under the pixel ceiling, but deflate cannot expand a
// file of a hundred bytes that far: refused before allocating.
TEST(PngReader, SmallFileCannotDeclareAHugePicture) {
  TempDir dir;
  WriteFile(dir / "forged.png", BuildPng(20000, 20000, 8, 2, {std::string(60000, '\0')}));
  try {
    LoadImageFile(dir / "forged.png");
    FAIL() << "read a forged size";
  } catch (const Error& e) {
    // The message is checked so that another failure, such as missing rows, does not pass for the
    // refusal of the size.
    EXPECT_NE(std::string(e.what()).find("cannot hold the 400000000 pixels"), std::string::npos)
        << e.what();
  }
}

class PngWriterTest : public ::testing::Test {
 protected:
  // Each call overwrites out.png. Tests that need the file itself open it in dir_, which is new
  // for each test.
  std::string Write(const WriterParams& params, const Image& image) {
    SaveImageFile(dir_ / "out.png", image, params);
    return ReadFile(dir_ / "out.png");
  }
  TempDir dir_;
};

TEST_F(PngWriterTest, RoundTripsExactly) {
  for (bool interlaced : {false, true})
    for (bool alpha : {false, true}) {
      WriterParams params;
      params.pngInterlaced = interlaced;
      // Neither 13 nor 11 is a multiple of 8, the block size of PNG interlacing, so the passes end
      // in partial blocks.
      const Image image = MakePattern(13, 11, alpha);
      Write(params, image);
      EXPECT_EQ(LoadImageFile(dir_ / "out.png"), image) << interlaced << alpha;
    }
}

TEST_F(PngWriterTest, HeaderSaysEightBitRgbOrRgbaAndTheInterlace) {
  const struct {
    bool alpha, interlaced;
    int colorType;
  } rows[] = {{false, false, 2}, {false, true, 2}, {true, false, 6}, {true, true, 6}};
  for (const auto& row : rows) {
    WriterParams params;
    params.pngInterlaced = row.interlaced;
    const auto chunks = PngChunks(Write(params, MakePattern(4, 4, row.alpha)));
    ASSERT_EQ(chunks.front().type, "IHDR");
    const std::string& ihdr = chunks.front().data;
    EXPECT_EQ(ihdr[8], 8);
    EXPECT_EQ(ihdr[9], row.colorType);
    EXPECT_EQ(ihdr[12], row.interlaced ? 1 : 0);
  }
}

TEST_F(PngWriterTest, BackgroundColourBecomesTheBkgdChunk) {
  WriterParams params;
  params.pngBackground = 0x00336699;  // red 0x99, green 0x66, blue 0x33
  // Without this flag a file lacking the chunk would pass, as the loop would compare nothing.
  bool found = false;
  for (const Chunk& c : PngChunks(Write(params, MakePattern(2, 2)))) {
    if (c.type != "bKGD") continue;
    found = true;
    // The chunk has 16 bits a channel, high byte first, and the 8-bit value goes in the low byte:
    // 0x0099, not 0x9999.
    EXPECT_EQ(c.data, Bytes({0, 0x99, 0, 0x66, 0, 0x33}));
  }
  EXPECT_TRUE(found);
}

TEST_F(PngWriterTest, FilterSettingIsTheFilterOfEveryRow) {
  // Settings are not PNG filter numbers: 2 selects Paeth, which is 4 in the file, and 7 falls back
  // to 0, no filter.
  const struct { int setting, filterByte; } rows[] = {{0, 0}, {1, 1}, {2, 4}, {7, 0}};
  for (const auto& row : rows) {
    WriterParams params;
    // Compression 0 leaves the filter bytes readable in the stream. A row is 1 + 9 * 3 = 28 bytes,
    // and the 6 rows give 6 filters.
    params.pngCompression = 0;
    params.pngFilter = row.setting;
    const StoredRows stored = ReadStoredRows(Write(params, MakePattern(9, 6)), 1 + 9 * 3);
    EXPECT_EQ(stored.filters, std::vector<int>(6, row.filterByte)) << "setting " << row.setting;
  }
}

// zlib records a class of its level in the stream header (FLEVEL).
TEST_F(PngWriterTest, CompressionLevelReachesZlib) {
  // The class is coarse: zlib gives 0 for levels 0 and 1, 1 for 2 to 5, 2 for 6 and 3 for 7 to 9.
  // Level 42 is beyond its range and must still be written, with the highest class.
  const struct {
    int level, flevel;
  } rows[] = {{0, 0}, {1, 0}, {3, 1}, {6, 2}, {7, 3}, {9, 3}, {42, 3}};
  for (const auto& row : rows) {
    WriterParams params;
    params.pngCompression = row.level;
    const StoredRows stored = ReadStoredRows(Write(params, MakePattern(9, 6)), 28);
    EXPECT_EQ(stored.flevel, row.flevel) << "level " << row.level;
  }
}

TEST_F(PngWriterTest, PngcheckAgrees) {
  if (!HaveTool("pngcheck")) GTEST_SKIP() << "pngcheck is not installed";
  WriterParams params;
  params.pngInterlaced = true;
  params.pngFilter = 1;
  params.pngBackground = 0x00FFFFFF;
  Write(params, MakePattern(9, 6));
  const std::string out = RunTool("pngcheck -vv " + (dir_ / "out.png"));
  EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
  EXPECT_NE(out.find("24-bit RGB, interlaced"), std::string::npos) << out;
  EXPECT_NE(out.find("red = 0x00ff, green = 0x00ff, blue = 0x00ff"), std::string::npos) << out;
  EXPECT_NE(out.find("1 1 1"), std::string::npos) << out;  // Sub filters in the row list
}

TEST_F(PngWriterTest, ExiftoolAgrees) {
  if (!HaveTool("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  WriterParams params;
  // Three different channel values, red 1, green 2 and blue 3, so that a swapped order would show.
  params.pngBackground = 0x00030201;
  Write(params, MakePattern(5, 5));
  EXPECT_EQ(RunTool("exiftool -s3 -BitDepth -ColorType -Interlace -BackgroundColor " +
                    (dir_ / "out.png")),
            "8\nRGB\nNoninterlaced\n1 2 3\n");
}

// The highest address-space size of this process so far, in kB.
long PeakVirtualKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmPeak:", 0) == 0) return std::stol(line.substr(7));
  return -1;
}

TEST(PngRead, ForgedChunkLengthAllocatesNothingLarge) {
  // A 1x1 picture and, after its header, a text chunk that declares 2 GB.
  std::string png = BuildPng(1, 1, 8, 2, {std::string(3, '\x10')});
  // The length is 0x7FFFFFF0, high byte first, then come the type and a keyword with its closing
  // zero. The count of 14 keeps that zero in the string.
  const std::string forged = std::string("\x7f\xff\xff\xf0tEXtTitle\0", 14) + "abc";
  // Offset 33 is the end of the header chunk: 8 bytes of signature, then 4 of length, 4 of type,
  // 13 of data and 4 of checksum.
  png.insert(33, forged);
  TempDir dir;
  WriteFile(dir / "forged.png", png);
  // In a child, so that the high-water mark is this read's alone.
  const pid_t child = ::fork();
  // The child leaves through _exit, so destructors such as that of TempDir do not run in it.
  // Reading the file and refusing it both pass; growth of more than 256 * 1024 kB gives status 1.
  if (child == 0) {
    const long before = PeakVirtualKb();
    try {
      LoadImageFile(dir / "forged.png");
    } catch (const Error&) {
    }
    ::_exit(PeakVirtualKb() - before > 256 * 1024 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "more than 256 MB of address space for a tiny file";
}

}  // namespace
}  // namespace pictavo
