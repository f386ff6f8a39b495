// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo-cli info: what a picture file holds.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "imaging/color_profile.h"
#include "imaging/image_file.h"
#include "imaging/metadata.h"

namespace pictavo::cli {

// Describes one picture file as key=value lines on stdout, from its header and metadata alone. The
// arguments are checked first, then a single probe fills both the header and the file details that
// the remaining lines are drawn from. Small helpers turn those details into printable words, with
// fixed words where a fact is absent. The last two facts are printed only for the formats they
// belong to.
const char* const kInfoUsage =
    "usage: pictavo-cli info [--] FILE\n"
    "\n"
    "Reads the header of FILE and prints one line per fact:\n"
    "  width=, height=, format=, alpha=yes|no, exif_bytes=,\n"
    "  icc= (the profile's description, or none), orientation= (the EXIF tag,\n"
    "  or none), xmp_bytes=, iptc_bytes=, gps=yes|no (a GPS position in the\n"
    "  EXIF or the XMP),\n"
    "  for TIFF files tiff_compression=none|jpeg|lzw|ccitt-huffman|packbits,\n"
    "  and for camera RAW files camera= (maker and model; the size is the\n"
    "  developed picture's, upright).\n"
    "Exit 0 on success, 1 when the file cannot be read, 2 for wrong usage.\n";

namespace {

const char* TiffCompressionName(TiffCompression c) {
  switch (c) {
    case TiffCompression::None:
      return "none";
    case TiffCompression::Jpeg:
      return "jpeg";
    case TiffCompression::Lzw:
      return "lzw";
    case TiffCompression::CcittHuffman:
      return "ccitt-huffman";
    case TiffCompression::PackBits:
      return "packbits";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new one is not handled.
  return "none";
}

// A JPEG's EXIF segments as stored; other formats' EXIF block.
std::size_t ExifBytes(const ImageFileInfo& info) {
  std::size_t bytes = 0;
  for (const JpegMarker& m : info.markers)
    if (m.IsExif()) bytes += m.data.size();
  // When no marker holds EXIF bytes, the size of the metadata's EXIF block is reported, which is 0
  // if that is empty too.
  return bytes ? bytes : info.metadata.exif.size();
}

std::string IccName(const std::string& icc) {
  // "none" means there is no profile, while "unnamed" means there is one without a description.
  if (icc.empty()) return "none";
  const std::string name = ProfileDescription(icc);
  return name.empty() ? "unnamed" : name;
}

}  // namespace

int RunInfo(const Args& args) {
  // "--" ends the options, so that a file named "-x.png" can be given.
  const Args files(args.begin() + (!args.empty() && args[0] == "--"), args.end());
  // A "--" alone leaves no file and is refused here as well.
  if (files.size() != 1) return UsageError(kInfoUsage, "info takes exactly one FILE");
  // Equal sizes mean that no "--" was dropped, so "-x.png" is taken for an option, while "--
  // -x.png" passes. A lone "-" is a file name.
  if (files[0].size() > 1 && files[0][0] == '-' && files.size() == args.size())
    return UsageError(kInfoUsage, "unknown option " + files[0] +
                                      " (give -- before a file name "
                                      "that starts with \"-\")");
  // The header is enough: a huge picture is described without its pixels.
  ImageFileInfo info;
  const PictureHeader header = ProbeImageFile(files[0], &info);
  const std::string format(info.format);
  std::printf("width=%d\nheight=%d\nformat=%s\nalpha=%s\nexif_bytes=%zu\n", header.width,
              header.height, format.c_str(), header.alpha ? "yes" : "no", ExifBytes(info));
  // 0 stands for a missing orientation and is printed as "none".
  const int orientation = ExifOrientation(info.metadata.exif);
  // The temporary strings behind the c_str() calls live until the whole printf statement ends, so
  // the pointers stay valid while it prints.
  std::printf("icc=%s\norientation=%s\nxmp_bytes=%zu\niptc_bytes=%zu\n",
              IccName(info.metadata.icc).c_str(),
              orientation ? std::to_string(orientation).c_str() : "none", info.metadata.xmp.size(),
              info.metadata.iptc.size());
  std::printf("gps=%s\n", HasGps(info.metadata) ? "yes" : "no");
  if (info.format == "tiff")
    std::printf("tiff_compression=%s\n", TiffCompressionName(info.tiffCompression));
  if (info.format == "raw") std::printf("camera=%s\n", info.camera.c_str());
  return 0;
}

}  // namespace pictavo::cli
