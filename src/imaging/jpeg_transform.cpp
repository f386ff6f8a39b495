// Lossless JPEG rotations and mirrorings through TurboJPEG's tjTransform.
#include "imaging/jpeg_transform.h"

#include <turbojpeg.h>

#include <new>
#include <span>
#include <vector>

#include "imaging/codec.h"
#include "imaging/metadata.h"
#include "imaging/orientation.h"
#include "platform/atomic_write.h"
#include "platform/error.h"
#include "platform/read_file.h"

namespace pictavo {
namespace {

int OperationOf(JpegTransform transform) {
  switch (transform) {
    case JpegTransform::Rotate90:
      return TJXOP_ROT90;
    case JpegTransform::Rotate180:
      return TJXOP_ROT180;
    case JpegTransform::Rotate270:
      return TJXOP_ROT270;
    case JpegTransform::FlipHorizontal:
      return TJXOP_HFLIP;
    case JpegTransform::FlipVertical:
      return TJXOP_VFLIP;
  }
  return TJXOP_NONE;
}

class Transformer {
 public:
  Transformer() : handle_(tjInitTransform()) {
    if (!handle_) throw Error(std::string("JPEG: ") + tjGetErrorStr2(nullptr));
  }
  ~Transformer() { tjDestroy(handle_); }
  Transformer(const Transformer&) = delete;
  Transformer& operator=(const Transformer&) = delete;

  // The transformed file. Warnings (data that libjpeg works around, such as
  // a truncated scan) do not stop it, as they do not stop the reader.
  std::string Run(const std::vector<uint8_t>& jpeg, JpegTransform transform) {
    const unsigned char* data = jpeg.data();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (jpeg.empty() || tjDecompressHeader3(handle_, data, jpeg.size(), &width, &height,
                                            &subsampling, &colorspace) != 0)
      Fail("not a JPEG file");
    // The transform holds every coefficient of the picture in memory.
    CheckPictureSize(width, height);
    tjtransform xform{};
    xform.op = OperationOf(transform);
    xform.options = TJXOPT_TRIM;  // markers are copied unless TJXOPT_COPYNONE
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int status =
        tjTransform(handle_, data, jpeg.size(), 1, &out, &outSize, &xform, TJFLAG_LIMITSCANS);
    if (status != 0 && (tjGetErrorCode(handle_) != TJERR_WARNING || !out || outSize == 0)) {
      tjFree(out);
      Fail("transform failed");
    }
    std::string result(reinterpret_cast<const char*>(out), outSize);
    tjFree(out);
    return result;
  }

 private:
  [[noreturn]] void Fail(const char* fallback) {
    const char* message = tjGetErrorStr2(handle_);
    throw Error(std::string("JPEG: ") + (message && *message ? message : fallback));
  }

  tjhandle handle_;
};

// Every transform in turn, in memory, so that the file is written once.
std::string Transformed(const std::string& path, std::span<const JpegTransform> transforms) {
  const std::vector<uint8_t> source = ReadWholeFile(path);
  Transformer transformer;
  std::string jpeg;
  for (const JpegTransform transform : transforms)
    jpeg = jpeg.empty()
               ? transformer.Run(source, transform)
               : transformer.Run(std::vector<uint8_t>(jpeg.begin(), jpeg.end()), transform);
  return jpeg;
}

PixelTransform PixelTransformOf(JpegTransform transform) {
  switch (transform) {
    case JpegTransform::Rotate90:
      return PixelTransform::TurnClockwise(1);
    case JpegTransform::Rotate180:
      return PixelTransform::TurnClockwise(2);
    case JpegTransform::Rotate270:
      return PixelTransform::TurnClockwise(3);
    case JpegTransform::FlipHorizontal:
      return PixelTransform::MirrorLeftRight();
    case JpegTransform::FlipVertical:
      return PixelTransform::MirrorTopBottom();
  }
  return PixelTransform::Identity();
}

// The first APP1 EXIF segment before the scan rewritten for the
// transformed picture; a file without one, or one that would outgrow its
// segment, is left as it is.
void UpdateExifSegment(std::string& jpeg, std::span<const JpegTransform> transforms) {
  PixelTransform applied = PixelTransform::Identity();
  for (const JpegTransform transform : transforms)
    applied = applied.Then(PixelTransformOf(transform));
  tjhandle handle = tjInitDecompress();
  if (!handle) return;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  const int header =
      tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(),
                          &width, &height, &subsampling, &colorspace);
  tjDestroy(handle);
  if (header != 0) return;
  std::size_t at = 2;  // after SOI
  while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
    const int marker = static_cast<uint8_t>(jpeg[at + 1]);
    const std::size_t length =
        (std::size_t{static_cast<uint8_t>(jpeg[at + 2])} << 8) | static_cast<uint8_t>(jpeg[at + 3]);
    if (marker == 0xDA || length < 2 || at + 2 + length > jpeg.size()) return;
    if (marker == 0xE1 && jpeg.compare(at + 4, 6, std::string("Exif\0\0", 6)) == 0) {
      const std::string exif = jpeg.substr(at + 10, length - 8);
      const std::string updated = UpdatedExif(exif, applied, width, height);
      const std::size_t newLength = updated.size() + 8;
      if (updated.empty() || newLength > 0xFFFF) return;
      std::string segment = "\xFF\xE1";
      segment += static_cast<char>(newLength >> 8);
      segment += static_cast<char>(newLength & 0xFF);
      segment += std::string("Exif\0\0", 6) + updated;
      jpeg.replace(at, 2 + length, segment);
      return;
    }
    at += 2 + length;
  }
}

}  // namespace

void TransformJpeg(const std::string& source, const std::string& destination,
                   std::span<const JpegTransform> transforms, bool updateExif) {
  if (transforms.empty()) return;
  try {
    // The picture goes to a temporary file beside `destination`, reaches
    // the disk and is renamed over it: in place, the original never leaves
    // its name, so a crash at any moment leaves it or its transformed
    // version there, whole.
    std::string jpeg = Transformed(source, transforms);
    if (updateExif) UpdateExifSegment(jpeg, transforms);
    WriteFileAtomically(destination, jpeg);
  } catch (const std::bad_alloc&) {
    throw Error("Not enough memory to transform " + source);
  }
}

void TransformJpeg(const std::string& source, const std::string& destination,
                   JpegTransform transform) {
  TransformJpeg(source, destination, std::span<const JpegTransform>(&transform, 1));
}

bool TransformJpegFile(const std::string& src, const std::string& dst, JpegTransform transform) {
  try {
    TransformJpeg(src, dst, transform);
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace pictavo
