// SPDX-License-Identifier: GPL-3.0-or-later
// HEIF (HEIC) through libheif: reading the primary image with its alpha,
// EXIF, XMP and ICC profile; writing AVIF (libheif's AV1 encoder; AVIF is
// read through libavif, avif_codec.cpp). HEIC is only read: no encoder path
// for it here is free and well kept.
//
// libheif applies the file's rotation and mirror (irot, imir) while
// decoding, so the pixels come upright; an EXIF orientation carried along
// would turn them a second time and is set to 1.
#include <libheif/heif.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "imaging/codec.h"
#include "imaging/file_bytes.h"
#include "imaging/metadata.h"
#include "platform/error.h"

namespace pictavo {
namespace {

struct ContextDeleter {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct EncoderDeleter {
  void operator()(heif_encoder* e) const { heif_encoder_release(e); }
};
using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;
using HeifImage = std::unique_ptr<heif_image, ImageDeleter>;

void Check(const heif_error& error, const char* format) {
  if (error.code != heif_error_Ok)
    throw Error(std::string(format) + ": " +
                (error.message && *error.message ? error.message : "libheif failed"));
}

std::string MetadataBlock(const heif_image_handle* handle, heif_item_id id) {
  std::string data(heif_image_handle_get_metadata_size(handle, id), '\0');
  if (heif_image_handle_get_metadata(handle, id, data.data()).code != heif_error_Ok) return {};
  return data;
}

void ReadMetadata(const heif_image_handle* handle, PictureMetadata& metadata) {
  const int count = heif_image_handle_get_number_of_metadata_blocks(handle, nullptr);
  std::vector<heif_item_id> ids(static_cast<std::size_t>(std::max(count, 0)));
  heif_image_handle_get_list_of_metadata_block_IDs(handle, nullptr, ids.data(), count);
  for (const heif_item_id id : ids) {
    const std::string type = heif_image_handle_get_metadata_type(handle, id);
    const std::string content = heif_image_handle_get_metadata_content_type(handle, id);
    if (type == "Exif" && metadata.exif.empty())
      metadata.exif = ExifWithOrientation(TiffStructureOf(MetadataBlock(handle, id)), 1);
    else if (type == "mime" && content == "application/rdf+xml" && metadata.xmp.empty())
      metadata.xmp = MetadataBlock(handle, id);
  }
  const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(handle);
  if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
    std::string icc(heif_image_handle_get_raw_color_profile_size(handle), '\0');
    if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok)
      metadata.icc = std::move(icc);
  }
}

// The file's boxes read (no pixels decoded) and its primary image.
struct Primary {
  Context context;
  Handle handle;
};

Primary OpenPrimary(const std::string& path) {
  Primary p{Context(heif_context_alloc()), nullptr};
  if (!p.context) throw Error("HEIF: out of memory");
  Check(heif_context_read_from_file(p.context.get(), path.c_str(), nullptr), "HEIF");
  heif_image_handle* primary = nullptr;
  Check(heif_context_get_primary_image_handle(p.context.get(), &primary), "HEIF");
  p.handle.reset(primary);
  // The size after the file's crop, rotation and mirror. With an alpha
  // plane libheif holds about 2 bytes a pixel more (11 measured, 9.3 without).
  const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;
  const ReaderFootprint footprint(ReaderFootprint::Current() + (alpha ? 2 : 0));
  CheckPictureSize(heif_image_handle_get_width(primary), heif_image_handle_get_height(primary));
  return p;
}

}  // namespace

Image ReadHeif(const std::string& path, ImageFileInfo& info) {
  const Primary file = OpenPrimary(path);
  heif_image_handle* primary = file.handle.get();
  const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;
  heif_image* decoded = nullptr;
  Check(heif_decode_image(primary, &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          nullptr),
        "HEIF");
  const HeifImage picture(decoded);
  const int width = heif_image_get_width(decoded, heif_channel_interleaved);
  const int height = heif_image_get_height(decoded, heif_channel_interleaved);
  // The memory was counted for the declared size, and the probe says it:
  // a file whose pixels disagree with it is damaged.
  const int declaredWidth = heif_image_handle_get_width(primary);
  const int declaredHeight = heif_image_handle_get_height(primary);
  if (width != declaredWidth || height != declaredHeight)
    throw Error("HEIF: the picture decodes to " + std::to_string(width) + "x" +
                std::to_string(height) + " pixels, not the " + std::to_string(declaredWidth) + "x" +
                std::to_string(declaredHeight) + " its header declares");
  CheckPictureSize(width, height);
  int stride = 0;
  const uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  const int channels = alpha ? 4 : 3;
  if (!plane || heif_image_get_bits_per_pixel(decoded, heif_channel_interleaved) != 8 * channels)
    throw Error("HEIF: unexpected pixel layout");
  Image image(width, height);
  if (alpha) image.EnsureAlpha();
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = plane + static_cast<std::size_t>(y) * stride;
    uint8_t* dst = image.Row(y);
    for (int x = 0; x < width; ++x, src += channels, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      if (alpha) image.AlphaRow(y)[x] = src[3];
    }
  }
  ReadMetadata(primary, info.metadata);
  return image;
}

PictureHeader ProbeHeif(const std::string& path, ImageFileInfo& info) {
  const Primary file = OpenPrimary(path);
  heif_image_handle* primary = file.handle.get();
  ReadMetadata(primary, info.metadata);
  return PictureHeader{heif_image_handle_get_width(primary), heif_image_handle_get_height(primary),
                       heif_image_handle_has_alpha_channel(primary) != 0};
}

void WriteAvif(const std::string& path, const Image& image, const WriterParams& params,
               const ImageFileInfo* source) {
  const Context context(heif_context_alloc());
  if (!context) throw Error("AVIF: out of memory");
  heif_encoder* rawEncoder = nullptr;
  Check(heif_context_get_encoder_for_format(context.get(), heif_compression_AV1, &rawEncoder),
        "AVIF");
  const std::unique_ptr<heif_encoder, EncoderDeleter> encoder(rawEncoder);
  Check(heif_encoder_set_lossy_quality(rawEncoder, std::clamp(params.avifQuality, 0, 100)), "AVIF");
  // Not every AV1 encoder knows "speed"; without it the encoder's default holds.
  heif_encoder_set_parameter_integer(rawEncoder, "speed", std::clamp(params.avifSpeed, 0, 9));

  const bool alpha = image.HasAlpha();
  heif_image* rawImage = nullptr;
  Check(heif_image_create(image.Width(), image.Height(), heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          &rawImage),
        "AVIF");
  const HeifImage picture(rawImage);
  Check(heif_image_add_plane(rawImage, heif_channel_interleaved, image.Width(), image.Height(), 8),
        "AVIF");
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(rawImage, heif_channel_interleaved, &stride);
  const int channels = alpha ? 4 : 3;
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* src = image.Row(y);
    uint8_t* dst = plane + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < image.Width(); ++x, src += 3, dst += channels) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      if (alpha) dst[3] = image.AlphaRow(y)[x];
    }
  }
  const PictureMetadata* metadata = source ? &source->metadata : nullptr;
  if (metadata && !metadata->icc.empty() && metadata->icc.size() <= INT_MAX)
    heif_image_set_raw_color_profile(rawImage, "prof", metadata->icc.data(), metadata->icc.size());
  heif_image_handle* rawHandle = nullptr;
  Check(heif_context_encode_image(context.get(), rawImage, rawEncoder, nullptr, &rawHandle),
        "AVIF");
  const Handle handle(rawHandle);
  // A block libheif refuses is left out; the picture is written all the same.
  if (metadata && !metadata->exif.empty() && metadata->exif.size() <= INT_MAX)
    heif_context_add_exif_metadata(context.get(), rawHandle, metadata->exif.data(),
                                   static_cast<int>(metadata->exif.size()));
  if (metadata && !metadata->xmp.empty() && metadata->xmp.size() <= INT_MAX)
    heif_context_add_XMP_metadata(context.get(), rawHandle, metadata->xmp.data(),
                                  static_cast<int>(metadata->xmp.size()));
  // Written through FileWriter, which names the system's reason (a full disk).
  std::string bytes;
  heif_writer writer{1, [](heif_context*, const void* data, std::size_t size, void* out) {
                       static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
                       return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                     }};
  Check(heif_context_write(context.get(), &writer, &bytes), "AVIF");
  FileWriter file(path);
  file.Write(bytes.data(), bytes.size());
  file.Close();
}

}  // namespace pictavo
