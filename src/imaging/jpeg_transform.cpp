// Lossless JPEG rotations and mirrorings through TurboJPEG's tjTransform.
#include "imaging/jpeg_transform.h"

#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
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

// TurboJPEG's output buffers are freed with tjFree.
struct TurboFree {
  void operator()(unsigned char* data) const { tjFree(data); }
};

// A JPEG file in memory, as read or as a transform made it; either way the
// bytes are handed on, never copied.
class JpegData {
 public:
  explicit JpegData(std::vector<uint8_t> bytes)
      : vector_(std::move(bytes)), data_(vector_.data()), size_(vector_.size()) {}
  JpegData(unsigned char* turbo, std::size_t size) : turbo_(turbo), data_(turbo), size_(size) {}

  const unsigned char* Data() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  std::vector<uint8_t> vector_;
  std::unique_ptr<unsigned char, TurboFree> turbo_;
  const unsigned char* data_;
  std::size_t size_;
};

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
  JpegData Run(const JpegData& jpeg, JpegTransform transform) {
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (jpeg.Size() == 0 || tjDecompressHeader3(handle_, jpeg.Data(), jpeg.Size(), &width, &height,
                                                &subsampling, &colorspace) != 0)
      Fail("not a JPEG file");
    // The transform holds every coefficient of the picture in memory.
    CheckPictureSize(width, height);
    tjtransform xform{};
    xform.op = OperationOf(transform);
    xform.options = TJXOPT_TRIM;  // markers are copied unless TJXOPT_COPYNONE
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int status = tjTransform(handle_, jpeg.Data(), jpeg.Size(), 1, &out, &outSize, &xform,
                                   TJFLAG_LIMITSCANS);
    JpegData result(out, outSize);
    if (status != 0 && (tjGetErrorCode(handle_) != TJERR_WARNING || !out || outSize == 0))
      Fail("transform failed");
    return result;
  }

 private:
  [[noreturn]] void Fail(const char* fallback) {
    const char* message = tjGetErrorStr2(handle_);
    throw Error(std::string("JPEG: ") + (message && *message ? message : fallback));
  }

  tjhandle handle_;
};

// Every transform in turn, in memory, so that the file is written once; each
// file in the chain is freed as soon as the next one is made.
JpegData Transformed(const std::string& path, std::span<const JpegTransform> transforms) {
  JpegData jpeg(ReadWholeFile(path));
  Transformer transformer;
  for (const JpegTransform transform : transforms) jpeg = transformer.Run(jpeg, transform);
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

// Bytes [at, at + length) of a file replaced by `segment`.
struct SegmentEdit {
  std::size_t at = 0, length = 0;
  std::string segment;
};

// The first APP1 EXIF segment before the scan rewritten for the
// transformed picture; none for a file without one, or when the new one
// would outgrow its segment.
std::optional<SegmentEdit> ExifEdit(const JpegData& jpeg,
                                    std::span<const JpegTransform> transforms) {
  PixelTransform applied = PixelTransform::Identity();
  for (const JpegTransform transform : transforms)
    applied = applied.Then(PixelTransformOf(transform));
  tjhandle handle = tjInitDecompress();
  if (!handle) return std::nullopt;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  const int header = tjDecompressHeader3(handle, jpeg.Data(), jpeg.Size(), &width, &height,
                                         &subsampling, &colorspace);
  tjDestroy(handle);
  if (header != 0) return std::nullopt;
  const std::string_view bytes(reinterpret_cast<const char*>(jpeg.Data()), jpeg.Size());
  std::size_t at = 2;  // after SOI
  while (at + 4 <= bytes.size() && static_cast<uint8_t>(bytes[at]) == 0xFF) {
    const int marker = static_cast<uint8_t>(bytes[at + 1]);
    const std::size_t length = (std::size_t{static_cast<uint8_t>(bytes[at + 2])} << 8) |
                               static_cast<uint8_t>(bytes[at + 3]);
    if (marker == 0xDA || length < 2 || at + 2 + length > bytes.size()) return std::nullopt;
    if (marker == 0xE1 && bytes.substr(at + 4, 6) == std::string_view("Exif\0\0", 6)) {
      const std::string exif(bytes.substr(at + 10, length - 8));
      const std::string updated = UpdatedExif(exif, applied, width, height);
      const std::size_t newLength = updated.size() + 8;
      if (updated.empty() || newLength > 0xFFFF) return std::nullopt;
      SegmentEdit edit{at, 2 + length, "\xFF\xE1"};
      edit.segment += static_cast<char>(newLength >> 8);
      edit.segment += static_cast<char>(newLength & 0xFF);
      edit.segment += std::string("Exif\0\0", 6) + updated;
      return edit;
    }
    at += 2 + length;
  }
  return std::nullopt;
}

void WriteAll(int fd, const std::string& path, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error("Unable to write " + path + ": " + std::strerror(errno));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The file written straight from its buffer, with the edit in its place.
void WriteJpeg(const std::string& path, const JpegData& jpeg,
               const std::optional<SegmentEdit>& edit) {
  const std::string_view bytes(reinterpret_cast<const char*>(jpeg.Data()), jpeg.Size());
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw Error("Unable to write " + path + ": " + std::strerror(errno));
  try {
    if (edit) {
      WriteAll(fd, path, bytes.substr(0, edit->at));
      WriteAll(fd, path, edit->segment);
      WriteAll(fd, path, bytes.substr(edit->at + edit->length));
    } else {
      WriteAll(fd, path, bytes);
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw Error("Unable to write " + path + ": " + std::strerror(errno));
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
    const JpegData jpeg = Transformed(source, transforms);
    const std::optional<SegmentEdit> edit = updateExif ? ExifEdit(jpeg, transforms) : std::nullopt;
    WriteFileAtomically(destination, [&](const std::string& temp) { WriteJpeg(temp, jpeg, edit); });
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
