// SPDX-License-Identifier: GPL-3.0-or-later
// BMP reading (1, 2, 4, 8, 16, 24, 32 bits, bit fields, RLE4, RLE8, OS/2 and
// Windows headers, bottom-up and top-down) and writing (1, 4, 8, 24 bits,
// RLE4, RLE8).
//
// Reading is strict about what would make a wrong picture (a file cut short
// gives an error, not a partly blank picture that could then be written over
// its source) and tolerant of what real writers get wrong: palette counts
// beyond the bit depth are clamped, indices beyond the palette are black,
// RLE runs past the end of a row are clipped. Pixels that an RLE file skips
// with its delta and end-of-line codes are transparent, as the BMP Suite
// recommends; they take palette entry 0 as their colour.
#include <algorithm>
#include <array>
#include <bit>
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

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5,
                   kAlphaBitFields = 6;

// An RLE code pair yields at most 255 pixels, but delta and end codes can
// skip further; a file whose declared size needs more than this many pixels
// per byte of RLE data is refused before allocating.
constexpr int64_t kRleMaxPixelsPerByte = 4096;

[[noreturn]] void Fail(const std::string& why) { throw Error("BMP: " + why); }

struct Header {
  int64_t width = 0;
  int64_t height = 0;  // positive
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kRgb;
  std::size_t paletteOffset = 0;
  int paletteEntrySize = 4;
  uint32_t colorsUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool hasMasks = false;
  bool hasAlphaMask = false;
  std::size_t pixelOffset = 0;
};

Header ParseHeader(const ByteView& v) {
  if (v.Size() < 18 || v.U8(0) != 'B' || v.U8(1) != 'M') Fail("no BMP signature");
  Header h;
  h.pixelOffset = v.U32(10);
  const uint32_t size = v.U32(14);
  int planes = 1;
  if (size == 12) {  // OS/2 1.x: 16-bit sizes, 3-byte palette entries
    h.width = v.U16(18);
    h.height = v.U16(20);
    planes = v.U16(22);
    h.bits = v.U16(24);
    h.paletteEntrySize = 3;
  } else if (size >= 16) {
    h.width = v.I32(18);
    const int64_t height = v.I32(22);
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
    planes = v.U16(26);
    h.bits = v.U16(28);
    if (size >= 20) h.compression = v.U32(30);
    if (size >= 36) h.colorsUsed = v.U32(46);
    // OS/2 2.x headers (64 bytes, or cut short below 40) give compressions
    // 3 and 4 other meanings (Huffman, RLE24), which nothing writes today.
    const bool os2 = size < 40 || size == 64;
    if (os2 && (h.compression == kBitFields || h.compression == kJpeg))
      Fail("OS/2 Huffman and RLE24 compressions are not supported");
    if (!os2 && size >= 52) {
      for (int i = 0; i < 3; ++i) h.masks[i] = v.U32(54 + 4 * i);
      h.hasMasks = true;
      if (size >= 56) {
        h.masks[3] = v.U32(66);
        h.hasAlphaMask = true;
      }
    }
  } else {
    Fail("unknown header size " + std::to_string(size));
  }
  h.paletteOffset = 14 + static_cast<std::size_t>(size);
  if ((h.compression == kBitFields || h.compression == kAlphaBitFields) && size < 52) {
    // The masks follow a 40-byte header, before the palette.
    const int count = h.compression == kAlphaBitFields ? 4 : 3;
    for (int i = 0; i < count; ++i) h.masks[i] = v.U32(h.paletteOffset + 4 * i);
    h.hasMasks = true;
    h.hasAlphaMask = count == 4;
    h.paletteOffset += 4 * count;
  }
  if (planes != 1) Fail("planes must be 1, not " + std::to_string(planes));
  if (h.width <= 0 || h.height <= 0)
    Fail("bad size " + std::to_string(h.width) + "x" + std::to_string(h.height));
  switch (h.compression) {
    case kRgb:
      if (h.bits != 1 && h.bits != 2 && h.bits != 4 && h.bits != 8 && h.bits != 16 &&
          h.bits != 24 && h.bits != 32)
        Fail("unsupported bit count " + std::to_string(h.bits));
      break;
    case kRle8:
      // Top-down RLE is forbidden by the format; such files are read anyway.
      if (h.bits != 8) Fail("RLE8 needs 8 bits per pixel");
      break;
    case kRle4:
      if (h.bits != 4) Fail("RLE4 needs 4 bits per pixel");
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (h.bits != 16 && h.bits != 32) Fail("bit fields need 16 or 32 bits per pixel");
      break;
    case kJpeg:
    case kPng:
      throw Error("BMP: pictures holding a JPEG or PNG are not supported");
    default:
      Fail("unknown compression " + std::to_string(h.compression));
  }
  return h;
}

// Up to 256 palette colours as BGR; entries the file does not give are black.
std::array<std::array<uint8_t, 3>, 256> ReadPalette(const ByteView& v, const Header& h) {
  std::array<std::array<uint8_t, 3>, 256> palette{};
  if (h.bits > 8) return palette;
  std::size_t count = h.colorsUsed == 0 ? std::size_t{1} << h.bits : h.colorsUsed;
  count = std::min(count, std::size_t{1} << h.bits);
  // Some writers count more colours than they store before the pixels.
  if (h.pixelOffset > h.paletteOffset)
    count = std::min<std::size_t>(count, (h.pixelOffset - h.paletteOffset) / h.paletteEntrySize);
  const uint8_t* p = v.At(h.paletteOffset, count * h.paletteEntrySize);
  for (std::size_t i = 0; i < count; ++i, p += h.paletteEntrySize) palette[i] = {p[0], p[1], p[2]};
  return palette;
}

// One colour channel of a bit-field pixel, widened to 8 bits by repeating
// its bits (5 bits abcde give abcdeabc), as other readers do.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  std::array<uint8_t, 256> widened{};

  explicit Channel(uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = 32 - std::countl_zero(m) - shift;
    if (bits >= 8) return;
    for (uint32_t v = 0; v < (1u << bits); ++v) {
      uint32_t repeated = 0;
      int filled = 0;
      for (; filled < 8; filled += bits) repeated = (repeated << bits) | v;
      widened[v] = static_cast<uint8_t>(repeated >> (filled - 8));
    }
  }
  uint8_t Get(uint32_t pixel) const {
    if (bits == 0) return 0;
    const uint32_t v = (pixel & mask) >> shift;
    return bits >= 8 ? static_cast<uint8_t>(v >> (bits - 8)) : widened[v];
  }
};

// The channel masks of 16- and 32-bit pixels; all zero for other depths.
struct PixelMasks {
  uint32_t rgba[4] = {0, 0, 0, 0};
  bool alpha() const { return rgba[3] != 0; }
};

PixelMasks MasksOf(const Header& h) {
  PixelMasks masks;
  if (h.bits != 16 && h.bits != 32) return masks;
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    std::copy(h.masks, h.masks + 4, masks.rgba);
  } else if (h.bits == 16) {
    masks.rgba[0] = 0x7C00, masks.rgba[1] = 0x03E0, masks.rgba[2] = 0x001F;
  } else {
    masks.rgba[0] = 0xFF0000, masks.rgba[1] = 0xFF00, masks.rgba[2] = 0xFF;
  }
  // The alpha mask of a V4 or V5 header counts for plain 32-bit pixels too.
  if (h.hasAlphaMask && h.bits == 32) masks.rgba[3] = h.masks[3];
  return masks;
}

// The pixel at `src` of a 16- or 32-bit row.
uint32_t PackedPixel(const uint8_t* src, int bytes) {
  uint32_t px = src[0] | (src[1] << 8);
  if (bytes == 4)
    px |= (static_cast<uint32_t>(src[2]) << 16) | (static_cast<uint32_t>(src[3]) << 24);
  return px;
}

void DecodeUncompressed(const ByteView& v, const Header& h,
                        const std::array<std::array<uint8_t, 3>, 256>& palette, Image& image) {
  const int w = static_cast<int>(h.width);
  const std::size_t stride = static_cast<std::size_t>((h.width * h.bits + 31) / 32 * 4);
  const std::size_t rowBytes = static_cast<std::size_t>((h.width * h.bits + 7) / 8);
  // The last row may lack its padding; anything shorter is a cut file.
  if (!v.Has(h.pixelOffset, stride * static_cast<std::size_t>(h.height - 1) + rowBytes))
    Fail("the pixel data is truncated");

  const PixelMasks masks = MasksOf(h);
  const bool alpha = masks.alpha();
  const Channel red(masks.rgba[0]), green(masks.rgba[1]), blue(masks.rgba[2]),
      alphaChannel(masks.rgba[3]);
  if (alpha) image.EnsureAlpha(255);
  bool anyAlpha = false;

  for (int64_t row = 0; row < h.height; ++row) {
    const int y = static_cast<int>(h.topDown ? row : h.height - 1 - row);
    const uint8_t* src = v.Data() + h.pixelOffset + static_cast<std::size_t>(row) * stride;
    uint8_t* dst = image.Row(y);
    switch (h.bits) {
      case 1:
      case 2:
      case 4:
      case 8: {
        const int perByte = 8 / h.bits;
        const int mask = (1 << h.bits) - 1;
        for (int x = 0; x < w; ++x, dst += 3) {
          const int shift = 8 - h.bits * (x % perByte + 1);
          const auto& c = palette[(src[x / perByte] >> shift) & mask];
          dst[0] = c[0], dst[1] = c[1], dst[2] = c[2];
        }
        break;
      }
      case 24:
        std::copy(src, src + 3 * static_cast<std::size_t>(w), dst);
        break;
      case 16:
      case 32: {
        const int bytes = h.bits / 8;
        uint8_t* a = alpha ? image.AlphaRow(y) : nullptr;
        for (int x = 0; x < w; ++x, src += bytes, dst += 3) {
          const uint32_t px = PackedPixel(src, bytes);
          dst[0] = blue.Get(px), dst[1] = green.Get(px), dst[2] = red.Get(px);
          if (a) {
            a[x] = alphaChannel.Get(px);
            anyAlpha |= a[x] != 0;
          }
        }
        break;
      }
    }
  }
  // Many writers declare an alpha mask yet leave it zero: such a picture is
  // meant opaque, not invisible.
  if (alpha && !anyAlpha) image.DropAlpha();
}

// Walks RLE data, calling put(x, y, index) for every pixel it sets inside
// the picture; each pixel is set at most once, since the walk only moves
// forward. Throws when the data ends before the picture.
template <class Put>
void WalkRle(const ByteView& v, const Header& h, Put put) {
  const bool four = h.compression == kRle4;
  const int64_t w = h.width;
  const uint8_t* p = v.Data() + std::min(h.pixelOffset, v.Size());
  const uint8_t* end = v.Data() + v.Size();
  int64_t x = 0, row = 0;
  bool ended = false;
  auto next = [&](int index) {
    if (x < w && row < h.height)
      put(static_cast<int>(x), static_cast<int>(h.topDown ? row : h.height - 1 - row), index);
    ++x;
  };
  while (row < h.height) {
    if (end - p < 2) break;
    const int count = p[0], value = p[1];
    p += 2;
    if (count > 0) {  // a run, clipped at the end of the row
      const int n = static_cast<int>(std::min<int64_t>(count, std::max<int64_t>(w - x, 0)));
      for (int i = 0; i < n; ++i) next(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
      x += count - n;
    } else if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of bitmap
      ended = true;
      break;
    } else if (value == 2) {  // delta: move right and up
      if (end - p < 2) break;
      x += p[0];
      row += p[1];
      p += 2;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      const std::size_t padded = (bytes + 1) & ~std::size_t{1};
      if (static_cast<std::size_t>(end - p) < bytes) break;
      for (int i = 0; i < value; ++i)
        next(four ? (i % 2 == 0 ? p[i / 2] >> 4 : p[i / 2] & 15) : p[i]);
      p += std::min(padded, static_cast<std::size_t>(end - p));
    }
  }
  const bool complete = ended || row >= h.height || (row == h.height - 1 && x >= w);
  if (!complete) Fail("the RLE data is truncated");
}

void DecodeRle(const ByteView& v, const Header& h,
               const std::array<std::array<uint8_t, 3>, 256>& palette, Image& image) {
  const auto& fill = palette[0];
  for (int y = 0; y < image.Height(); ++y) {
    uint8_t* dst = image.Row(y);
    for (int64_t x = 0; x < h.width; ++x)
      dst[3 * x] = fill[0], dst[3 * x + 1] = fill[1], dst[3 * x + 2] = fill[2];
  }
  image.EnsureAlpha(0);  // every pixel undefined until the data sets it
  WalkRle(v, h, [&](int x, int y, int index) {
    const auto& c = palette[index];
    uint8_t* dst = image.Pixel(x, y);
    dst[0] = c[0], dst[1] = c[1], dst[2] = c[2];
    image.AlphaRow(y)[x] = 255;
  });
  const auto& alpha = image.Alpha();
  if (std::all_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a == 255; }))
    image.DropAlpha();
}

// Whether reading gives an alpha plane, found without the picture: RLE
// data that leaves pixels unset, or an alpha mask that is not zero on
// every pixel.
bool HasAlpha(const ByteView& v, const Header& h) {
  if (h.compression == kRle8 || h.compression == kRle4) {
    int64_t set = 0;
    WalkRle(v, h, [&](int, int, int) { ++set; });
    return set < h.width * h.height;
  }
  const PixelMasks masks = MasksOf(h);
  if (!masks.alpha()) return false;
  const Channel alpha(masks.rgba[3]);
  const int bytes = h.bits / 8;
  const std::size_t stride = static_cast<std::size_t>((h.width * h.bits + 31) / 32 * 4);
  for (int64_t row = 0; row < h.height; ++row) {
    const uint8_t* src = v.Data() + h.pixelOffset + static_cast<std::size_t>(row) * stride;
    for (int64_t x = 0; x < h.width; ++x, src += bytes)
      if (alpha.Get(PackedPixel(src, bytes)) != 0) return true;
  }
  return false;
}

// ---- Writing --------------------------------------------------------------

// RLE8 and RLE4 share the run finder; `four` packs two pixels a byte.
void EncodeRleRow(const uint8_t* row, int w, bool four, std::vector<uint8_t>& out) {
  int i = 0;
  while (i < w) {
    int run = 1;
    while (i + run < w && run < 255 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(four ? static_cast<uint8_t>(row[i] << 4 | row[i]) : row[i]);
      i += run;
      continue;
    }
    // A literal stretch ends where a run of three begins.
    int j = i;
    while (j < w && j - i < 255 && !(j + 2 < w && row[j] == row[j + 1] && row[j] == row[j + 2]))
      ++j;
    const int n = j - i;
    if (n < 3) {  // absolute mode needs three pixels or more
      for (int k = i; k < j; ++k) {
        out.push_back(1);
        out.push_back(four ? static_cast<uint8_t>(row[k] << 4) : row[k]);
      }
    } else {
      out.push_back(0);
      out.push_back(static_cast<uint8_t>(n));
      std::size_t bytes = 0;
      if (four) {
        for (int k = 0; k < n; k += 2, ++bytes)
          out.push_back(static_cast<uint8_t>(row[i + k] << 4 | (k + 1 < n ? row[i + k + 1] : 0)));
      } else {
        out.insert(out.end(), row + i, row + j);
        bytes = n;
      }
      if (bytes % 2) out.push_back(0);
    }
    i = j;
  }
}

int BmpBitCount(const WriterParams& params) {
  if (params.samplesPerPixel == 3 && params.bitsPerSample == 8) return 24;
  if (params.samplesPerPixel == 1 &&
      (params.bitsPerSample == 1 || params.bitsPerSample == 4 || params.bitsPerSample == 8))
    return params.bitsPerSample;
  throw Error("BMP: cannot write " + std::to_string(params.samplesPerPixel * params.bitsPerSample) +
              " bits per pixel (1, 4, 8 or 24 only)");
}

// The header, checked against what the file holds.
Header ReadCheckedHeader(const ByteView& v) {
  const Header h = ParseHeader(v);
  CheckPictureSize(h.width, h.height);
  ReadPalette(v, h);
  const int64_t size = static_cast<int64_t>(v.Size());
  if (h.compression == kRle8 || h.compression == kRle4) {
    CheckCodedSize(h.width * h.height, size - static_cast<int64_t>(h.pixelOffset),
                   kRleMaxPixelsPerByte, "BMP");
  } else {
    const int64_t stride = (h.width * h.bits + 31) / 32 * 4;
    if (size - static_cast<int64_t>(h.pixelOffset) <
        stride * (h.height - 1) + (h.width * h.bits + 7) / 8)
      Fail("the pixel data is truncated");
  }
  return h;
}

}  // namespace

Image ReadBmp(const std::string& path, ImageFileInfo& info) {
  info.format = "bmp";
  const std::vector<uint8_t> data = ReadWholeFile(path);
  const ByteView v(data.data(), data.size(), "BMP: the file is truncated");
  const Header h = ReadCheckedHeader(v);
  const auto palette = ReadPalette(v, h);
  Image image(static_cast<int>(h.width), static_cast<int>(h.height));
  if (h.compression == kRle8 || h.compression == kRle4)
    DecodeRle(v, h, palette, image);
  else
    DecodeUncompressed(v, h, palette, image);
  return image;
}

PictureHeader ProbeBmp(const std::string& path, ImageFileInfo& info) {
  info.format = "bmp";
  const std::vector<uint8_t> data = ReadWholeFile(path);
  const ByteView v(data.data(), data.size(), "BMP: the file is truncated");
  const Header h = ReadCheckedHeader(v);
  return {static_cast<int>(h.width), static_cast<int>(h.height), HasAlpha(v, h)};
}

void WriteBmp(const std::string& path, const Image& image, const WriterParams& params,
              const ImageFileInfo*) {
  const int bits = BmpBitCount(params);
  if (image.Empty()) throw Error("BMP: cannot write an empty picture");
  const int w = image.Width(), h = image.Height();
  // RLE exists for 8 and 4 bits only: 1- and 24-bit bitmaps are written
  // uncompressed whatever the compression setting.
  const bool rle = params.bmpCompression == 1 && (bits == 8 || bits == 4);
  const int paletteSize = bits <= 8 ? 1 << bits : 0;
  const uint64_t stride = (static_cast<uint64_t>(w) * bits + 31) / 32 * 4;

  IndexedPicture indexed;
  if (bits <= 8) indexed = ReduceToPalette(image, paletteSize);

  std::vector<uint8_t> rleData;
  if (rle) {
    for (int row = 0; row < h; ++row) {
      EncodeRleRow(indexed.Row(h - 1 - row), w, bits == 4, rleData);
      rleData.push_back(0);  // end of line
      rleData.push_back(0);
    }
    rleData.push_back(0);  // end of bitmap
    rleData.push_back(1);
  }
  const uint64_t pixelOffset = 14 + 40 + 4 * static_cast<uint64_t>(paletteSize);
  const uint64_t imageSize = rle ? rleData.size() : stride * h;
  if (pixelOffset + imageSize > 0xFFFFFFFFu)
    throw Error("BMP: the picture is too large for the format");

  FileWriter out(path);
  out.Put8('B');
  out.Put8('M');
  out.Put32(static_cast<uint32_t>(pixelOffset + imageSize));
  out.Put32(0);
  out.Put32(static_cast<uint32_t>(pixelOffset));
  out.Put32(40);
  out.Put32(static_cast<uint32_t>(w));
  out.Put32(static_cast<uint32_t>(h));  // positive: rows from the bottom
  out.Put16(1);
  out.Put16(static_cast<uint16_t>(bits));
  out.Put32(rle ? (bits == 8 ? kRle8 : kRle4) : kRgb);
  out.Put32(static_cast<uint32_t>(imageSize));
  out.Put32(2835);  // 72 dots per inch, in dots per metre
  out.Put32(2835);
  out.Put32(static_cast<uint32_t>(paletteSize));
  out.Put32(0);
  for (int i = 0; i < paletteSize; ++i) {
    const PaletteColor c =
        i < static_cast<int>(indexed.palette.size()) ? indexed.palette[i] : PaletteColor{};
    const uint8_t entry[4] = {c.b, c.g, c.r, 0};
    out.Write(entry, 4);
  }
  if (rle) {
    out.Write(rleData.data(), rleData.size());
  } else {
    std::vector<uint8_t> line(stride, 0);
    for (int row = h - 1; row >= 0; --row) {
      if (bits == 24) {
        std::copy(image.Row(row), image.Row(row) + image.Stride(), line.begin());
      } else {
        const uint8_t* index = indexed.Row(row);
        std::fill(line.begin(), line.end(), 0);
        const int perByte = 8 / bits;
        for (int x = 0; x < w; ++x)
          line[x / perByte] |= static_cast<uint8_t>(index[x] << (8 - bits * (x % perByte + 1)));
      }
      out.Write(line.data(), line.size());
    }
  }
  out.Close();
}

}  // namespace pictavo
