// JPEG reading and writing through libjpeg-turbo.
//
// libjpeg reports fatal errors through error_exit, which must not return;
// ours longjmps back to the setjmp in the Decode/Encode function. Those
// functions keep every C++ object in their caller (passed by reference), so
// the jump never skips a destructor, and the caller turns the failure into a
// pictavo::Error after destroying the libjpeg object. Warnings (corrupt data
// that libjpeg works around, such as a truncated scan) are counted silently:
// like the common viewers we show what could be decoded.
#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// clang-format off: jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// clang-format on

#include "imaging/codec.h"
#include "imaging/file_bytes.h"
#include "imaging/stdio_file.h"
#include "platform/error.h"

namespace pictavo {
namespace {

// A progressive file may hold any number of scans, each a pass over the
// whole coefficient buffer; real encoders write about ten.
constexpr int kMaxScans = 1000;
constexpr int kRowsPerCall = 16;

struct ErrorManager {
  jpeg_error_mgr pub;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  cinfo->err->format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) ++cinfo->err->num_warnings;
}

void OutputMessage(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  const auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->input_scan_number <= kMaxScans) return;
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(err->message, sizeof err->message, "JPEG file has more than %d scans", kMaxScans);
  std::longjmp(err->jump, 1);
}

void InitErrorManager(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = EmitMessage;
  err.pub.output_message = OutputMessage;
  err.progress = {};
  err.progress.progress_monitor = LimitScans;
  err.message[0] = '\0';
}

// Adobe's CMYK files store inverted values (255 = no ink), which libjpeg
// hands over as they are; the others store ink amounts. Each channel becomes
// (255 - ink) x (255 - black) / 255, rounded.
void CmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted) {
  const int flip = inverted ? 0 : 255;
  for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const int c = cmyk[0] ^ flip, m = cmyk[1] ^ flip, y = cmyk[2] ^ flip, k = cmyk[3] ^ flip;
    bgr[0] = static_cast<uint8_t>((y * k + 127) / 255);
    bgr[1] = static_cast<uint8_t>((m * k + 127) / 255);
    bgr[2] = static_cast<uint8_t>((c * k + 127) / 255);
  }
}

// Returns false after a libjpeg error, with its message in `err`.
bool Decode(jpeg_decompress_struct& cinfo, ErrorManager& err, std::FILE* file, int64_t fileSize,
            Image& image, ImageFileInfo& info, std::vector<uint8_t>& cmykRow) {
  if (setjmp(err.jump)) return false;
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &err.progress;
  jpeg_stdio_src(&cinfo, file);
  jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
  for (int m = 0; m < 16; ++m) jpeg_save_markers(&cinfo, JPEG_APP0 + m, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  CheckPictureSize(cinfo.image_width, cinfo.image_height);
  // Huffman coding spends at least one bit on every 8x8 block of a complete
  // file, 512 pixels a byte; allowing 4096 still reads files cut short, but
  // a small file cannot make us allocate a huge picture. (Arithmetic coding
  // has no such floor.)
  if (!cinfo.arith_code)
    CheckCodedSize(int64_t{cinfo.image_width} * cinfo.image_height, fileSize, 4096, "JPEG");

  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  if (cmyk) {
    cinfo.out_color_space = JCS_CMYK;
  } else if (cinfo.jpeg_color_space == JCS_GRAYSCALE || cinfo.jpeg_color_space == JCS_YCbCr ||
             cinfo.jpeg_color_space == JCS_RGB) {
    cinfo.out_color_space = JCS_EXT_BGR;
  } else {
    std::snprintf(err.message, sizeof err.message, "Unsupported JPEG colour space (%d components)",
                  cinfo.num_components);
    return false;
  }
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    info.markers.push_back(
        {m->marker, std::string(reinterpret_cast<const char*>(m->data), m->data_length)});

  jpeg_start_decompress(&cinfo);
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  image.Resize(width, height);
  if (cmyk) cmykRow.resize(static_cast<std::size_t>(width) * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    if (cmyk) {
      JSAMPROW row = cmykRow.data();
      jpeg_read_scanlines(&cinfo, &row, 1);
      CmykRowToBgr(cmykRow.data(), image.Row(y), width, cinfo.saw_Adobe_marker);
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
  if (source && params.jpegWriteExif)
    for (const JpegMarker& m : source->markers)
      if (m.IsExif() && m.data.size() <= 65533)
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

Image ReadJpeg(const std::string& path, ImageFileInfo& info) {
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
    ok = Decode(cinfo, err, file.get(), FileSize(file.get()), image, info, cmykRow);
  } catch (...) {
    jpeg_destroy_decompress(&cinfo);
    throw;
  }
  jpeg_destroy_decompress(&cinfo);
  if (!ok) throw Error(std::string("JPEG: ") + err.message);
  return image;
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
