// SPDX-License-Identifier: GPL-3.0-or-later
// WebP reading and writing through libwebp (decoder, demuxer for the
// container's metadata and first frame, muxer to add metadata to what the
// encoder made). An animation is read as its first frame on its canvas.
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/codec.h"
#include "imaging/file_bytes.h"
#include "imaging/metadata.h"
#include "platform/error.h"
#include "platform/read_file.h"

namespace pictavo {
namespace {

// Converts between WebP files and the picture's BGR plane with its optional alpha plane. Reading
// and probing share one step that loads the whole file, opens a demuxer over those bytes and
// collects size, flags and metadata; probing then needs at most the first frame's alpha flag,
// while reading decodes either a still frame or the first composed animation canvas. Writing
// encodes into memory, adds the source's metadata if there is any, and only then writes the file.
// The deleters let unique_ptr release the libwebp objects on every exit, exceptions included.
struct DemuxDeleter {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct AnimDecoderDeleter {
  void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};
struct MuxDeleter {
  void operator()(WebPMux* m) const { WebPMuxDelete(m); }
};

// Copies the first chunk of that name (libwebp counts from 1) out of the file's bytes, so the
// string stays valid after the container is gone; a missing chunk gives an empty string.
std::string Chunk(const WebPDemuxer* demux, const char* fourcc) {
  WebPChunkIterator it;
  if (!WebPDemuxGetChunk(demux, fourcc, 1, &it)) return {};
  std::string data(reinterpret_cast<const char*>(it.chunk.bytes), it.chunk.size);
  WebPDemuxReleaseChunkIterator(&it);
  return data;
}

// BGRA rows into the picture and, when any pixel is not opaque or the file
// says it has alpha, the alpha plane.
void FromBgra(const uint8_t* bgra, int stride, bool alpha, Image& image) {
  // The flag alone decides; the pixels are not scanned for transparency.
  if (alpha) image.EnsureAlpha();
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* src = bgra + static_cast<std::size_t>(y) * stride;
    uint8_t* dst = image.Row(y);
    for (int x = 0; x < image.Width(); ++x, src += 4, dst += 3) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      if (alpha) image.AlphaRow(y)[x] = src[3];
    }
  }
}

// The frame's own alpha flag chooses the decoder: opaque frames decode straight into the picture's
// rows, others through a four-byte buffer that is then split into colour and alpha.
void ReadFirstFrame(const WebPDemuxer* demux, Image& image) {
  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux, 1, &frame)) throw Error("WebP: the file holds no picture");
  const uint8_t* bytes = frame.fragment.bytes;
  const std::size_t size = frame.fragment.size;
  const bool alpha = frame.has_alpha != 0;
  // Releasing the iterator does not free the fragment, which lies in the file bytes the container
  // holds, so `bytes` stays usable below.
  WebPDemuxReleaseIterator(&frame);
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(bytes, size, &features) != VP8_STATUS_OK)
    throw Error("WebP: the picture data is damaged");
  // The output buffers are sized from the canvas, so a frame of another size must be turned away
  // before decoding.
  if (features.width != image.Width() || features.height != image.Height())
    throw Error("WebP: the frame does not match the canvas");
  if (!alpha) {
    if (!WebPDecodeBGRInto(bytes, size, image.Pixels().data(), image.Pixels().size(),
                           static_cast<int>(image.Stride())))
      throw Error("WebP: the picture data is damaged");
    return;
  }
  std::vector<uint8_t> bgra(static_cast<std::size_t>(image.Width()) * image.Height() * 4);
  if (!WebPDecodeBGRAInto(bytes, size, bgra.data(), bgra.size(), image.Width() * 4))
    throw Error("WebP: the picture data is damaged");
  FromBgra(bgra.data(), image.Width() * 4, true, image);
}

// Uses the animation decoder rather than the bare frame because a frame may cover only part of the
// canvas; the decoder composes it at full size.
void ReadAnimationStart(const WebPData& data, bool alpha, Image& image) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) throw Error("WebP: library mismatch");
  options.color_mode = MODE_BGRA;
  options.use_threads = 0;
  const std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(
      WebPAnimDecoderNew(&data, &options));
  if (!decoder) throw Error("WebP: the animation is damaged");
  uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp))
    throw Error("WebP: the animation is damaged");
  // The canvas belongs to the decoder, so it is copied before the decoder is destroyed on return.
  FromBgra(canvas, image.Width() * 4, alpha, image);
}

}  // namespace

namespace {

// The container read (no pixels decoded): its canvas, flags and metadata.
struct Container {
  // The demuxer points into `file` without copying it, so these bytes must outlive it: members are
  // destroyed in reverse order, demuxer first. Moving the struct keeps the vector's heap block,
  // and with it those pointers.
  std::vector<uint8_t> file;
  std::unique_ptr<WebPDemuxer, DemuxDeleter> demux;
  int width = 0, height = 0;
  uint32_t flags = 0;
};

Container OpenContainer(const std::string& path, PictureMetadata& metadata) {
  Container c;
  c.file = ReadWholeFile(path);
  const WebPData data{c.file.data(), c.file.size()};
  c.demux.reset(WebPDemux(&data));
  if (!c.demux) throw Error("WebP: the file is damaged or truncated");
  c.width = static_cast<int>(WebPDemuxGetI(c.demux.get(), WEBP_FF_CANVAS_WIDTH));
  c.height = static_cast<int>(WebPDemuxGetI(c.demux.get(), WEBP_FF_CANVAS_HEIGHT));
  CheckPictureSize(c.width, c.height);
  c.flags = WebPDemuxGetI(c.demux.get(), WEBP_FF_FORMAT_FLAGS);
  if (c.flags & ICCP_FLAG) metadata.icc = Chunk(c.demux.get(), "ICCP");
  if (c.flags & EXIF_FLAG) metadata.exif = TiffStructureOf(Chunk(c.demux.get(), "EXIF"));
  if (c.flags & XMP_FLAG) metadata.xmp = Chunk(c.demux.get(), "XMP ");
  return c;
}

}  // namespace

Image ReadWebp(const std::string& path, ImageFileInfo& info) {
  const Container c = OpenContainer(path, info.metadata);
  Image image(c.width, c.height);
  if (c.flags & ANIMATION_FLAG)
    ReadAnimationStart(WebPData{c.file.data(), c.file.size()}, (c.flags & ALPHA_FLAG) != 0, image);
  else
    ReadFirstFrame(c.demux.get(), image);
  return image;
}

PictureHeader ProbeWebp(const std::string& path, ImageFileInfo& info) {
  const Container c = OpenContainer(path, info.metadata);
  // Matches what ReadWebp does: an animation takes the canvas flag, a still its frame's.
  bool alpha = (c.flags & ALPHA_FLAG) != 0;
  // A still picture has the alpha its frame says (a simple file has no flags).
  if (!(c.flags & ANIMATION_FLAG)) {
    WebPIterator frame;
    if (!WebPDemuxGetFrame(c.demux.get(), 1, &frame))
      throw Error("WebP: the file holds no picture");
    alpha = frame.has_alpha != 0;
    WebPDemuxReleaseIterator(&frame);
  }
  return PictureHeader{c.width, c.height, alpha};
}

void WriteWebp(const std::string& path, const Image& image, const WriterParams& params,
               const ImageFileInfo* source) {
  if (image.Width() > WEBP_MAX_DIMENSION || image.Height() > WEBP_MAX_DIMENSION)
    throw Error("WebP: a picture wider or taller than 16383 pixels cannot be written");
  WebPConfig config;
  if (!WebPConfigInit(&config)) throw Error("WebP: library mismatch");
  // Out-of-range settings are pulled in: 0 becomes 1 and 150 becomes 100.
  config.quality = static_cast<float>(std::clamp(params.webpQuality, 1, 100));
  config.lossless = params.webpLossless ? 1 : 0;
  // Lossless keeps the colour of fully transparent pixels too.
  config.exact = params.webpLossless ? 1 : 0;
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) throw Error("WebP: library mismatch");
  picture.width = image.Width();
  picture.height = image.Height();
  // A lossy picture goes from its channels straight to YUV, as cwebp does,
  // without an ARGB copy on the way (the same conversion, the same bytes).
  picture.use_argb = config.lossless;
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  bool imported;
  if (image.HasAlpha()) {
    std::vector<uint8_t> bgra(static_cast<std::size_t>(image.Width()) * image.Height() * 4);
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        // Four bytes per pixel: in a picture 10 wide, x = 3, y = 2 starts at (2 * 10 + 3) * 4 =
        // 92. The cast widens the product before it can overflow an int.
        uint8_t* d = bgra.data() + (static_cast<std::size_t>(y) * image.Width() + x) * 4;
        std::memcpy(d, image.Pixel(x, y), 3);
        d[3] = image.AlphaRow(y)[x];
      }
    imported = WebPPictureImportBGRA(&picture, bgra.data(), image.Width() * 4) != 0;
  } else {
    imported = WebPPictureImportBGR(&picture, image.Pixels().data(),
                                    static_cast<int>(image.Stride())) != 0;
  }
  // A failed import skips the encoder, and both failures meet in the one check below, after the
  // picture is freed.
  const bool encoded = imported && WebPEncode(&config, &picture) != 0;
  const int errorCode = picture.error_code;
  WebPPictureFree(&picture);
  if (!encoded) {
    WebPMemoryWriterClear(&writer);
    throw Error("WebP: the encoder failed (error " + std::to_string(errorCode) + ")");
  }
  std::string out(reinterpret_cast<const char*>(writer.mem), writer.size);
  WebPMemoryWriterClear(&writer);

  if (source) {
    const PictureMetadata& m = source->metadata;
    const WebPData bitstream{reinterpret_cast<const uint8_t*>(out.data()), out.size()};
    const std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxCreate(&bitstream, 1));
    bool any = false;
    // Empty metadata is skipped, and a chunk that cannot be set does not stop the others. `any`
    // stays false when nothing was added, and then the encoder's bytes are written as they are, as
    // also happens when assembling fails.
    auto add = [&](const char* fourcc, const std::string& bytes) {
      if (bytes.empty() || !mux) return;
      const WebPData chunk{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
      any |= WebPMuxSetChunk(mux.get(), fourcc, &chunk, 1) == WEBP_MUX_OK;
    };
    add("ICCP", m.icc);
    add("EXIF", m.exif);
    add("XMP ", m.xmp);
    WebPData assembled{nullptr, 0};
    if (any && WebPMuxAssemble(mux.get(), &assembled) == WEBP_MUX_OK) {
      out.assign(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
      WebPDataClear(&assembled);
    }
  }
  // Reached only with the complete file in memory, so an encoder failure throws before the path is
  // opened.
  FileWriter file(path);
  file.Write(out.data(), out.size());
  file.Close();
}

}  // namespace pictavo
