// Lossless JPEG rotations and mirrorings through TurboJPEG's tjTransform.
#include "imaging/jpeg_transform.h"

#include <turbojpeg.h>

#include <new>
#include <span>
#include <vector>

#include "imaging/codec.h"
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

}  // namespace

void TransformJpeg(const std::string& source, const std::string& destination,
                   std::span<const JpegTransform> transforms) {
  if (transforms.empty()) return;
  try {
    // The picture goes to a temporary file beside `destination`, reaches
    // the disk and is renamed over it: in place, the original never leaves
    // its name, so a crash at any moment leaves it or its transformed
    // version there, whole.
    WriteFileAtomically(destination, Transformed(source, transforms));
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
