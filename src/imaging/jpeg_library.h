// SPDX-License-Identifier: GPL-3.0-or-later
// libjpeg's error handling and the start of a decode, shared by the
// whole-picture JPEG reader and the row reader.
//
// libjpeg reports fatal errors through error_exit, which must not return;
// ours longjmps back to the setjmp of the function that called libjpeg. Such
// functions keep every C++ object in their caller, so the jump never skips a
// destructor.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>

// clang-format off: jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// clang-format on

#include "imaging/image_file.h"

namespace pictavo::libjpeg {

struct ErrorManager {
  jpeg_error_mgr pub;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  char damage[JMSG_LENGTH_MAX];  // the first warning that data was damaged or missing
};

void InitErrorManager(ErrorManager& err);

// What ImageFileInfo::damage says of the file after a decode whose data
// libjpeg found damaged, else "".
std::string Damage(const ErrorManager& err);

// Creates the decompressor on `file`, reads the header with its markers
// into `info`, checks the size and starts the decompression; `cmyk` tells
// whether the rows come as CMYK (else as BGR). Returns false after a libjpeg
// error or an unsupported colour space, with the message in `err`.
bool StartDecode(jpeg_decompress_struct& cinfo, ErrorManager& err, std::FILE* file,
                 int64_t fileSize, ImageFileInfo& info, bool& cmyk);

// StartDecode in two steps: the header alone (all a header probe needs),
// then the start, at the smallest of libjpeg's scales n/8 that still gives
// minWidth x minHeight when either is above 0 (the DCT reduces the
// picture, whose reduced size is then checked). Both return false as
// StartDecode does.
bool ReadHeader(jpeg_decompress_struct& cinfo, ErrorManager& err, std::FILE* file, int64_t fileSize,
                ImageFileInfo& info, bool& cmyk);
bool StartDecompress(jpeg_decompress_struct& cinfo, ErrorManager& err, int minWidth = 0,
                     int minHeight = 0);

// One decoded CMYK row to BGR; `inverted` for Adobe's files (saw_Adobe_marker).
void CmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted);

}  // namespace pictavo::libjpeg
