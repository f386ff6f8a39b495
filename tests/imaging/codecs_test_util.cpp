// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the JPEG, PNG, TIFF and JPEG 2000 codec tests.
#include "codecs_test_util.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pictavo::codecs_test {

namespace fs = std::filesystem;

// Supplies the codec tests with synthetic pictures, shell tools and small parsers that work on
// whole files held in strings. Tests load a written file with ReadFile, then split it with
// JpegSegments, PngChunks or TiffFields to see what the encoder stored; the JPEG table checks take
// the segments, not the file. BuildPng goes the other way and assembles a file without an image
// library. Single bytes are fetched through a range-checked accessor, so a field read past the end
// throws instead of returning garbage.
std::string DataFile(const std::string& name) {
  return std::string(PICTAVO_TESTDATA) + "/imaging/" + name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The shell's exit status is the answer: zero means it found the command.
bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Only standard output is collected and the exit status is dropped, so callers judge by the text;
// a pipe that fails to open gives an empty string.
std::string RunTool(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

// The casts wrap modulo 256, so neighbours differ sharply and every run gives the same bytes: blue
// at x = 7, y = 0 is 259, stored as 3.
Image MakePattern(int width, int height, bool alpha) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.Pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 37 + y * 11);
      p[1] = static_cast<uint8_t>(x * 5 + y * 53 + 7);
      p[2] = static_cast<uint8_t>((x ^ y) * 29 + 3);
    }
  if (alpha) {
    // The alpha plane must exist before AlphaRow is written to.
    image.EnsureAlpha();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image.AlphaRow(y)[x] = static_cast<uint8_t>(x * 13 + y * 31);
  }
  return image;
}

// Gentle ramps, which lossy codecs keep closely. The divisor is the size itself, so 255 is not
// reached: at width 64 the last column holds 255 * 63 / 64 = 251.
Image MakeSmooth(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.Pixel(x, y);
      p[0] = static_cast<uint8_t>(255 * x / width);
      p[1] = static_cast<uint8_t>(255 * y / height);
      p[2] = static_cast<uint8_t>(255 * x * y / (width * height));
    }
  return image;
}

int MaxDifference(const Image& a, const Image& b) {
  // Byte samples differ by at most 255, so 256 fails any tolerance a test may set. Alpha is not
  // compared.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < a.Pixels().size(); ++i)
    worst = std::max(worst, std::abs(a.Pixels()[i] - b.Pixels()[i]));
  return worst;
}

namespace {

// The cast to unsigned char keeps bytes above 127 from turning negative before they are shifted
// and combined.
unsigned Byte(const std::string& s, std::size_t i) { return static_cast<unsigned char>(s.at(i)); }
unsigned Be16(const std::string& s, std::size_t i) { return Byte(s, i) << 8 | Byte(s, i + 1); }
uint32_t Be32(const std::string& s, std::size_t i) { return Be16(s, i) << 16 | Be16(s, i + 2); }

// Maps a coefficient's place in the file to its row * 8 + column index: the third stored value,
// kZigzag[2] = 8, starts the second row.
constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// ITU T.81 Annex K, table K.1, natural order.
constexpr int kLuminance[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                                58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                                22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                                77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                                103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};

// Annex K.3: the code-length counts of the AC luminance table.
constexpr unsigned char kAcLuminanceBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D};

uint32_t Crc32(const std::string& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

// The length counts the data alone, while the CRC covers type and data.
void PutChunk(std::string& out, const std::string& type, const std::string& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  out += type + data;
  PutBe32(out, Crc32(type + data));
}

}  // namespace

std::vector<Segment> JpegSegments(const std::string& file) {
  std::vector<Segment> segments;
  // Skips the two-byte start marker, which has no length field.
  std::size_t i = 2;
  while (i + 4 <= file.size()) {
    if (Byte(file, i) != 0xFF) break;
    const int marker = static_cast<int>(Byte(file, i + 1));
    // Extra 0xFF bytes may pad the space before a marker, so move one byte and look again.
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    const unsigned length = Be16(file, i + 2);
    // The length includes its own two bytes: a length of 16 means 14 bytes of data and a step of
    // 18.
    segments.push_back({marker, file.substr(i + 4, length - 2)});
    // Entropy-coded data follows the scan header and cannot be walked by lengths.
    if (marker == 0xDA) break;
    i += 2 + length;
  }
  return segments;
}

// One segment can hold several tables, so each is read in full to find the next. Values stay in
// zigzag order, matching ExpectedLuminanceTable; an absent id gives an empty vector.
std::vector<int> QuantTable(const std::vector<Segment>& segments, int id) {
  for (const Segment& s : segments) {
    if (s.marker != 0xDB) continue;
    std::size_t i = 0;
    while (i < s.data.size()) {
      const unsigned pq = Byte(s.data, i) >> 4, tq = Byte(s.data, i) & 15;
      ++i;
      std::vector<int> values;
      for (int k = 0; k < 64; ++k, i += pq ? 2 : 1)
        values.push_back(static_cast<int>(pq ? Be16(s.data, i) : Byte(s.data, i)));
      if (static_cast<int>(tq) == id) return values;
    }
  }
  return {};
}

// The quality scaling of libjpeg; quality must be at least 1, as it is a divisor. Quality 75 gives
// scale 50, so the first entry 16 becomes (800 + 50) / 100 = 8. At 100 the scale is 0 and the
// clamp lifts every entry to 1.
std::vector<int> ExpectedLuminanceTable(int quality, bool forceBaseline) {
  const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  std::vector<int> values;
  for (int k = 0; k < 64; ++k) {
    long v = (kLuminance[kZigzag[k]] * static_cast<long>(scale) + 50) / 100;
    v = std::clamp(v, 1L, forceBaseline ? 255L : 32767L);
    values.push_back(static_cast<int>(v));
  }
  return values;
}

// Compares only the sixteen code-length counts of AC table 0, not its symbols. Their sum is still
// needed to step over the symbols to the next table.
bool HasStandardAcLuminanceTable(const std::vector<Segment>& segments) {
  for (const Segment& s : segments) {
    if (s.marker != 0xC4) continue;
    std::size_t i = 0;
    while (i + 17 <= s.data.size()) {
      const unsigned tc = Byte(s.data, i) >> 4, th = Byte(s.data, i) & 15;
      unsigned total = 0;
      bool standard = true;
      for (int k = 0; k < 16; ++k) {
        total += Byte(s.data, i + 1 + k);
        standard = standard && Byte(s.data, i + 1 + k) == kAcLuminanceBits[k];
      }
      if (tc == 1 && th == 0) return standard;
      i += 17 + total;
    }
  }
  return false;
}

std::vector<Chunk> PngChunks(const std::string& file) {
  std::vector<Chunk> chunks;
  std::size_t i = 8;
  // Length, type and CRC take 12 bytes around the data; the CRC is not verified.
  while (i + 12 <= file.size()) {
    const uint32_t length = Be32(file, i);
    chunks.push_back({file.substr(i + 4, 4), file.substr(i + 8, length)});
    i += 12 + length;
  }
  return chunks;
}

// Rows must already be packed for the given depth and colour type; nothing here checks their
// length.
std::string BuildPng(int width, int height, int depth, int colorType,
                     const std::vector<std::string>& rows, const std::vector<Chunk>& extra) {
  std::string raw;
  // The leading zero byte selects filter type "none" for the row.
  for (const std::string& row : rows) raw += '\0' + row;
  // zlib stream of stored blocks, then the Adler-32 of the raw data.
  std::string z = "\x78\x01";
  std::size_t pos = 0;
  // Stored blocks carry a 16-bit length, then its complement, and only the last sets the final
  // flag. 70000 bytes become blocks of 65535 and 4465. The body runs once even for empty input,
  // since the stream needs a final block.
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z += raw.substr(pos, n);
    pos += n;
  } while (pos < raw.size());
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(z, b << 16 | a);

  std::string ihdr;
  PutBe32(ihdr, static_cast<uint32_t>(width));
  PutBe32(ihdr, static_cast<uint32_t>(height));
  ihdr += {static_cast<char>(depth), static_cast<char>(colorType), 0, 0, 0};
  std::string png = "\x89PNG\r\n\x1A\n";
  PutChunk(png, "IHDR", ihdr);
  // Extra chunks go before IDAT, where a palette has to be.
  for (const Chunk& c : extra) PutChunk(png, c.type, c.data);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", "");
  return png;
}

// Reads only the first directory, in the byte order the file declares; a repeated tag keeps its
// last entry.
std::map<int, TiffField> TiffFields(const std::string& file) {
  const bool little = file.compare(0, 2, "II") == 0;
  auto u16 = [&](std::size_t i) -> uint32_t {
    return little ? Byte(file, i) | Byte(file, i + 1) << 8 : Be16(file, i);
  };
  auto u32 = [&](std::size_t i) -> uint32_t {
    return little ? u16(i) | u16(i + 2) << 16 : Be32(file, i);
  };
  std::map<int, TiffField> fields;
  const uint32_t ifd = u32(4);
  const uint32_t count = u16(ifd);
  for (uint32_t e = 0; e < count; ++e) {
    const std::size_t entry = ifd + 2 + e * 12;
    const int tag = static_cast<int>(u16(entry));
    const uint32_t type = u16(entry + 2), n = u32(entry + 4);
    static const int kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    const int size = type < 13 ? kSizes[type] : 1;
    // Values that fit in four bytes sit in the entry itself, otherwise it holds their offset: two
    // 16-bit numbers are inline, three are not.
    const std::size_t at = size * n <= 4 ? entry + 8 : u32(entry + 8);
    TiffField field;
    if (type == 3 || type == 4)
      for (uint32_t k = 0; k < n; ++k)
        field.numbers.push_back(type == 3 ? u16(at + 2 * k) : u32(at + 4 * k));
    else
      field.bytes = file.substr(at, static_cast<std::size_t>(size) * n);
    fields[tag] = field;
  }
  return fields;
}

}  // namespace pictavo::codecs_test
