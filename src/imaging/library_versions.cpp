// SPDX-License-Identifier: GPL-3.0-or-later
// The versions of the picture libraries, from the libraries themselves
// where they say it at run time, else from their headers.
#include "imaging/library_versions.h"

#include <gif_lib.h>
#include <jconfig.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <cstdio>

namespace pictavo {

namespace {

#define PICTAVO_TEXT(x) #x
#define PICTAVO_STRING(x) PICTAVO_TEXT(x)

std::string FirstLine(const char* text) {
  std::string s = text ? text : "";
  const auto end = s.find('\n');
  return end == std::string::npos ? s : s.substr(0, end);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ImageLibraryVersions() {
  char gif[32];
  std::snprintf(gif, sizeof gif, "%d.%d.%d", GIFLIB_MAJOR, GIFLIB_MINOR, GIFLIB_RELEASE);
  std::string tiff = FirstLine(TIFFGetVersion());
  // "LIBTIFF, Version 4.5.0": keep the number.
  if (const auto v = tiff.rfind(' '); v != std::string::npos) tiff = tiff.substr(v + 1);
  return {
#ifdef LIBJPEG_TURBO_VERSION
      {"libjpeg-turbo", PICTAVO_STRING(LIBJPEG_TURBO_VERSION)},
#endif
      {"libpng", png_get_libpng_ver(nullptr)},
      {"zlib", zlibVersion()},
      {"libtiff", tiff},
      {"giflib", gif},
      {"OpenJPEG", opj_version()},
  };
}

}  // namespace pictavo
