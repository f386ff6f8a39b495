// SPDX-License-Identifier: GPL-3.0-or-later
// AVIF reading through libavif (dav1d underneath where Debian builds it):
// the primary image or a sequence's first frame, with its alpha, EXIF, XMP
// and ICC profile, converted by libavif (libyuv where it can) straight into
// the picture's rows. Writing AVIF is libheif's (heif_codec.cpp).
//
// libavif leaves the container's crop, rotation and mirror (clap, irot,
// imir) to its caller; they are applied here, so the pixels come upright as
// every HEIF reader shows them, and a carried EXIF orientation, which would
// turn them a second time, is set to 1.
#include <avif/avif.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "imaging/codec.h"
#include "imaging/metadata.h"
#include "imaging/orientation.h"
#include "imaging/turned_image.h"
#include "platform/error.h"
#include "platform/read_file.h"

namespace pictavo {
namespace {

struct DecoderDeleter {
  void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};
struct ImageDeleter {
  void operator()(avifImage* i) const { avifImageDestroy(i); }
};
using Decoder = std::unique_ptr<avifDecoder, DecoderDeleter>;

[[noreturn]] void Fail(avifResult result) {
  throw Error(std::string("AVIF: ") + avifResultToString(result));
}

// A parsed file: the decoder over the file's bytes, which it does not copy.
struct ParsedFile {
  std::vector<uint8_t> bytes;
  Decoder decoder;
};

Decoder NewDecoder(const std::vector<uint8_t>& bytes, bool withMetadata) {
  Decoder decoder(avifDecoderCreate());
  if (!decoder) throw Error("AVIF: out of memory");
  // The picture is decoded in one thread, as avifdec does by default; a
  // run works on several files at once.
  decoder->maxThreads = 1;
  // Files that break a rule a viewer does not need (a missing pixi box)
  // are read as other readers read them.
  decoder->strictFlags = AVIF_STRICT_DISABLED;
  // libavif refuses a size limit above its default (16384 x 16384 pixels),
  // which stays below our own ceiling; its limit on one side is lifted.
  decoder->imageDimensionLimit = 0;
  decoder->ignoreExif = decoder->ignoreXMP = withMetadata ? AVIF_FALSE : AVIF_TRUE;
  const avifResult set = avifDecoderSetIOMemory(decoder.get(), bytes.data(), bytes.size());
  if (set != AVIF_RESULT_OK) Fail(set);
  return decoder;
}

ParsedFile Parse(const std::string& path) {
  ParsedFile file{ReadWholeFile(path), nullptr};
  file.decoder = NewDecoder(file.bytes, true);
  const avifResult result = avifDecoderParse(file.decoder.get());
  if (result == AVIF_RESULT_OK) return file;
  // libavif refuses the whole file for a broken EXIF or XMP item (one too
  // short for its header): such a block costs only itself.
  file.decoder = NewDecoder(file.bytes, false);
  if (avifDecoderParse(file.decoder.get()) != AVIF_RESULT_OK) Fail(result);
  return file;
}

// What the container asks of the decoded planes: a crop, then a turn and
// mirror.
struct Geometry {
  avifCropRect crop;
  PixelTransform transform = PixelTransform::Identity();
  int Width() const { return static_cast<int>(transform.Tag() >= 5 ? crop.height : crop.width); }
  int Height() const { return static_cast<int>(transform.Tag() >= 5 ? crop.width : crop.height); }
};

Geometry GeometryOf(const avifImage& image) {
  Geometry g{{0, 0, image.width, image.height}};
  avifCropRect crop;
  avifDiagnostics diag;
  // A clean aperture that breaks the rules is ignored, as libheif does.
  if ((image.transformFlags & AVIF_TRANSFORM_CLAP) &&
      avifCropRectConvertCleanApertureBox(&crop, &image.clap, image.width, image.height,
                                          image.yuvFormat, &diag))
    g.crop = crop;
  if (image.transformFlags & AVIF_TRANSFORM_IROT)
    g.transform = PixelTransform::TurnClockwise(-static_cast<int>(image.irot.angle & 3));
  if (image.transformFlags & AVIF_TRANSFORM_IMIR)
    g.transform = g.transform.Then(image.imir.mode ? PixelTransform::MirrorLeftRight()
                                                   : PixelTransform::MirrorTopBottom());
  return g;
}

std::string Bytes(const avifRWData& data) {
  return data.size ? std::string(reinterpret_cast<const char*>(data.data), data.size)
                   : std::string();
}

void ReadMetadata(const avifImage& image, PictureMetadata& metadata) {
  metadata.exif = ExifWithOrientation(TiffStructureOf(Bytes(image.exif)), 1);
  metadata.xmp = Bytes(image.xmp);
  metadata.icc = Bytes(image.icc);
}

// The decoded planes, cropped, into `image` (sized to the crop): colour
// straight into its rows, alpha through a BGRA buffer, which also undoes a
// premultiplied alpha.
void Convert(const avifImage& decoded, const avifCropRect& crop, Image& image) {
  const std::unique_ptr<avifImage, ImageDeleter> view(avifImageCreateEmpty());
  if (!view) throw Error("AVIF: out of memory");
  const avifResult cropped = avifImageSetViewRect(view.get(), &decoded, &crop);
  if (cropped != AVIF_RESULT_OK) Fail(cropped);
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, view.get());
  rgb.depth = 8;
  rgb.chromaUpsampling = AVIF_CHROMA_UPSAMPLING_FASTEST;
  const bool alpha = decoded.alphaPlane != nullptr;
  std::vector<uint8_t> bgra;
  if (alpha) {
    rgb.format = AVIF_RGB_FORMAT_BGRA;
    bgra.resize(std::size_t{crop.width} * crop.height * 4);
    rgb.pixels = bgra.data();
    rgb.rowBytes = crop.width * 4;
  } else {
    rgb.format = AVIF_RGB_FORMAT_BGR;
    rgb.pixels = image.Pixels().data();
    rgb.rowBytes = static_cast<uint32_t>(image.Stride());
  }
  const avifResult converted = avifImageYUVToRGB(view.get(), &rgb);
  if (converted != AVIF_RESULT_OK) Fail(converted);
  if (!alpha) return;
  image.EnsureAlpha();
  const uint8_t* src = bgra.data();
  for (int y = 0; y < image.Height(); ++y) {
    uint8_t* dst = image.Row(y);
    uint8_t* alphaRow = image.AlphaRow(y);
    for (int x = 0; x < image.Width(); ++x, src += 4, dst += 3) {
      std::memcpy(dst, src, 3);
      alphaRow[x] = src[3];
    }
  }
}

}  // namespace

Image ReadAvif(const std::string& path, ImageFileInfo& info) {
  const ParsedFile file = Parse(path);
  avifDecoder* decoder = file.decoder.get();
  const Geometry geometry = GeometryOf(*decoder->image);
  CheckPictureSize(decoder->image->width, decoder->image->height);
  const avifResult decoded = avifDecoderNextImage(decoder);
  if (decoded != AVIF_RESULT_OK) Fail(decoded);
  const avifImage& picture = *decoder->image;
  // A frame whose size is not the one the container announced.
  if (picture.width < geometry.crop.x + geometry.crop.width ||
      picture.height < geometry.crop.y + geometry.crop.height)
    throw Error("AVIF: the picture does not match its header");
  Image image(static_cast<int>(geometry.crop.width), static_cast<int>(geometry.crop.height));
  Convert(picture, geometry.crop, image);
  ReadMetadata(picture, info.metadata);
  return TurnedImage(std::move(image), geometry.transform);
}

PictureHeader ProbeAvif(const std::string& path, ImageFileInfo& info) {
  const ParsedFile file = Parse(path);
  const avifImage& image = *file.decoder->image;
  CheckPictureSize(image.width, image.height);
  const Geometry geometry = GeometryOf(image);
  ReadMetadata(image, info.metadata);
  return PictureHeader{geometry.Width(), geometry.Height(), file.decoder->alphaPresent != 0};
}

}  // namespace pictavo
