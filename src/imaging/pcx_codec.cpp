// SPDX-License-Identifier: GPL-3.0-or-later
// PCX reading (1 bit, 2 to 4 planes of 1 bit, 2 and 4 bits packed, 8 bits
// with the 256-colour palette, 24 bits as 3 planes; RLE or not) and writing
// (1, 4 as 4 planes, 8 and 24 bits; RLE or not).
//
// A file cut short gives an error rather than a partly blank picture. RLE
// runs that cross the end of a scan line carry over into the next one, as
// tolerant readers do.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/codec.h"
#include "imaging/file_bytes.h"
#include "imaging/palette.h"
#include "platform/error.h"
#include "platform/read_file.h"

namespace pictavo {
namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kTrailerSize = 769;  // 0x0C and 256 RGB entries
// An RLE byte pair yields at most 63 bytes.
constexpr int64_t kRleMaxBytesPerByte = 32;

[[noreturn]] void Fail(const std::string& why) { throw Error("PCX: " + why); }

using Rgb = std::array<uint8_t, 3>;

// The default 16 colours for files that carry no header palette (version 3).
constexpr Rgb kEgaPalette[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                 {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                 {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                 {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

// Decodes the byte stream, keeping a run that crosses a line for the next.
class RleReader {
 public:
  RleReader(const uint8_t* p, const uint8_t* end, bool rle) : p_(p), end_(end), rle_(rle) {}

  // Fills `n` bytes; false when the data ends first.
  bool Read(uint8_t* dst, std::size_t n) {
    if (!rle_) {
      if (static_cast<std::size_t>(end_ - p_) < n) return false;
      std::copy(p_, p_ + n, dst);
      p_ += n;
      return true;
    }
    while (n > 0) {
      if (pending_ > 0) {
        const std::size_t k = std::min<std::size_t>(pending_, n);
        std::fill(dst, dst + k, value_);
        dst += k, n -= k, pending_ -= static_cast<int>(k);
        continue;
      }
      if (p_ == end_) return false;
      const uint8_t b = *p_++;
      if (b < 0xC0) {
        *dst++ = b;
        --n;
        continue;
      }
      if (p_ == end_) return false;
      pending_ = b & 0x3F;
      value_ = *p_++;
    }
    return true;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
  bool rle_;
  int pending_ = 0;
  uint8_t value_ = 0;
};

// What the header and the trailer say, checked against the file's size.
struct Layout {
  int64_t w = 0, h = 0;
  int bpp = 0, planes = 0, encoding = 0;
  int64_t bytesPerLine = 0;
  bool planar1 = false, rgb = false;
  std::array<Rgb, 256> palette{};
  std::size_t dataEnd = 0;  // where the picture data ends
};

Layout ReadLayout(const std::vector<uint8_t>& data) {
  const ByteView v(data.data(), data.size(), "PCX: the file is truncated");
  v.At(0, kHeaderSize);
  if (v.U8(0) != 0x0A) Fail("no PCX signature");
  const int version = v.U8(1), encoding = v.U8(2), bpp = v.U8(3);
  const int planes = v.U8(65);
  const int64_t bytesPerLine = v.U16(66);
  if (version > 5) Fail("unknown version " + std::to_string(version));
  if (encoding > 1) Fail("unknown encoding " + std::to_string(encoding));
  const int64_t xmin = v.U16(4), ymin = v.U16(6), xmax = v.U16(8), ymax = v.U16(10);
  if (xmax < xmin || ymax < ymin) Fail("bad picture window");
  const int64_t w = xmax - xmin + 1, h = ymax - ymin + 1;

  const bool planar1 = bpp == 1 && planes >= 1 && planes <= 4;
  const bool packed = (bpp == 2 || bpp == 4 || bpp == 8) && planes == 1;
  const bool rgb = bpp == 8 && planes == 3;
  if (!planar1 && !packed && !rgb)
    Fail("unsupported layout of " + std::to_string(planes) + " planes of " + std::to_string(bpp) +
         " bits");
  if (bytesPerLine < (w * bpp + 7) / 8) Fail("bytes per line too small for the width");
  CheckPictureSize(w, h);

  // Palette: 256 colours in the trailer for 8 bits, else the header's 16.
  std::array<Rgb, 256> palette{};
  std::size_t dataEnd = data.size();
  if (bpp == 8 && planes == 1) {
    if (data.size() < kHeaderSize + kTrailerSize || data[data.size() - kTrailerSize] != 0x0C)
      Fail("the 256-colour palette is missing (truncated file?)");
    dataEnd -= kTrailerSize;
    const uint8_t* p = &data[data.size() - kTrailerSize + 1];
    for (auto& c : palette) c = {p[0], p[1], p[2]}, p += 3;
  } else if (!rgb) {
    const uint8_t* p = v.At(16, 48);
    for (int i = 0; i < 16; ++i) palette[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
    if (version == 3 && bpp * planes > 1) std::copy(kEgaPalette, kEgaPalette + 16, palette.begin());
    // One-bit files are black and white unless their header gives two colours.
    if (bpp * planes == 1 && palette[0] == palette[1]) {
      palette[0] = {0, 0, 0};
      palette[1] = {255, 255, 255};
    }
  }

  const int64_t lineBytes = bytesPerLine * planes;
  const int64_t coded = static_cast<int64_t>(dataEnd) - static_cast<int64_t>(kHeaderSize);
  if (encoding == 1)
    CheckCodedSize(lineBytes * h, coded, kRleMaxBytesPerByte, "PCX");
  else if (coded < lineBytes * h)
    Fail("the picture data is truncated");
  return {w, h, bpp, planes, encoding, bytesPerLine, planar1, rgb, palette, dataEnd};
}

}  // namespace

PictureHeader ProbePcx(const std::string& path, ImageFileInfo& info) {
  info.format = "pcx";
  const Layout layout = ReadLayout(ReadWholeFile(path));
  return {static_cast<int>(layout.w), static_cast<int>(layout.h), false};
}

Image ReadPcx(const std::string& path, ImageFileInfo& info) {
  info.format = "pcx";
  const std::vector<uint8_t> data = ReadWholeFile(path);
  const Layout layout = ReadLayout(data);
  const int64_t w = layout.w, h = layout.h, bytesPerLine = layout.bytesPerLine;
  const int bpp = layout.bpp, planes = layout.planes;
  const bool planar1 = layout.planar1, rgb = layout.rgb;
  const auto& palette = layout.palette;
  const int64_t lineBytes = bytesPerLine * planes;
  const std::size_t dataEnd = layout.dataEnd;
  const int encoding = layout.encoding;

  Image image(static_cast<int>(w), static_cast<int>(h));
  RleReader reader(data.data() + kHeaderSize, data.data() + dataEnd, encoding == 1);
  std::vector<uint8_t> line(static_cast<std::size_t>(lineBytes));
  const int width = static_cast<int>(w);
  for (int y = 0; y < image.Height(); ++y) {
    if (!reader.Read(line.data(), line.size())) Fail("the picture data is truncated");
    uint8_t* dst = image.Row(y);
    if (rgb) {
      const uint8_t* r = line.data();
      const uint8_t* g = r + bytesPerLine;
      const uint8_t* b = g + bytesPerLine;
      for (int x = 0; x < width; ++x, dst += 3) dst[0] = b[x], dst[1] = g[x], dst[2] = r[x];
    } else if (planar1) {
      for (int x = 0; x < width; ++x, dst += 3) {
        int index = 0;
        for (int k = 0; k < planes; ++k)
          index |= ((line[k * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << k;
        const Rgb& c = palette[index];
        dst[0] = c[2], dst[1] = c[1], dst[2] = c[0];
      }
    } else {
      const int perByte = 8 / bpp, mask = (1 << bpp) - 1;
      for (int x = 0; x < width; ++x, dst += 3) {
        const Rgb& c = palette[(line[x / perByte] >> (8 - bpp * (x % perByte + 1))) & mask];
        dst[0] = c[2], dst[1] = c[1], dst[2] = c[0];
      }
    }
  }
  return image;
}

namespace {

void PutLine(FileWriter& out, const uint8_t* p, std::size_t n, bool rle) {
  if (!rle) {
    out.Write(p, n);
    return;
  }
  std::vector<uint8_t> coded;
  coded.reserve(n + n / 4 + 2);
  for (std::size_t i = 0; i < n;) {
    std::size_t run = 1;
    while (i + run < n && run < 63 && p[i + run] == p[i]) ++run;
    // A single byte below 0xC0 stands for itself; anything else is a run.
    if (run > 1 || p[i] >= 0xC0) coded.push_back(static_cast<uint8_t>(0xC0 | run));
    coded.push_back(p[i]);
    i += run;
  }
  out.Write(coded.data(), coded.size());
}

int PcxBits(const WriterParams& params) {
  if (params.samplesPerPixel == 3 && params.bitsPerSample == 8) return 24;
  if (params.samplesPerPixel == 1 &&
      (params.bitsPerSample == 1 || params.bitsPerSample == 4 || params.bitsPerSample == 8))
    return params.bitsPerSample;
  throw Error("PCX: cannot write " + std::to_string(params.samplesPerPixel * params.bitsPerSample) +
              " bits per pixel (1, 4, 8 or 24 only)");
}

}  // namespace

void WritePcx(const std::string& path, const Image& image, const WriterParams& params,
              const ImageFileInfo*) {
  const int bits = PcxBits(params);
  if (image.Empty()) throw Error("PCX: cannot write an empty picture");
  if (image.Width() > 65536 || image.Height() > 65536)
    throw Error("PCX: cannot hold pictures wider or taller than 65536 pixels");
  const int w = image.Width(), h = image.Height();
  const bool rle = params.pcxCompression == 1;
  // 4 bits are written as four planes of one bit, the layout every reader
  // knows; the others as one plane, or three for true colour.
  const int planes = bits == 24 ? 3 : bits == 4 ? 4 : 1;
  const int bitsPerPlane = bits == 24 || bits == 8 ? 8 : 1;
  int bytesPerLine = (w * bitsPerPlane + 7) / 8;
  bytesPerLine += bytesPerLine % 2;  // the format asks for an even count
  if (bytesPerLine > 0xFFFF) throw Error("PCX: the picture is too wide for the format");

  IndexedPicture indexed;
  if (bits <= 8) indexed = ReduceToPalette(image, 1 << bits);

  uint8_t header[kHeaderSize] = {};
  header[0] = 0x0A;
  header[1] = 5;
  header[2] = rle ? 1 : 0;
  header[3] = static_cast<uint8_t>(bitsPerPlane);
  auto put16 = [&](int at, int value) {
    header[at] = static_cast<uint8_t>(value);
    header[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  put16(8, w - 1);
  put16(10, h - 1);
  put16(12, 72);  // dots per inch
  put16(14, 72);
  if (bits == 1 || bits == 4) {
    for (std::size_t i = 0; i < indexed.palette.size() && i < 16; ++i) {
      header[16 + 3 * i] = indexed.palette[i].r;
      header[17 + 3 * i] = indexed.palette[i].g;
      header[18 + 3 * i] = indexed.palette[i].b;
    }
  }
  header[65] = static_cast<uint8_t>(planes);
  put16(66, bytesPerLine);
  put16(68, 1);  // colour palette

  FileWriter out(path);
  out.Write(header, kHeaderSize);
  std::vector<uint8_t> plane(static_cast<std::size_t>(bytesPerLine));
  for (int y = 0; y < h; ++y) {
    for (int k = 0; k < planes; ++k) {
      std::fill(plane.begin(), plane.end(), 0);
      if (bits == 24) {
        const uint8_t* src = image.Row(y) + (2 - k);  // red, green, blue planes
        for (int x = 0; x < w; ++x) plane[x] = src[3 * x];
      } else if (bits == 8) {
        std::copy(indexed.Row(y), indexed.Row(y) + w, plane.begin());
      } else {
        const uint8_t* index = indexed.Row(y);
        for (int x = 0; x < w; ++x)
          plane[x / 8] |= static_cast<uint8_t>(((index[x] >> k) & 1) << (7 - x % 8));
      }
      PutLine(out, plane.data(), plane.size(), rle);
    }
  }
  if (bits == 8) {
    uint8_t trailer[kTrailerSize] = {0x0C};
    for (std::size_t i = 0; i < indexed.palette.size(); ++i) {
      trailer[1 + 3 * i] = indexed.palette[i].r;
      trailer[2 + 3 * i] = indexed.palette[i].g;
      trailer[3 + 3 * i] = indexed.palette[i].b;
    }
    out.Write(trailer, kTrailerSize);
  }
  out.Close();
}

}  // namespace pictavo
