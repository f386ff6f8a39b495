// Reading and writing picture files: choosing the reader or writer.
#include "imaging/image_file.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "imaging/codec.h"
#include "imaging/safe_write.h"
#include "platform/error.h"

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

struct ExtensionRow {
  const char* ext;
  ImageFormat format;
  bool writable;
};

// Every extension we know; the writable ones are those of the output formats.
constexpr ExtensionRow kExtensions[] = {
    {".jpg", ImageFormat::Jpeg, true},      {".jpeg", ImageFormat::Jpeg, true},
    {".jpe", ImageFormat::Jpeg, true},      {".jfif", ImageFormat::Jpeg, false},
    {".png", ImageFormat::Png, true},       {".tif", ImageFormat::Tiff, true},
    {".tiff", ImageFormat::Tiff, true},     {".gif", ImageFormat::Gif, true},
    {".bmp", ImageFormat::Bmp, true},       {".dib", ImageFormat::Bmp, false},
    {".pcx", ImageFormat::Pcx, true},       {".jp2", ImageFormat::Jpeg2000, false},
    {".j2k", ImageFormat::Jpeg2000, false}, {".jpc", ImageFormat::Jpeg2000, false},
    {".j2c", ImageFormat::Jpeg2000, false},
};

ImageFormat FormatOfExtension(const std::string& ext, bool forWriting) {
  for (const ExtensionRow& row : kExtensions)
    if (ext == row.ext && (row.writable || !forWriting)) return row.format;
  return ImageFormat::Unknown;
}

bool StartsWith(const unsigned char* head, std::size_t size, const char* magic, std::size_t n) {
  return size >= n && std::memcmp(head, magic, n) == 0;
}

// The format that the first bytes of the file announce.
ImageFormat FormatOfContent(const std::string& path) {
  unsigned char head[12] = {};
  std::size_t size = 0;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    size = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
  }
  if (StartsWith(head, size, "\xFF\xD8\xFF", 3)) return ImageFormat::Jpeg;
  if (StartsWith(head, size, "\x89PNG\r\n\x1A\n", 8)) return ImageFormat::Png;
  if (StartsWith(head, size, "II*\0", 4) || StartsWith(head, size, "MM\0*", 4) ||
      StartsWith(head, size, "II+\0", 4) || StartsWith(head, size, "MM\0+", 4))
    return ImageFormat::Tiff;
  if (StartsWith(head, size, "GIF87a", 6) || StartsWith(head, size, "GIF89a", 6))
    return ImageFormat::Gif;
  if (StartsWith(head, size, "BM", 2)) return ImageFormat::Bmp;
  if (StartsWith(head, size, "\0\0\0\x0CjP  \r\n\x87\n", 12) ||
      StartsWith(head, size, "\xFF\x4F\xFF\x51", 4))
    return ImageFormat::Jpeg2000;
  // PCX has no magic number: manufacturer 10, a known version, encoding 0 or
  // 1 and a plausible bit count.
  if (size >= 4 && head[0] == 0x0A && (head[1] <= 5 && head[1] != 1) && head[2] <= 1 &&
      (head[3] == 1 || head[3] == 2 || head[3] == 4 || head[3] == 8))
    return ImageFormat::Pcx;
  return ImageFormat::Unknown;
}

Image ReadAs(ImageFormat format, const std::string& path, ImageFileInfo& info) {
  switch (format) {
    case ImageFormat::Jpeg:
      return ReadJpeg(path, info);
    case ImageFormat::Png:
      return ReadPng(path, info);
    case ImageFormat::Tiff:
      return ReadTiff(path, info);
    case ImageFormat::Gif:
      return ReadGif(path, info);
    case ImageFormat::Bmp:
      return ReadBmp(path, info);
    case ImageFormat::Pcx:
      return ReadPcx(path, info);
    case ImageFormat::Jpeg2000:
      return ReadJpeg2000(path, info);
    case ImageFormat::Unknown:
      break;
  }
  throw Error(kUnknownImageFile);
}

void WriteAs(ImageFormat format, const std::string& path, const Image& image,
             const WriterParams& params, const ImageFileInfo* source) {
  switch (format) {
    case ImageFormat::Jpeg:
      return WriteJpeg(path, image, params, source);
    case ImageFormat::Png:
      return WritePng(path, image, params);
    case ImageFormat::Tiff:
      return WriteTiff(path, image, params);
    case ImageFormat::Gif:
      return WriteGif(path, image, params);
    case ImageFormat::Bmp:
      return WriteBmp(path, image, params);
    case ImageFormat::Pcx:
      return WritePcx(path, image, params);
    case ImageFormat::Jpeg2000:
    case ImageFormat::Unknown:
      break;
  }
  throw Error("Unknown image format");
}

}  // namespace

const char* FormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Jpeg:
      return "jpeg";
    case ImageFormat::Png:
      return "png";
    case ImageFormat::Tiff:
      return "tiff";
    case ImageFormat::Gif:
      return "gif";
    case ImageFormat::Bmp:
      return "bmp";
    case ImageFormat::Pcx:
      return "pcx";
    case ImageFormat::Jpeg2000:
      return "jpeg2000";
    case ImageFormat::Unknown:
      break;
  }
  return "unknown";
}

bool JpegMarker::IsExif() const {
  return code == 0xE1 && data.compare(0, 6, std::string("Exif\0\0", 6)) == 0;
}

bool ImageFileInfo::HasExif() const {
  for (const JpegMarker& m : markers)
    if (m.IsExif()) return true;
  return false;
}

void CheckPictureSize(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0)
    throw Error("Invalid picture size " + std::to_string(width) + "x" + std::to_string(height));
  if (width > kMaxPixels / height)
    throw Error("Picture too large: " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels is more than the limit of " + std::to_string(kMaxPixels / 1000000) +
                " megapixels");
}

// The content decides when it carries a signature, so a picture under the
// wrong extension is still read; otherwise the extension names the reader.
// A file that no reader recognises fails with "Unknown Image File!", a
// recognised one that is damaged with its reader's message.
Image LoadImageFile(const std::string& path, ImageFileInfo* info) {
  const ImageFormat byContent = FormatOfContent(path);
  const ImageFormat format = byContent != ImageFormat::Unknown
                                 ? byContent
                                 : FormatOfExtension(LowerExtension(path), false);
  ImageFileInfo local;
  ImageFileInfo& out = info ? *info : local;
  out = ImageFileInfo{};
  try {
    Image image = ReadAs(format, path, out);
    out.format = format;
    return image;
  } catch (const Error&) {
    out = ImageFileInfo{};
    if (byContent == ImageFormat::Unknown) throw Error(kUnknownImageFile);
    throw;
  } catch (const std::bad_alloc&) {
    out = ImageFileInfo{};
    throw Error("Not enough memory to read " + path);
  }
}

void SaveImageFile(const std::string& path, const Image& image, const WriterParams& params,
                   const ImageFileInfo* source) {
  const std::string ext = LowerExtension(path);
  const ImageFormat format = FormatOfExtension(ext, true);
  if (format == ImageFormat::Unknown)
    throw Error("Cannot write pictures with the extension \"" + ext +
                "\": " + "use .jpg, .png, .tif, .gif, .bmp or .pcx");
  if (image.Empty()) throw Error("Cannot write an empty picture to " + path);
  try {
    WriteFileSafely(path,
                    [&](const std::string& temp) { WriteAs(format, temp, image, params, source); });
  } catch (const std::bad_alloc&) {
    throw Error("Not enough memory to write " + path);
  }
}

}  // namespace pictavo
