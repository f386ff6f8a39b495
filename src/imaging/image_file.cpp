// Reading and writing picture files.
#include "imaging/image_file.h"

#include "platform/error.h"

namespace pictavo {

const char* FormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Jpeg: return "jpeg";
    case ImageFormat::Png: return "png";
    case ImageFormat::Tiff: return "tiff";
    case ImageFormat::Gif: return "gif";
    case ImageFormat::Bmp: return "bmp";
    case ImageFormat::Pcx: return "pcx";
    case ImageFormat::Jpeg2000: return "jpeg2000";
    case ImageFormat::Unknown: break;
  }
  return "unknown";
}

bool ImageFileInfo::HasExif() const {
  for (const JpegMarker& m : markers)
    if (m.code == 0xE1 && m.data.compare(0, 6, std::string("Exif\0\0", 6)) == 0) return true;
  return false;
}

Image LoadImageFile(const std::string&, ImageFileInfo*) { throw Error("Unknown Image File!"); }

void SaveImageFile(const std::string& path, const Image&, const WriterParams&, const ImageFileInfo*) {
  throw Error("Unable to write " + path);
}

}  // namespace pictavo
