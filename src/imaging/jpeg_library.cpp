// SPDX-License-Identifier: GPL-3.0-or-later
// libjpeg's error handling and the start of a decode.
#include "imaging/jpeg_library.h"

#include <string>

// jerror.h after jpeglib.h: the codes of libjpeg's messages.
#include <jerror.h>

#include "imaging/file_bytes.h"
#include "imaging/picture_size.h"

namespace pictavo::libjpeg {
namespace {

// A progressive file may hold any number of scans, each a pass over the
// whole coefficient buffer; real encoders write about ten.
constexpr int kMaxScans = 1000;

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  cinfo->err->format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// The warnings that say pixels are missing or wrong: data cut short or
// corrupt, which libjpeg fills in (grey, or the last good rows). Others,
// such as stray bytes between segments, leave the picture whole.
bool IsDamage(int code) {
  switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
      return true;
    default:
      return false;
  }
}

void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  ++cinfo->err->num_warnings;
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (err->damage[0] == '\0' && IsDamage(cinfo->err->msg_code))
    cinfo->err->format_message(cinfo, err->damage);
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

}  // namespace

void InitErrorManager(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = EmitMessage;
  err.pub.output_message = OutputMessage;
  err.progress = {};
  err.progress.progress_monitor = LimitScans;
  err.message[0] = '\0';
  err.damage[0] = '\0';
}

std::string Damage(const ErrorManager& err) {
  if (err.damage[0] == '\0') return "";
  return std::string("The JPEG file is damaged (") + err.damage + ")";
}

bool StartDecode(jpeg_decompress_struct& cinfo, ErrorManager& err, std::FILE* file,
                 int64_t fileSize, ImageFileInfo& info, bool& cmyk) {
  return ReadHeader(cinfo, err, file, fileSize, info, cmyk) && StartDecompress(cinfo, err);
}

bool ReadHeader(jpeg_decompress_struct& cinfo, ErrorManager& err, std::FILE* file, int64_t fileSize,
                ImageFileInfo& info, bool& cmyk) {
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

  cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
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
  return true;
}

bool StartDecompress(jpeg_decompress_struct& cinfo, ErrorManager& err, int minWidth,
                     int minHeight) {
  if (setjmp(err.jump)) return false;
  if (minWidth > 0 || minHeight > 0) {
    cinfo.scale_denom = 8;
    for (cinfo.scale_num = 1; cinfo.scale_num < 8; ++cinfo.scale_num) {
      jpeg_calc_output_dimensions(&cinfo);
      if (cinfo.output_width >= static_cast<JDIMENSION>(minWidth) &&
          cinfo.output_height >= static_cast<JDIMENSION>(minHeight))
        break;
    }
    jpeg_calc_output_dimensions(&cinfo);
    CheckPictureSize(cinfo.output_width, cinfo.output_height);
  }
  jpeg_start_decompress(&cinfo);
  return true;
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

}  // namespace pictavo::libjpeg
