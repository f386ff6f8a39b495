// SPDX-License-Identifier: GPL-3.0-or-later
// PNG reading and writing through libpng.
//
// libpng reports errors by calling our error function, which longjmps back
// to the setjmp in Decode/Encode; as in the JPEG codec, every C++ object
// lives in the caller so the jump skips no destructor. Warnings (for example
// a bad CRC on an ancillary chunk, which libpng drops) are not shown.
//
// Every layout is read as 8-bit BGR: palettes and greys expand, 16-bit
// samples become v x 255 / 65535 rounded, and an alpha channel or a tRNS
// chunk becomes the alpha plane. Gamma and colour chunks are not applied.
//
// The writer writes 8-bit RGB, or RGBA when the picture has an alpha plane:
// the processing flattens transparency before saving, so files it writes are
// always RGB; RGBA keeps a transparent picture intact for other callers.
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "imaging/codec.h"
#include "imaging/file_bytes.h"
#include "imaging/stdio_file.h"
#include "platform/error.h"

namespace pictavo {
namespace {

// PNG's own limit on a side; the pixel ceiling is checked after the header.
constexpr png_uint_32 kMaxSide = 0x7fffffff;

struct ErrorContext {
  char message[256] = "";
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* context = static_cast<ErrorContext*>(png_get_error_ptr(png));
  std::snprintf(context->message, sizeof context->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// libpng's own reader says only "Read Error" when the file ends early.
void ReadFromFile(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, file) != length) png_error(png, "the file is truncated");
}

// libpng allocates what an ancillary chunk (text, profile) declares before
// reading it: a 100-byte file could make it allocate 2 GB. Every chunk
// must fit in the file, which is checked before libpng sees it.
void CheckChunkLengths(std::FILE* file) {
  const int64_t size = FileSize(file);
  int64_t at = 8;  // after the signature
  uint8_t header[8];
  while (size >= 0 && at + 8 <= size && std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 &&
         std::fread(header, 1, 8, file) == 8) {
    const int64_t length =
        (int64_t{header[0]} << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
    if (at + 12 + length > size) throw Error("PNG: the file is truncated");
    if (std::memcmp(header + 4, "IEND", 4) == 0) break;
    at += 12 + length;
  }
  std::rewind(file);
}

// Splits interleaved BGRA rows into the picture and its alpha plane.
void SplitAlpha(const std::vector<uint8_t>& bgra, Image& image) {
  image.EnsureAlpha();
  const uint8_t* src = bgra.data();
  uint8_t* bgr = image.Pixels().data();
  uint8_t* alpha = image.Alpha().data();
  const std::size_t count = static_cast<std::size_t>(image.Width()) * image.Height();
  for (std::size_t i = 0; i < count; ++i, src += 4, bgr += 3) {
    bgr[0] = src[0];
    bgr[1] = src[1];
    bgr[2] = src[2];
    alpha[i] = src[3];
  }
}

// Reads the header and checks what it declares; returns false after a
// libpng error, with its message in the context.
bool DecodeHeader(png_structp png, png_infop info, int64_t fileSize, PictureHeader& header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_uint_32 width, height;
  int depth, colorType, interlace;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  CheckPictureSize(width, height);
  // Deflate expands at most 1032 times, so the file bounds the pixels it
  // can hold: a small file cannot make us allocate a huge picture.
  const int bitsPerPixel = depth * png_get_channels(png, info);
  CheckCodedSize(int64_t{width} * height, fileSize, 1032 * 8 / bitsPerPixel + 1, "PNG");
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(height);
  header.alpha =
      (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  return true;
}

// Decodes the picture after DecodeHeader; returns false after a libpng
// error, with its message in the context.
bool Decode(png_structp png, png_infop info, const PictureHeader& header, Image& image,
            std::vector<uint8_t>& bgra, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  const auto width = static_cast<png_uint_32>(header.width);
  const auto height = static_cast<png_uint_32>(header.height);
  const bool alpha = header.alpha;
  // Everything becomes 8-bit BGR, with a fourth byte when there is alpha.
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t channels = alpha ? 4 : 3;
  if (png_get_rowbytes(png, info) != width * channels) png_error(png, "unexpected row layout");

  image.Resize(static_cast<int>(width), static_cast<int>(height));
  rows.resize(height);
  if (alpha) {
    bgra.resize(static_cast<std::size_t>(width) * height * 4);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = bgra.data() + y * width * channels;
  } else {
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.Row(static_cast<int>(y));
  }
  png_read_image(png, rows.data());
  // Reading the end checks the trailing chunks and the zlib checksum.
  png_read_end(png, nullptr);
  return true;
}

// Returns false after a libpng error, with its message in the context.
bool Encode(png_structp png, png_infop info, std::FILE* file, const Image& image,
            const WriterParams& params, std::vector<uint8_t>& bgra, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  const bool alpha = image.HasAlpha();
  const auto width = static_cast<png_uint_32>(image.Width());
  const auto height = static_cast<png_uint_32>(image.Height());
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               params.pngInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Out-of-range settings: the nearest level, and no filter for an unknown one.
  png_set_compression_level(png, std::clamp(params.pngCompression, 0, 9));
  const int filter = params.pngFilter == 1   ? PNG_FILTER_SUB
                     : params.pngFilter == 2 ? PNG_FILTER_PAETH
                                             : PNG_FILTER_NONE;
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
  png_color_16 background{};
  background.red = RedOf(params.pngBackground);
  background.green = GreenOf(params.pngBackground);
  background.blue = BlueOf(params.pngBackground);
  png_set_bKGD(png, info, &background);
  png_write_info(png, info);
  png_set_bgr(png);
  png_set_interlace_handling(png);

  rows.resize(height);
  if (alpha) {
    bgra.resize(static_cast<std::size_t>(width) * height * 4);
    const uint8_t* bgr = image.Pixels().data();
    const uint8_t* a = image.Alpha().data();
    uint8_t* dst = bgra.data();
    const std::size_t count = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < count; ++i, bgr += 3, dst += 4) {
      dst[0] = bgr[0];
      dst[1] = bgr[1];
      dst[2] = bgr[2];
      dst[3] = a[i];
    }
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = bgra.data() + y * width * 4;
  } else {
    for (png_uint_32 y = 0; y < height; ++y)
      rows[y] = const_cast<png_bytep>(image.Row(static_cast<int>(y)));
  }
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

namespace {

// libpng's reader of one file, released on every way out.
class PngReader {
 public:
  explicit PngReader(const std::string& path) : file_(path, "rb") {
    if (!file_.get()) throw Error("Unable to open " + path + ": " + std::strerror(errno));
    CheckChunkLengths(file_.get());
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context_, OnError, OnWarning);
    info_ = png_ ? png_create_info_struct(png_) : nullptr;
    if (!info_) {
      png_destroy_read_struct(&png_, nullptr, nullptr);
      throw Error("PNG: out of memory");
    }
    png_set_read_fn(png_, file_.get(), ReadFromFile);
    // Nor may a file make libpng keep thousands of ancillary chunks.
    png_set_chunk_cache_max(png_, 1000);
    png_set_user_limits(png_, kMaxSide, kMaxSide);
  }
  ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  PictureHeader Header() {
    PictureHeader header;
    Check(DecodeHeader(png_, info_, FileSize(file_.get()), header));
    return header;
  }
  void Pixels(const PictureHeader& header, Image& image, std::vector<uint8_t>& bgra) {
    Check(Decode(png_, info_, header, image, bgra, rows_));
  }

 private:
  void Check(bool ok) const {
    if (!ok) throw Error(std::string("PNG: ") + context_.message);
  }
  StdioFile file_;
  ErrorContext context_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  std::vector<png_bytep> rows_;
};

}  // namespace

Image ReadPng(const std::string& path, ImageFileInfo&) {
  PngReader reader(path);
  const PictureHeader header = reader.Header();
  Image image;
  std::vector<uint8_t> bgra;
  reader.Pixels(header, image, bgra);
  if (!bgra.empty()) SplitAlpha(bgra, image);
  return image;
}

PictureHeader ProbePng(const std::string& path, ImageFileInfo&) { return PngReader(path).Header(); }

void WritePng(const std::string& path, const Image& image, const WriterParams& params,
              const ImageFileInfo*) {
  StdioFile file(path, "wb");
  if (!file.get()) throw Error("Unable to write " + path + ": " + std::strerror(errno));
  ErrorContext context;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw Error("PNG: out of memory");
  }
  std::vector<uint8_t> bgra;
  std::vector<png_bytep> rows;
  bool ok;
  try {
    ok = Encode(png, info, file.get(), image, params, bgra, rows);
  } catch (...) {
    png_destroy_write_struct(&png, &info);
    throw;
  }
  png_destroy_write_struct(&png, &info);
  if (!ok) throw Error(std::string("PNG: ") + context.message);
  if (!file.Close()) throw Error("Unable to write " + path + ": " + std::strerror(errno));
}

}  // namespace pictavo
