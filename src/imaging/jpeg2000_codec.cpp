// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG 2000 reading (JP2 files and raw codestreams) through OpenJPEG.
//
// OpenJPEG reports problems through callbacks and failing return values; the
// error callback keeps the first message. Components are scaled to 8 bits by
// their precision, sYCC is converted to RGB, and a component marked as alpha
// (or the second of two, the fourth of four) becomes the alpha plane.
#include <openjpeg.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/codec.h"
#include "imaging/pixel_math.h"
#include "platform/error.h"

namespace pictavo {
namespace {

struct Messages {
  std::string error;
};

void OnError(const char* message, void* user) {
  auto* messages = static_cast<Messages*>(user);
  if (!messages->error.empty()) return;
  messages->error = message;
  while (!messages->error.empty() && messages->error.back() == '\n') messages->error.pop_back();
}

void OnQuiet(const char*, void*) {}

// OpenJPEG's objects, released on every way out.
struct Decoder {
  opj_stream_t* stream = nullptr;
  opj_codec_t* codec = nullptr;
  opj_image_t* image = nullptr;
  Messages messages;
  ~Decoder() {
    if (image) opj_image_destroy(image);
    if (codec) opj_destroy_codec(codec);
    if (stream) opj_stream_destroy(stream);
  }
  [[noreturn]] void Fail(const char* fallback) const {
    throw Error("JPEG 2000: " + (messages.error.empty() ? std::string(fallback) : messages.error));
  }
};

OPJ_CODEC_FORMAT CodecOfFile(const std::string& path) {
  unsigned char head[12] = {};
  std::size_t size = 0;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    size = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
  }
  if (size >= 4 && std::memcmp(head, "\xFF\x4F\xFF\x51", 4) == 0) return OPJ_CODEC_J2K;
  if (size >= 12 && std::memcmp(head, "\0\0\0\x0CjP  \r\n\x87\n", 12) == 0) return OPJ_CODEC_JP2;
  return OPJ_CODEC_UNKNOWN;
}

// Reads one component's samples as 8-bit values, at the picture's grid.
class Channel {
 public:
  Channel(const opj_image_t& image, const opj_image_comp_t& comp)
      : comp_(comp), x0_(image.x0), y0_(image.y0) {
    if (comp.prec < 1 || comp.prec > 31 || comp.dx == 0 || comp.dy == 0 || !comp.data ||
        comp.w == 0 || comp.h == 0)
      throw Error("JPEG 2000: unsupported component layout");
    max_ = (int64_t{1} << comp.prec) - 1;
    offset_ = comp.sgnd ? int64_t{1} << (comp.prec - 1) : 0;
  }

  uint8_t At(uint32_t x, uint32_t y) const {
    // The component's sample covering grid point (x0 + x, y0 + y).
    int64_t cx = static_cast<int64_t>((x0_ + x) / comp_.dx) - comp_.x0;
    int64_t cy = static_cast<int64_t>((y0_ + y) / comp_.dy) - comp_.y0;
    cx = std::clamp<int64_t>(cx, 0, comp_.w - 1);
    cy = std::clamp<int64_t>(cy, 0, comp_.h - 1);
    const int64_t v = std::clamp<int64_t>(comp_.data[cy * comp_.w + cx] + offset_, 0, max_);
    return static_cast<uint8_t>((v * 255 + max_ / 2) / max_);
  }

 private:
  const opj_image_comp_t& comp_;
  uint32_t x0_, y0_;
  int64_t max_ = 1;
  int64_t offset_ = 0;
};

// ITU-R BT.601 full-range YCbCr to RGB, in 16.16 fixed point with rounding.
void YccToBgr(int y, int cb, int cr, uint8_t* bgr) {
  cb -= 128;
  cr -= 128;
  bgr[2] = ClampByte(y + ((91881 * cr + 32768) >> 16));
  bgr[1] = ClampByte(y - ((22554 * cb + 46802 * cr + 32768) >> 16));
  bgr[0] = ClampByte(y + ((116130 * cb + 32768) >> 16));
}

// Opens the file and reads its header into `d`; the picture's size and
// component count are checked.
void OpenHeader(const std::string& path, Decoder& d, uint32_t& width, uint32_t& height) {
  const OPJ_CODEC_FORMAT format = CodecOfFile(path);
  if (format == OPJ_CODEC_UNKNOWN) throw Error("JPEG 2000: not a JPEG 2000 file");
  d.stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
  if (!d.stream) throw Error("Unable to open " + path + ": " + std::strerror(errno));
  d.codec = opj_create_decompress(format);
  if (!d.codec) throw Error("JPEG 2000: out of memory");
  opj_set_error_handler(d.codec, OnError, &d.messages);
  opj_set_warning_handler(d.codec, OnQuiet, nullptr);
  opj_set_info_handler(d.codec, OnQuiet, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(d.codec, &parameters)) d.Fail("cannot set up the decoder");
  if (!opj_read_header(d.stream, d.codec, &d.image) || !d.image) d.Fail("cannot read the header");

  const opj_image_t& header = *d.image;
  if (header.x1 <= header.x0 || header.y1 <= header.y0) d.Fail("invalid picture size");
  width = header.x1 - header.x0;
  height = header.y1 - header.y0;
  CheckPictureSize(width, height);
  const uint32_t count = header.numcomps;
  if (count < 1 || count > 4)
    throw Error("JPEG 2000: unsupported number of components (" + std::to_string(count) + ")");
  if (header.color_space == OPJ_CLRSPC_EYCC || header.color_space == OPJ_CLRSPC_CMYK)
    throw Error("JPEG 2000: unsupported colour space");
}

// Grey, grey + alpha, colour, colour + alpha; a flagged alpha counts too.
int AlphaComponent(const opj_image_t& image) {
  const auto count = static_cast<int>(image.numcomps);
  int alphaIndex = -1;
  for (int i = 0; i < count; ++i)
    if (image.comps[i].alpha) alphaIndex = i;
  if (alphaIndex < 0 && (count == 2 || count == 4)) alphaIndex = count - 1;
  return alphaIndex;
}

}  // namespace

PictureHeader ProbeJpeg2000(const std::string& path, ImageFileInfo&) {
  Decoder d;
  uint32_t width = 0, height = 0;
  OpenHeader(path, d, width, height);
  return {static_cast<int>(width), static_cast<int>(height), AlphaComponent(*d.image) >= 0};
}

Image ReadJpeg2000(const std::string& path, ImageFileInfo&) {
  Decoder d;
  uint32_t width = 0, height = 0;
  OpenHeader(path, d, width, height);
  const uint32_t count = d.image->numcomps;

  if (!opj_decode(d.codec, d.stream, d.image) || !opj_end_decompress(d.codec, d.stream))
    d.Fail("cannot decode the picture");

  const opj_image_t& decoded = *d.image;
  const int alphaIndex = AlphaComponent(decoded);
  int colour[3];
  int found = 0;
  for (uint32_t i = 0; i < count && found < 3; ++i)
    if (static_cast<int>(i) != alphaIndex) colour[found++] = static_cast<int>(i);
  if (found == 2) found = 1;  // two colour components: read the first as grey
  const bool ycc = decoded.color_space == OPJ_CLRSPC_SYCC && found == 3;

  std::vector<Channel> channels;
  for (int i = 0; i < found; ++i) channels.emplace_back(decoded, decoded.comps[colour[i]]);
  Image image(static_cast<int>(width), static_cast<int>(height));
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* bgr = image.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < width; ++x, bgr += 3) {
      if (found == 1) {
        bgr[0] = bgr[1] = bgr[2] = channels[0].At(x, y);
      } else if (ycc) {
        YccToBgr(channels[0].At(x, y), channels[1].At(x, y), channels[2].At(x, y), bgr);
      } else {
        bgr[2] = channels[0].At(x, y);
        bgr[1] = channels[1].At(x, y);
        bgr[0] = channels[2].At(x, y);
      }
    }
  }
  if (alphaIndex >= 0) {
    const Channel alpha(decoded, decoded.comps[alphaIndex]);
    image.EnsureAlpha();
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* a = image.AlphaRow(static_cast<int>(y));
      for (uint32_t x = 0; x < width; ++x) a[x] = alpha.At(x, y);
    }
  }
  return image;
}

}  // namespace pictavo
