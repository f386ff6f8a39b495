// SPDX-License-Identifier: GPL-3.0-or-later
// The versions of the picture libraries, from the libraries themselves
// where they say it at run time, else from their headers.
#include "imaging/library_versions.h"

#include <avif/avif.h>
#include <gif_lib.h>
#include <jconfig.h>
#include <jxl/decode.h>
#include <lcms2.h>
#include <libheif/heif.h>
#include <libraw/libraw.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <exiv2/exiv2.hpp>

namespace pictavo {

namespace {

#define PICTAVO_TEXT(x) #x
#define PICTAVO_STRING(x) PICTAVO_TEXT(x)

std::string FirstLine(const char* text) {
  std::string s = text ? text : "";
  const auto end = s.find('\n');
  return end == std::string::npos ? s : s.substr(0, end);
}

// "1.2.3" from the number a library packs its version into.
std::string Dotted(uint32_t major, uint32_t minor, uint32_t patch) {
  char text[40];
  std::snprintf(text, sizeof text, "%u.%u.%u", major, minor, patch);
  return text;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ImageLibraryVersions() {
  const auto webp = static_cast<uint32_t>(WebPGetDecoderVersion());    // 0xMMmmpp
  const uint32_t jxl = JxlDecoderVersion();                            // MMMmmmppp in decimal
  const auto lcms = static_cast<uint32_t>(cmsGetEncodedCMMversion());  // 2140 is 2.14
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
      {"giflib", Dotted(GIFLIB_MAJOR, GIFLIB_MINOR, GIFLIB_RELEASE)},
      {"OpenJPEG", opj_version()},
      {"libwebp", Dotted(webp >> 16, (webp >> 8) & 0xFF, webp & 0xFF)},
      {"libheif", heif_get_version()},
      {"libavif", avifVersion()},
      {"libjxl", Dotted(jxl / 1000000, jxl / 1000 % 1000, jxl % 1000)},
      {"exiv2", Exiv2::versionString()},
      {"lcms2", Dotted(lcms / 1000, lcms / 10 % 100, lcms % 10)},
      {"LibRaw", libraw_version()},
  };
}

}  // namespace pictavo
