// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG reading and writing through libjpeg-turbo.
//
// libjpeg reports fatal errors through error_exit, which must not return;
// ours longjmps back to the setjmp in the Decode/Encode function. Those
// functions keep every C++ object in their caller (passed by reference), so
// the jump never skips a destructor, and the caller turns the failure into a
// pictavo::Error after destroying the libjpeg object. Warnings of corrupt
// data that libjpeg works around (a truncated scan) keep what could be
// decoded, like the common viewers, and are said in ImageFileInfo::damage.
#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

// clang-format off: jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// clang-format on

#include "imaging/codec.h"
#include "imaging/file_bytes.h"
#include "imaging/jpeg_library.h"
#include "imaging/stdio_file.h"
#include "platform/error.h"
#include "platform/memory_budget.h"

namespace pictavo {
namespace {

using libjpeg::ErrorManager;
using libjpeg::InitErrorManager;

constexpr int kRowsPerCall = 16;

// Returns false after a libjpeg error, with its message in `err`. With a
// minimum size the picture is decoded reduced (libjpeg::StartDecompress);
// only the reduced picture then counts in the memory budget.
bool Decode(jpeg_decompress_struct& cinfo, ErrorManager& err, std::FILE* file, int64_t fileSize,
            Image& image, ImageFileInfo& info, std::vector<uint8_t>& cmykRow, int minWidth = 0,
            int minHeight = 0) {
  bool cmyk = false;
  {
    std::optional<MemoryBudget::Uncounted> uncounted;
    if (minWidth > 0 || minHeight > 0) uncounted.emplace();
    if (!libjpeg::ReadHeader(cinfo, err, file, fileSize, info, cmyk)) return false;
  }
  if (!libjpeg::StartDecompress(cinfo, err, minWidth, minHeight)) return false;
  if (setjmp(err.jump)) return false;
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  image.Resize(width, height);
  if (cmyk) cmykRow.resize(static_cast<std::size_t>(width) * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    if (cmyk) {
      JSAMPROW row = cmykRow.data();
      jpeg_read_scanlines(&cinfo, &row, 1);
      libjpeg::CmykRowToBgr(cmykRow.data(), image.Row(y), width, cinfo.saw_Adobe_marker);
    } else {
      JSAMPROW rows[kRowsPerCall];
      const int n = std::min(kRowsPerCall, height - y);
      for (int i = 0; i < n; ++i) rows[i] = image.Row(y + i);
      jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(n));
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

// Returns false after a libjpeg error, with its message in `err`.
bool Encode(jpeg_compress_struct& cinfo, ErrorManager& err, std::FILE* file, const Image& image,
            const WriterParams& params, const ImageFileInfo* source) {
  if (setjmp(err.jump)) return false;
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(image.Width());
  cinfo.image_height = static_cast<JDIMENSION>(image.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  // Settings out of range are brought to the nearest value libjpeg accepts.
  jpeg_set_quality(&cinfo, std::clamp(params.jpegQuality, 1, 100), TRUE);
  if (params.jpegProgressive) jpeg_simple_progression(&cinfo);
  // libjpeg optimises the tables of progressive files whatever this says.
  cinfo.optimize_coding = params.jpegOptimizeHuffman ? TRUE : FALSE;
  cinfo.smoothing_factor = std::clamp(params.jpegSmoothing, 0, 100);
  jpeg_start_compress(&cinfo, TRUE);
  if (source)
    for (const JpegMarker& m : source->markers)
      if ((m.IsExif() ? params.jpegWriteExif : m.IsMetadata()) && m.data.size() <= 65533)
        jpeg_write_marker(&cinfo, m.code, reinterpret_cast<const JOCTET*>(m.data.data()),
                          static_cast<unsigned>(m.data.size()));
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    JSAMPROW rows[kRowsPerCall];
    const int n = std::min(kRowsPerCall, image.Height() - y);
    for (int i = 0; i < n; ++i) rows[i] = const_cast<JSAMPROW>(image.Row(y + i));
    jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(n));
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

}  // namespace

namespace {

// The whole picture, or with a minimum size a reduced one.
Image ReadJpegAtLeast(const std::string& path, ImageFileInfo& info, int minWidth, int minHeight) {
  StdioFile file(path, "rb");
  if (!file.get()) throw Error("Unable to open " + path + ": " + std::strerror(errno));
  ErrorManager err;
  InitErrorManager(err);
  jpeg_decompress_struct cinfo{};
  cinfo.err = &err.pub;
  Image image;
  std::vector<uint8_t> cmykRow;
  bool ok;
  try {
    ok = Decode(cinfo, err, file.get(), FileSize(file.get()), image, info, cmykRow, minWidth,
                minHeight);
  } catch (...) {
    jpeg_destroy_decompress(&cinfo);
    throw;
  }
  jpeg_destroy_decompress(&cinfo);
  if (!ok) throw Error(std::string("JPEG: ") + err.message);
  info.damage = libjpeg::Damage(err);
  return image;
}

}  // namespace

Image ReadReducedJpegBytes(const std::string& bytes, int minWidth, int minHeight) {
  // Through a stdio stream over the bytes, so that the one decoder serves.
  StdioFile file(fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"));
  if (!file.get()) throw Error(std::string("JPEG: ") + std::strerror(errno));
  ErrorManager err;
  InitErrorManager(err);
  jpeg_decompress_struct cinfo{};
  cinfo.err = &err.pub;
  Image image;
  ImageFileInfo info;
  std::vector<uint8_t> cmykRow;
  bool ok;
  try {
    ok = Decode(cinfo, err, file.get(), static_cast<int64_t>(bytes.size()), image, info, cmykRow,
                std::max(minWidth, 1), std::max(minHeight, 1));
  } catch (...) {
    jpeg_destroy_decompress(&cinfo);
    throw;
  }
  jpeg_destroy_decompress(&cinfo);
  if (!ok) throw Error(std::string("JPEG: ") + err.message);
  return image;
}

Image ReadJpeg(const std::string& path, ImageFileInfo& info) {
  return ReadJpegAtLeast(path, info, 0, 0);
}

Image ReadReducedJpeg(const std::string& path, ImageFileInfo& info, int minWidth, int minHeight) {
  return ReadJpegAtLeast(path, info, std::max(minWidth, 1), std::max(minHeight, 1));
}

PictureHeader ProbeJpeg(const std::string& path, ImageFileInfo& info) {
  StdioFile file(path, "rb");
  if (!file.get()) throw Error("Unable to open " + path + ": " + std::strerror(errno));
  ErrorManager err;
  InitErrorManager(err);
  jpeg_decompress_struct cinfo{};
  cinfo.err = &err.pub;
  bool ok;
  bool cmyk = false;
  try {
    ok = libjpeg::ReadHeader(cinfo, err, file.get(), FileSize(file.get()), info, cmyk);
  } catch (...) {
    jpeg_destroy_decompress(&cinfo);
    throw;
  }
  const PictureHeader header{static_cast<int>(cinfo.image_width),
                             static_cast<int>(cinfo.image_height), false};
  jpeg_destroy_decompress(&cinfo);
  if (!ok) throw Error(std::string("JPEG: ") + err.message);
  return header;
}

void WriteJpeg(const std::string& path, const Image& image, const WriterParams& params,
               const ImageFileInfo* source) {
  StdioFile file(path, "wb");
  if (!file.get()) throw Error("Unable to write " + path + ": " + std::strerror(errno));
  ErrorManager err;
  InitErrorManager(err);
  jpeg_compress_struct cinfo{};
  cinfo.err = &err.pub;
  const bool ok = Encode(cinfo, err, file.get(), image, params, source);
  jpeg_destroy_compress(&cinfo);
  if (!ok) throw Error(std::string("JPEG: ") + err.message);
  if (!file.Close()) throw Error("Unable to write " + path + ": " + std::strerror(errno));
}

}  // namespace pictavo
