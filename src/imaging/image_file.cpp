// Reading and writing picture files: choosing the codec.
#include "imaging/image_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "imaging/codecs.h"
#include "platform/atomic_write.h"
#include "platform/error.h"
#include "platform/memory_budget.h"

namespace pictavo {
namespace {

constexpr const char* kUnknownImageFile = "Unknown Image File!";

std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

// "use .jpg, .png, .tif, .gif, .bmp or .pcx": the first extension of every
// format we write.
std::string WritableExtensions() {
  std::string list;
  std::size_t left = 0;
  for (const Codec& codec : kCodecs) left += codec.write != nullptr;
  for (const Codec& codec : kCodecs) {
    if (!codec.write) continue;
    list += codec.extensions[0].ext;
    if (--left > 1)
      list += ", ";
    else if (left == 1)
      list += " or ";
  }
  return list;
}

// The content decides when it carries a signature, so a picture under the
// wrong extension is still read; otherwise the extension names the reader.
// A file that no reader recognises fails with "Unknown Image File!", a
// recognised one that is damaged with its reader's message. `read` is
// handed the codec and the info to fill.
template <class Read>
auto ReadWithCodec(const std::string& path, ImageFileInfo* info, Read read) {
  // A file that cannot be opened at all is no unknown picture: the user
  // needs the system's reason.
  if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0)
    ::close(fd);
  else
    throw Error("Unable to open " + path + ": " + std::strerror(errno));
  const Codec* byContent = CodecForContent(path);
  const Codec* codec =
      byContent ? byContent : CodecForExtension(LowerExtension(path), ExtensionUse::Read);
  ImageFileInfo local;
  ImageFileInfo& out = info ? *info : local;
  out = ImageFileInfo{};
  try {
    if (!codec) throw Error(kUnknownImageFile);
    auto result = read(*codec, out);
    out.format = codec->name;
    return result;
  } catch (const Error&) {
    out = ImageFileInfo{};
    if (!byContent) throw Error(kUnknownImageFile);
    throw;
  } catch (const std::bad_alloc&) {
    out = ImageFileInfo{};
    throw Error("Not enough memory to read " + path);
  }
}

}  // namespace

bool JpegMarker::IsExif() const {
  return code == 0xE1 && data.compare(0, 6, std::string("Exif\0\0", 6)) == 0;
}

bool ImageFileInfo::HasExif() const {
  for (const JpegMarker& m : markers)
    if (m.IsExif()) return true;
  return false;
}

Image LoadImageFile(const std::string& path, ImageFileInfo* info) {
  return ReadWithCodec(
      path, info, [&](const Codec& codec, ImageFileInfo& out) { return codec.read(path, out); });
}

Image LoadReducedImageFile(const std::string& path, int minWidth, int minHeight,
                           ImageFileInfo* info) {
  return ReadWithCodec(path, info, [&](const Codec& codec, ImageFileInfo& out) {
    return codec.readReduced ? codec.readReduced(path, out, minWidth, minHeight)
                             : codec.read(path, out);
  });
}

PictureHeader ProbeImageFile(const std::string& path, ImageFileInfo* info) {
  return ReadWithCodec(path, info, [&](const Codec& codec, ImageFileInfo& out) {
    if (codec.probe) {
      const MemoryBudget::Uncounted uncounted;  // a probe allocates no picture
      return codec.probe(path, out);
    }
    const Image image = codec.read(path, out);
    return PictureHeader{image.Width(), image.Height(), image.HasAlpha()};
  });
}

void SaveImageFile(const std::string& path, const Image& image, const WriterParams& params,
                   const ImageFileInfo* source) {
  const std::string ext = LowerExtension(path);
  const Codec* codec = CodecForExtension(ext, ExtensionUse::Write);
  if (!codec)
    throw Error("Cannot write pictures with the extension \"" + ext + "\": use " +
                WritableExtensions());
  if (image.Empty()) throw Error("Cannot write an empty picture to " + path);
  try {
    WriteFileAtomically(
        path, [&](const std::string& temp) { codec->write(temp, image, params, source); });
  } catch (const std::bad_alloc&) {
    throw Error("Not enough memory to write " + path);
  }
}

}  // namespace pictavo
