// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG XL reading and writing through libjxl: the first frame with its
// alpha, the colour profile of the decoded pixels, and the "Exif" and
// "xml " boxes of the container.
//
// libjxl applies the codestream's orientation while decoding (its basic info
// gives the turned size), so the pixels come upright and an EXIF
// orientation carried along is set to 1.
#include <jxl/decode.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>
#include <jxl/version.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/codec.h"
#include "imaging/color_profile.h"
#include "imaging/file_bytes.h"
#include "imaging/metadata.h"
#include "imaging/picture_size.h"
#include "platform/error.h"
#include "platform/memory_budget.h"
#include "platform/read_file.h"

namespace pictavo {
namespace {

struct DecoderDeleter {
  void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};
struct EncoderDeleter {
  void operator()(JxlEncoder* e) const { JxlEncoderDestroy(e); }
};
struct RunnerDeleter {
  void operator()(void* r) const { JxlThreadParallelRunnerDestroy(r); }
};
using Runner = std::unique_ptr<void, RunnerDeleter>;

// A metadata box larger than this is dropped rather than held.
constexpr std::size_t kMaxBox = std::size_t{16} << 20;

Runner MakeRunner() {
  return Runner(
      JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads()));
}

bool IsSrgb(const JxlColorEncoding& c) {
  return (c.color_space == JXL_COLOR_SPACE_RGB || c.color_space == JXL_COLOR_SPACE_GRAY) &&
         c.white_point == JXL_WHITE_POINT_D65 &&
         (c.color_space == JXL_COLOR_SPACE_GRAY || c.primaries == JXL_PRIMARIES_SRGB) &&
         c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// The box being received: where its bytes go, grown as the decoder asks.
class BoxReceiver {
 public:
  void Start(JxlDecoder* decoder, std::string* target) {
    target_ = target;
    buffer_.assign(65536, '\0');
    used_ = 0;
    JxlDecoderSetBoxBuffer(decoder, reinterpret_cast<uint8_t*>(buffer_.data()), buffer_.size());
  }
  // A new box begins, so the previous one is whole; the first EXIF and the
  // first XMP box are received, any other is skipped.
  void Next(JxlDecoder* decoder, std::string& exif, std::string& xmp) {
    Finish(decoder);
    JxlBoxType type;
    if (JxlDecoderGetBoxType(decoder, type, JXL_TRUE) != JXL_DEC_SUCCESS) return;
    if (std::memcmp(type, "Exif", 4) == 0 && exif.empty())
      Start(decoder, &exif);
    else if (std::memcmp(type, "xml ", 4) == 0 && xmp.empty())
      Start(decoder, &xmp);
  }
  void Grow(JxlDecoder* decoder) {
    used_ = buffer_.size() - JxlDecoderReleaseBoxBuffer(decoder);
    if (buffer_.size() * 2 > kMaxBox) {
      target_ = nullptr;
      buffer_.clear();
      return;
    }
    buffer_.resize(buffer_.size() * 2);
    JxlDecoderSetBoxBuffer(decoder, reinterpret_cast<uint8_t*>(buffer_.data()) + used_,
                           buffer_.size() - used_);
  }
  void Finish(JxlDecoder* decoder) {
    if (!target_) return;
    buffer_.resize(buffer_.size() - JxlDecoderReleaseBoxBuffer(decoder));
    *target_ = std::move(buffer_);
    target_ = nullptr;
  }

 private:
  std::string* target_ = nullptr;
  std::string buffer_;
  std::size_t used_ = 0;
};

// libjxl 0.9 dropped the unused pixel format argument of the colour
// queries; 0.7 (Debian 12) still takes it.
#if JPEGXL_NUMERIC_VERSION >= JPEGXL_COMPUTE_NUMERIC_VERSION(0, 9, 0)
JxlDecoderStatus EncodedProfile(JxlDecoder* d, JxlColorProfileTarget t, JxlColorEncoding* e) {
  return JxlDecoderGetColorAsEncodedProfile(d, t, e);
}
JxlDecoderStatus IccProfileSize(JxlDecoder* d, JxlColorProfileTarget t, std::size_t* size) {
  return JxlDecoderGetICCProfileSize(d, t, size);
}
JxlDecoderStatus IccProfile(JxlDecoder* d, JxlColorProfileTarget t, uint8_t* icc,
                            std::size_t size) {
  return JxlDecoderGetColorAsICCProfile(d, t, icc, size);
}
#else
JxlDecoderStatus EncodedProfile(JxlDecoder* d, JxlColorProfileTarget t, JxlColorEncoding* e) {
  return JxlDecoderGetColorAsEncodedProfile(d, nullptr, t, e);
}
JxlDecoderStatus IccProfileSize(JxlDecoder* d, JxlColorProfileTarget t, std::size_t* size) {
  return JxlDecoderGetICCProfileSize(d, nullptr, t, size);
}
JxlDecoderStatus IccProfile(JxlDecoder* d, JxlColorProfileTarget t, uint8_t* icc,
                            std::size_t size) {
  return JxlDecoderGetColorAsICCProfile(d, nullptr, t, icc, size);
}
#endif

// The profile of `target` (the picture's own, or that of the decoded
// samples); empty for sRGB.
std::string Profile(JxlDecoder* decoder, JxlColorProfileTarget target) {
  JxlColorEncoding encoding;
  if (EncodedProfile(decoder, target, &encoding) == JXL_DEC_SUCCESS && IsSrgb(encoding)) return {};
  std::size_t size = 0;
  if (IccProfileSize(decoder, target, &size) != JXL_DEC_SUCCESS) return {};
  std::string icc(size, '\0');
  if (IccProfile(decoder, target, reinterpret_cast<uint8_t*>(icc.data()), size) != JXL_DEC_SUCCESS)
    return {};
  return icc;
}

// Counts in the file's budget what libjxl 0.7 will hold for the picture
// before it decodes the frame: beside the row's bytes a pixel, whole-frame
// planes for an alpha channel and float samples (measured on 11 megapixels:
// 8.9 bytes a pixel, 27 with float samples, 38 with alpha, 66 with both).
void CountDecoderMemory(const JxlBasicInfo& basic, const JxlPixelFormat& format) {
  const bool alpha = format.num_channels == 4;
  const bool floats = format.data_type == JXL_TYPE_FLOAT;
  const ReaderFootprint footprint(ReaderFootprint::Current() + (alpha ? 32 : 0) +
                                  (floats ? 20 : 0) + (alpha && floats ? 10 : 0));
  CheckPictureSize(basic.xsize, basic.ysize);
}

}  // namespace

Image ReadJxl(const std::string& path, ImageFileInfo& info) {
  const std::vector<uint8_t> file = ReadWholeFile(path);
  const std::unique_ptr<JxlDecoder, DecoderDeleter> owner(JxlDecoderCreate(nullptr));
  JxlDecoder* decoder = owner.get();
  const Runner runner = MakeRunner();
  if (!decoder || !runner ||
      JxlDecoderSubscribeEvents(decoder, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                             JXL_DEC_FULL_IMAGE | JXL_DEC_BOX) != JXL_DEC_SUCCESS ||
      JxlDecoderSetParallelRunner(decoder, JxlThreadParallelRunner, runner.get()) !=
          JXL_DEC_SUCCESS)
    throw Error("JPEG XL: cannot set up the decoder");
  JxlDecoderSetDecompressBoxes(decoder, JXL_TRUE);  // without Brotli compressed boxes are skipped
  if (JxlDecoderSetInput(decoder, file.data(), file.size()) != JXL_DEC_SUCCESS)
    throw Error("JPEG XL: cannot set up the decoder");
  JxlDecoderCloseInput(decoder);

  JxlBasicInfo basic{};
  JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  std::vector<uint8_t> pixels;
  bool haveImage = false;
  BoxReceiver box;
  std::string exif, dataIcc;
  for (;;) {
    const JxlDecoderStatus status = JxlDecoderProcessInput(decoder);
    if (status == JXL_DEC_ERROR) throw Error("JPEG XL: the file is damaged or truncated");
    if (status == JXL_DEC_NEED_MORE_INPUT) {
      if (haveImage) break;  // the picture is whole; only trailing boxes are missing
      throw Error("JPEG XL: the file is truncated");
    }
    if (status == JXL_DEC_SUCCESS) {
      box.Finish(decoder);
      break;
    }
    switch (status) {
      case JXL_DEC_BASIC_INFO:
        if (JxlDecoderGetBasicInfo(decoder, &basic) != JXL_DEC_SUCCESS)
          throw Error("JPEG XL: the header is damaged");
        {
          // Only the size here: what the decoder holds is known with the colours.
          const MemoryBudget::Uncounted sizeOnly;
          CheckPictureSize(basic.xsize, basic.ysize);
        }
        format.num_channels = basic.alpha_bits > 0 ? 4 : 3;
        break;
      case JXL_DEC_COLOR_ENCODING:
        info.metadata.icc = Profile(decoder, JXL_COLOR_PROFILE_TARGET_ORIGINAL);
        dataIcc = Profile(decoder, JXL_COLOR_PROFILE_TARGET_DATA);
        // A lossy (XYB) picture whose own profile libjxl cannot produce is
        // decoded into a working space of its choosing (linear sRGB); float
        // samples keep the precision to convert them back.
        if (!basic.uses_original_profile && dataIcc != info.metadata.icc)
          format.data_type = JXL_TYPE_FLOAT;
        CountDecoderMemory(basic, format);
        break;
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
        CountDecoderMemory(basic, format);  // counted once: a file without colour event
        std::size_t size = 0;
        const std::size_t sampleBytes = format.data_type == JXL_TYPE_FLOAT ? 4 : 1;
        if (JxlDecoderImageOutBufferSize(decoder, &format, &size) != JXL_DEC_SUCCESS ||
            size != std::size_t{basic.xsize} * basic.ysize * format.num_channels * sampleBytes)
          throw Error("JPEG XL: unexpected pixel layout");
        pixels.resize(size);
        if (JxlDecoderSetImageOutBuffer(decoder, &format, pixels.data(), size) != JXL_DEC_SUCCESS)
          throw Error("JPEG XL: unexpected pixel layout");
        break;
      }
      case JXL_DEC_FULL_IMAGE:
        haveImage = true;
        break;
      case JXL_DEC_BOX:
        box.Next(decoder, exif, info.metadata.xmp);
        break;
      case JXL_DEC_BOX_NEED_MORE_OUTPUT:
        box.Grow(decoder);
        break;
      default:
        break;
    }
    // The first frame of an animation is the picture; later frames are not decoded.
    if (haveImage && basic.have_animation) break;
  }
  if (!haveImage) throw Error("JPEG XL: the file holds no picture");
  info.metadata.exif = ExifWithOrientation(TiffStructureOf(exif), 1);

  Image image(static_cast<int>(basic.xsize), static_cast<int>(basic.ysize));
  if (format.data_type == JXL_TYPE_FLOAT) {
    // Into the picture's own profile, which is carried; sRGB when it is sRGB.
    FloatRgbToImage(reinterpret_cast<const float*>(pixels.data()),
                    static_cast<int>(format.num_channels), dataIcc, info.metadata.icc, image);
    return image;
  }
  const bool alpha = format.num_channels == 4;
  if (alpha) image.EnsureAlpha();
  const uint8_t* src = pixels.data();
  for (int y = 0; y < image.Height(); ++y) {
    uint8_t* dst = image.Row(y);
    for (int x = 0; x < image.Width(); ++x, src += format.num_channels, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      if (alpha) image.AlphaRow(y)[x] = src[3];
    }
  }
  return image;
}

PictureHeader ProbeJxl(const std::string& path, ImageFileInfo& info) {
  const std::vector<uint8_t> file = ReadWholeFile(path);
  const std::unique_ptr<JxlDecoder, DecoderDeleter> owner(JxlDecoderCreate(nullptr));
  JxlDecoder* decoder = owner.get();
  // No frame is asked for: libjxl reads the headers and walks the boxes.
  if (!decoder || JxlDecoderSubscribeEvents(decoder, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                         JXL_DEC_BOX) != JXL_DEC_SUCCESS)
    throw Error("JPEG XL: cannot set up the decoder");
  JxlDecoderSetDecompressBoxes(decoder, JXL_TRUE);
  if (JxlDecoderSetInput(decoder, file.data(), file.size()) != JXL_DEC_SUCCESS)
    throw Error("JPEG XL: cannot set up the decoder");
  JxlDecoderCloseInput(decoder);

  JxlBasicInfo basic{};
  bool haveHeader = false, haveColor = false;
  BoxReceiver box;
  std::string exif;
  for (;;) {
    const JxlDecoderStatus status = JxlDecoderProcessInput(decoder);
    if (status == JXL_DEC_ERROR) throw Error("JPEG XL: the file is damaged or truncated");
    if (status == JXL_DEC_NEED_MORE_INPUT) {
      if (haveColor) break;  // as the reader: only trailing boxes are missing
      throw Error("JPEG XL: the file is truncated");
    }
    if (status == JXL_DEC_SUCCESS) {
      box.Finish(decoder);
      break;
    }
    switch (status) {
      case JXL_DEC_BASIC_INFO:
        if (JxlDecoderGetBasicInfo(decoder, &basic) != JXL_DEC_SUCCESS)
          throw Error("JPEG XL: the header is damaged");
        CheckPictureSize(basic.xsize, basic.ysize);
        haveHeader = true;
        break;
      case JXL_DEC_COLOR_ENCODING:
        info.metadata.icc = Profile(decoder, JXL_COLOR_PROFILE_TARGET_ORIGINAL);
        haveColor = true;
        break;
      case JXL_DEC_BOX:
        box.Next(decoder, exif, info.metadata.xmp);
        break;
      case JXL_DEC_BOX_NEED_MORE_OUTPUT:
        box.Grow(decoder);
        break;
      default:
        break;
    }
  }
  if (!haveHeader || !haveColor) throw Error("JPEG XL: the file holds no picture");
  info.metadata.exif = ExifWithOrientation(TiffStructureOf(exif), 1);
  return PictureHeader{static_cast<int>(basic.xsize), static_cast<int>(basic.ysize),
                       basic.alpha_bits > 0};
}

void WriteJxl(const std::string& path, const Image& image, const WriterParams& params,
              const ImageFileInfo* source) {
  const std::unique_ptr<JxlEncoder, EncoderDeleter> owner(JxlEncoderCreate(nullptr));
  JxlEncoder* encoder = owner.get();
  const Runner runner = MakeRunner();
  if (!encoder || !runner ||
      JxlEncoderSetParallelRunner(encoder, JxlThreadParallelRunner, runner.get()) !=
          JXL_ENC_SUCCESS)
    throw Error("JPEG XL: cannot set up the encoder");
  const float distance = std::clamp(params.jxlDistance, 0.0f, 25.0f);
  const bool alpha = image.HasAlpha();
  JxlBasicInfo basic;
  JxlEncoderInitBasicInfo(&basic);
  basic.xsize = static_cast<uint32_t>(image.Width());
  basic.ysize = static_cast<uint32_t>(image.Height());
  basic.bits_per_sample = 8;
  basic.num_color_channels = 3;
  basic.alpha_bits = alpha ? 8 : 0;
  basic.num_extra_channels = alpha ? 1 : 0;
  basic.uses_original_profile = distance == 0 ? JXL_TRUE : JXL_FALSE;
  if (JxlEncoderSetBasicInfo(encoder, &basic) != JXL_ENC_SUCCESS)
    throw Error("JPEG XL: the encoder refuses the picture's size");

  const PictureMetadata* metadata = source ? &source->metadata : nullptr;
  bool profileSet = false;
  if (metadata && !metadata->icc.empty())
    profileSet =
        JxlEncoderSetICCProfile(encoder, reinterpret_cast<const uint8_t*>(metadata->icc.data()),
                                metadata->icc.size()) == JXL_ENC_SUCCESS;
  if (!profileSet) {
    JxlColorEncoding srgb;
    JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
    if (JxlEncoderSetColorEncoding(encoder, &srgb) != JXL_ENC_SUCCESS)
      throw Error("JPEG XL: cannot set the colour encoding");
  }
  if (metadata && (!metadata->exif.empty() || !metadata->xmp.empty())) {
    JxlEncoderUseBoxes(encoder);
    if (!metadata->exif.empty()) {
      // The box starts with the offset of the TIFF header: none.
      const std::string exifBox = std::string(4, '\0') + metadata->exif;
      JxlEncoderAddBox(encoder, "Exif", reinterpret_cast<const uint8_t*>(exifBox.data()),
                       exifBox.size(), JXL_FALSE);
    }
    if (!metadata->xmp.empty())
      JxlEncoderAddBox(encoder, "xml ", reinterpret_cast<const uint8_t*>(metadata->xmp.data()),
                       metadata->xmp.size(), JXL_FALSE);
    JxlEncoderCloseBoxes(encoder);
  }

  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
  if (!settings || JxlEncoderSetFrameDistance(settings, distance) != JXL_ENC_SUCCESS ||
      JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT,
                                       std::clamp(params.jxlEffort, 1, 9)) != JXL_ENC_SUCCESS ||
      (distance == 0 && JxlEncoderSetFrameLossless(settings, JXL_TRUE) != JXL_ENC_SUCCESS))
    throw Error("JPEG XL: the encoder refuses the settings");

  const int channels = alpha ? 4 : 3;
  std::vector<uint8_t> rgb(static_cast<std::size_t>(image.Width()) * image.Height() * channels);
  uint8_t* dst = rgb.data();
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* src = image.Row(y);
    for (int x = 0; x < image.Width(); ++x, src += 3, dst += channels) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      if (alpha) dst[3] = image.AlphaRow(y)[x];
    }
  }
  const JxlPixelFormat format{static_cast<uint32_t>(channels), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN,
                              0};
  if (JxlEncoderAddImageFrame(settings, &format, rgb.data(), rgb.size()) != JXL_ENC_SUCCESS)
    throw Error("JPEG XL: the encoder refuses the picture");
  JxlEncoderCloseInput(encoder);

  std::vector<uint8_t> out(65536);
  uint8_t* next = out.data();
  std::size_t avail = out.size();
  JxlEncoderStatus status;
  while ((status = JxlEncoderProcessOutput(encoder, &next, &avail)) == JXL_ENC_NEED_MORE_OUTPUT) {
    const std::size_t used = static_cast<std::size_t>(next - out.data());
    out.resize(out.size() * 2);
    next = out.data() + used;
    avail = out.size() - used;
  }
  if (status != JXL_ENC_SUCCESS) throw Error("JPEG XL: the encoder failed");
  out.resize(static_cast<std::size_t>(next - out.data()));
  FileWriter writer(path);
  writer.Write(out.data(), out.size());
  writer.Close();
}

}  // namespace pictavo
