// Lossless JPEG rotations and mirrorings through TurboJPEG's tjTransform.
#include "imaging/jpeg_transform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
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

std::string Transformed(const std::string& path, JpegTransform transform) {
  return Transformer().Run(ReadWholeFile(path), transform);
}

void WriteTransformed(const std::string& destination, const std::string& jpeg) {
  WriteFileAtomically(destination, jpeg);
}

// Moves `path` to `path` + the lowest number that names no file; returns
// the new path. RENAME_NOREPLACE makes taking the name atomic.
std::string MoveToNumberedCopy(const std::string& path) {
  for (unsigned n = 0; n < 100000; ++n) {
    const std::string copy = path + std::to_string(n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, copy.c_str(), RENAME_NOREPLACE) == 0)
      return copy;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS)
      throw Error("Unable to move " + path + ": " + std::strerror(errno));
    // A file system without RENAME_NOREPLACE: check, then rename.
    struct stat st;
    if (::lstat(copy.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), copy.c_str()) == 0) return copy;
    throw Error("Unable to move " + path + ": " + std::strerror(errno));
  }
  throw Error("Unable to move " + path + ": no free name");
}

void TransformInPlace(const std::string& path, JpegTransform transform) {
  const std::string copy = MoveToNumberedCopy(path);
  try {
    WriteTransformed(path, Transformed(copy, transform));
    SyncFile(path);  // the copy is the only other copy of the picture
  } catch (...) {
    // Nothing was written at `path`: the safe write removes its temporary.
    ::rename(copy.c_str(), path.c_str());
    throw;
  }
  struct stat st;
  if (::stat(copy.c_str(), &st) == 0) ::chmod(path.c_str(), st.st_mode & 07777);
  ::unlink(copy.c_str());
}

}  // namespace

void TransformJpeg(const std::string& source, const std::string& destination,
                   JpegTransform transform) {
  try {
    if (source == destination)
      TransformInPlace(source, transform);
    else
      WriteTransformed(destination, Transformed(source, transform));
  } catch (const std::bad_alloc&) {
    throw Error("Not enough memory to transform " + source);
  }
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
