// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF reading and writing through libtiff.
//
// libtiff reports errors through handlers and failing return values, never
// by ending the process. The handlers are given per file (TIFFOpenExt), so
// messages of concurrent runs never mix; they keep the first error message
// and drop warnings. The process-wide handlers, which a few libtiff paths
// still use, are silenced once.
//
// Reading takes the first page through libtiff's RGBA interface, so every
// layout that interface knows is read (plain 8-bit RGB more directly). Writing is 8-bit RGB in
// strips, except for CCITT modified Huffman, which only encodes two colours: the picture is reduced
// to black and white by its grey level (21 R + 71 G + 8 B) div 100, black below 128, and written as
// 1-bit min-is-white. Any alpha plane is left out (the processing flattens transparency before
// saving).
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "imaging/codec.h"
#include "platform/error.h"

namespace pictavo {
namespace {

struct Messages {
  std::string error;
};

int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* messages = static_cast<Messages*>(user);
  if (messages && messages->error.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    messages->error = module && *module ? std::string(module) + ": " + text : text;
  }
  return 1;  // handled: the process-wide handler is not called
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

void SilenceGlobalHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

// An open TIFF with its own message handlers; closed on every way out.
class TiffFile {
 public:
  TiffFile(const std::string& path, const char* mode) {
    SilenceGlobalHandlers();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) throw Error("TIFF: out of memory");
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &messages_);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &messages_);
    tif_ = TIFFOpenExt(path.c_str(), mode, options);
    TIFFOpenOptionsFree(options);
    if (!tif_) Fail("cannot open " + path);
  }
  ~TiffFile() {
    if (tif_) TIFFClose(tif_);
  }
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;

  TIFF* get() const { return tif_; }

  // Throws libtiff's first message, or `fallback` when it gave none.
  [[noreturn]] void Fail(const std::string& fallback) const {
    throw Error("TIFF: " + (messages_.error.empty() ? fallback : messages_.error));
  }

  // Writes what is still buffered and the directory, then closes.
  void Finish(const std::string& path) {
    const bool flushed = TIFFFlush(tif_) == 1;
    TIFFClose(tif_);
    tif_ = nullptr;
    if (!flushed) Fail("unable to write " + path);
  }

 private:
  Messages messages_;
  TIFF* tif_ = nullptr;
};

TiffCompression CompressionOfTag(uint16_t tag) {
  switch (tag) {
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG:
      return TiffCompression::Jpeg;
    case COMPRESSION_LZW:
      return TiffCompression::Lzw;
    case COMPRESSION_CCITTRLE:
      return TiffCompression::CcittHuffman;
    case COMPRESSION_PACKBITS:
      return TiffCompression::PackBits;
    default:
      return TiffCompression::None;  // what the writer cannot write: its default
  }
}

uint16_t TagOfCompression(TiffCompression compression) {
  switch (compression) {
    case TiffCompression::Jpeg:
      return COMPRESSION_JPEG;
    case TiffCompression::Lzw:
      return COMPRESSION_LZW;
    case TiffCompression::CcittHuffman:
      return COMPRESSION_CCITTRLE;
    case TiffCompression::PackBits:
      return COMPRESSION_PACKBITS;
    case TiffCompression::None:
      break;
  }
  return COMPRESSION_NONE;
}

// The RGBA raster holds alpha-premultiplied colours; the picture holds them
// straight: c x 255 / a, rounded, for every pixel that is not transparent.
void ToBgrWithAlpha(const uint32_t* raster, Image& image) {
  image.EnsureAlpha();
  const std::size_t count = static_cast<std::size_t>(image.Width()) * image.Height();
  uint8_t* bgr = image.Pixels().data();
  uint8_t* alpha = image.Alpha().data();
  for (std::size_t i = 0; i < count; ++i, bgr += 3) {
    const uint32_t p = raster[i];
    const unsigned a = TIFFGetA(p);
    alpha[i] = static_cast<uint8_t>(a);
    const unsigned c[3] = {TIFFGetB(p), TIFFGetG(p), TIFFGetR(p)};
    for (int k = 0; k < 3; ++k)
      bgr[k] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (c[k] * 255 + a / 2) / a));
  }
}

void ToBgr(const uint32_t* raster, Image& image) {
  const std::size_t count = static_cast<std::size_t>(image.Width()) * image.Height();
  uint8_t* bgr = image.Pixels().data();
  for (std::size_t i = 0; i < count; ++i, bgr += 3) {
    const uint32_t p = raster[i];
    bgr[0] = static_cast<uint8_t>(TIFFGetB(p));
    bgr[1] = static_cast<uint8_t>(TIFFGetG(p));
    bgr[2] = static_cast<uint8_t>(TIFFGetR(p));
  }
}

// Turns BGR pixels into RGB (or back); `src` may equal `dst`.
void SwapRedBlue(const uint8_t* src, uint8_t* dst, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i, src += 3, dst += 3) {
    const uint8_t b = src[0], g = src[1], r = src[2];
    dst[0] = r;
    dst[1] = g;
    dst[2] = b;
  }
}

// The common layout (8-bit RGB, pixels interleaved, in strips, rows from
// the top) is decoded strip by strip straight into the picture, which spares
// the RGBA raster and its conversion.
bool IsPlainRgb(TIFF* tif) {
  uint16_t photometric = 0, bits = 0, samples = 0, planar = 0, orientation = 0;
  return !TIFFIsTiled(tif) && TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) &&
         photometric == PHOTOMETRIC_RGB &&
         TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits) && bits == 8 &&
         TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples) && samples == 3 &&
         TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar) &&
         planar == PLANARCONFIG_CONTIG &&
         TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation) &&
         orientation == ORIENTATION_TOPLEFT;
}

Image ReadPlainRgb(const TiffFile& file, uint32_t width, uint32_t height) {
  TIFF* tif = file.get();
  uint32_t rowsPerStrip = height;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
  Image image(static_cast<int>(width), static_cast<int>(height));
  const std::size_t stride = image.Stride();
  for (uint32_t first = 0; first < height; first += rowsPerStrip) {
    const uint32_t rows = std::min(rowsPerStrip, height - first);
    const tmsize_t size = static_cast<tmsize_t>(stride * rows);
    uint8_t* data = image.Row(static_cast<int>(first));
    if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, first, 0), data, size) != size)
      file.Fail("cannot read the picture data");
    SwapRedBlue(data, data, static_cast<std::size_t>(width) * rows);
  }
  return image;
}

// Any other layout goes through libtiff's RGBA interface.
Image ReadThroughRgba(const TiffFile& file, uint32_t width, uint32_t height) {
  TIFF* tif = file.get();
  char message[1024] = "";
  if (!TIFFRGBAImageOK(tif, message)) throw Error(std::string("TIFF: ") + message);
  TIFFRGBAImage reader;
  if (!TIFFRGBAImageBegin(&reader, tif, 1, message)) throw Error(std::string("TIFF: ") + message);
  reader.req_orientation = ORIENTATION_TOPLEFT;
  const bool alpha =
      reader.alpha == EXTRASAMPLE_ASSOCALPHA || reader.alpha == EXTRASAMPLE_UNASSALPHA;
  std::unique_ptr<uint32_t[]> raster;
  int ok = 0;
  try {
    raster.reset(new uint32_t[static_cast<std::size_t>(width) * height]);
    ok = TIFFRGBAImageGet(&reader, raster.get(), width, height);
  } catch (...) {
    TIFFRGBAImageEnd(&reader);
    throw;
  }
  TIFFRGBAImageEnd(&reader);
  if (!ok) file.Fail("cannot read the picture data");

  Image image(static_cast<int>(width), static_cast<int>(height));
  if (alpha)
    ToBgrWithAlpha(raster.get(), image);
  else
    ToBgr(raster.get(), image);
  return image;
}

// One strip of rows in the layout the file stores.
void FillStrip(const Image& image, int firstRow, int rows, bool bilevel, uint8_t* strip) {
  const int width = image.Width();
  if (bilevel) {
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    std::fill(strip, strip + rowBytes * rows, 0);
    for (int r = 0; r < rows; ++r) {
      const uint8_t* src = image.Row(firstRow + r);
      uint8_t* dst = strip + r * rowBytes;
      for (int x = 0; x < width; ++x, src += 3) {
        const int grey = (21 * src[2] + 71 * src[1] + 8 * src[0]) / 100;
        if (grey < 128) dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));  // 1 = black
      }
    }
    return;
  }
  SwapRedBlue(image.Row(firstRow), strip, static_cast<std::size_t>(width) * rows);
}

}  // namespace

namespace {

// The first page's size, checked, and its compression in `info`.
void ReadTiffHeader(const TiffFile& file, uint32_t& width, uint32_t& height, ImageFileInfo& info) {
  TIFF* tif = file.get();
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
    file.Fail("no picture size");
  CheckPictureSize(width, height);
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  info.tiffCompression = CompressionOfTag(compression);
}

}  // namespace

Image ReadTiff(const std::string& path, ImageFileInfo& info) {
  TiffFile file(path, "r");
  uint32_t width = 0, height = 0;
  ReadTiffHeader(file, width, height, info);
  return IsPlainRgb(file.get()) ? ReadPlainRgb(file, width, height)
                                : ReadThroughRgba(file, width, height);
}

PictureHeader ProbeTiff(const std::string& path, ImageFileInfo& info) {
  TiffFile file(path, "r");
  uint32_t width = 0, height = 0;
  ReadTiffHeader(file, width, height, info);
  PictureHeader header{static_cast<int>(width), static_cast<int>(height), false};
  if (IsPlainRgb(file.get())) return header;
  // The RGBA interface says whether it would give alpha before reading any
  // pixel.
  TIFF* tif = file.get();
  char message[1024] = "";
  TIFFRGBAImage reader;
  if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&reader, tif, 1, message))
    throw Error(std::string("TIFF: ") + message);
  header.alpha = reader.alpha == EXTRASAMPLE_ASSOCALPHA || reader.alpha == EXTRASAMPLE_UNASSALPHA;
  TIFFRGBAImageEnd(&reader);
  return header;
}

void WriteTiff(const std::string& path, const Image& image, const WriterParams& params,
               const ImageFileInfo*) {
  TiffFile file(path, "w");
  TIFF* tif = file.get();
  const auto width = static_cast<uint32_t>(image.Width());
  const auto height = static_cast<uint32_t>(image.Height());
  const TiffCompression compression = params.tiffCompression;
  const bool bilevel = compression == TiffCompression::CcittHuffman;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bilevel ? 1 : 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, bilevel ? 1 : 3);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, TagOfCompression(compression));
  uint32_t rowsPerStrip = TIFFDefaultStripSize(tif, 0);
  switch (compression) {
    case TiffCompression::Jpeg:
      // YCbCr with 2x2 chroma subsampling, as photographs are usually stored;
      // libjpeg does the conversion, and strips are whole rows of MCUs.
      TIFFSetField(tif, TIFFTAG_JPEGQUALITY, std::clamp(params.tiffJpegQuality, 1, 100));
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
      TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
      rowsPerStrip = std::max<uint32_t>(16, (rowsPerStrip + 15) / 16 * 16);
      break;
    case TiffCompression::CcittHuffman:
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
      break;
    case TiffCompression::Lzw:
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
      break;
    case TiffCompression::None:
    case TiffCompression::PackBits:
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      break;
  }
  rowsPerStrip = std::min(rowsPerStrip, height);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);

  const std::size_t rowBytes =
      bilevel ? (static_cast<std::size_t>(width) + 7) / 8 : static_cast<std::size_t>(width) * 3;
  std::vector<uint8_t> strip(rowBytes * rowsPerStrip);
  for (uint32_t first = 0, index = 0; first < height; first += rowsPerStrip, ++index) {
    const uint32_t rows = std::min(rowsPerStrip, height - first);
    FillStrip(image, static_cast<int>(first), static_cast<int>(rows), bilevel, strip.data());
    // Uncompressed strips are stored as they are: writing them raw spares
    // libtiff's copy into its own buffer.
    const auto size = static_cast<tmsize_t>(rowBytes * rows);
    const tmsize_t written = compression == TiffCompression::None
                                 ? TIFFWriteRawStrip(tif, index, strip.data(), size)
                                 : TIFFWriteEncodedStrip(tif, index, strip.data(), size);
    if (written < 0) file.Fail("unable to write " + path);
  }
  file.Finish(path);
}

}  // namespace pictavo
