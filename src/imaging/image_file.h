// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing picture files: the reader is chosen by the content's
// signature, else by extension, the writer by extension, both from the codec
// table (imaging/codecs.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/colors.h"
#include "imaging/image.h"
#include "imaging/metadata.h"

namespace pictavo {

enum class TiffCompression { None, Jpeg, Lzw, CcittHuffman, PackBits };

// A JPEG marker segment kept from the source (APPn, COM): its marker code
// (0xE0..0xEF, 0xFE) and its payload without the length bytes.
struct JpegMarker {
  int code = 0;
  std::string data;
  // An APP1 segment holding an EXIF block ("Exif\0\0" then a TIFF header).
  bool IsExif() const;
  // A segment of the metadata we carry: EXIF, XMP, ICC profile, IPTC.
  bool IsMetadata() const;
};

// What a reader learned about the file besides its pixels; the writer
// takes it back to carry metadata over.
struct ImageFileInfo {
  std::string_view format;          // the name of the codec that read the file; empty: none
  std::vector<JpegMarker> markers;  // JPEG sources
  TiffCompression tiffCompression = TiffCompression::None;  // TIFF sources
  // EXIF, XMP, IPTC and the ICC profile, of every format that holds them.
  // For a JPEG source the EXIF is the block as stored.
  PictureMetadata metadata;
  std::string camera;  // camera RAW sources: maker and model as LibRaw names them
  // What the reader found damaged and worked around ("" when nothing): the
  // picture holds what could be read, the rest filled in.
  std::string damage;
  bool HasExif() const;
};

// The writer's parameters, with the writer's defaults.
struct WriterParams {
  int bitsPerSample = 8;    // with 1 sample: a palette of 2^bits colours
  int samplesPerPixel = 3;  // 3 x 8 bits is true colour
  // JPEG
  int jpegQuality = 80;
  bool jpegProgressive = false;
  bool jpegOptimizeHuffman = false;
  int jpegSmoothing = 0;
  bool jpegWriteExif = true;
  // TIFF
  TiffCompression tiffCompression = TiffCompression::None;
  int tiffJpegQuality = 80;
  // GIF
  bool gifInterlaced = false;
  // BMP and PCX: 0 none, 1 run-length
  int bmpCompression = 0;
  int pcxCompression = 0;
  // PNG
  int pngCompression = 7;
  int pngFilter = 0;  // 0 none, 1 Sub, 2 Paeth
  bool pngInterlaced = false;
  ColorRef pngBackground = 0xFFFFFF;
  // WebP
  int webpQuality = 80;  // 1 to 100
  bool webpLossless = false;
  // AVIF
  int avifQuality = 60;  // 0 to 100
  int avifSpeed = 6;     // 0 slowest and smallest to 9
  // JPEG XL
  float jxlDistance = 1.0f;  // 0 lossless; 1 visually lossless; up to 25
  int jxlEffort = 7;         // 1 fastest to 9
  // JPEG, lossy WebP and AVIF: the largest file in KB (1024 bytes); the
  // quality above is the highest tried. 0: no limit.
  int targetKB = 0;
};

// What a picture file's header says: the size and whether reading it gives
// an alpha plane.
struct PictureHeader {
  int width = 0;
  int height = 0;
  bool alpha = false;
};

// Reads a picture (the first page or frame), its pixels as stored: an EXIF
// orientation does not turn them. A file whose first bytes announce a
// format is read by that format's reader whatever its extension; any other
// file by the reader its extension names. Throws pictavo::Error: "Unknown
// Image File!" when no reader recognises the file, else the reader's message
// (a damaged file, or more than kMaxPixels pixels).
Image LoadImageFile(const std::string& path, ImageFileInfo* info = nullptr);

// What LoadImageFile would give (size, alpha, `info`) without decoding the
// pixels: the reader is chosen in the same way and refuses what it refuses
// before decoding, so a huge picture costs no memory. Damage in the pixel
// data goes unnoticed. Formats whose alpha depends on the pixels (GIF, BMP)
// walk their data without keeping it; a codec without a probe decodes.
PictureHeader ProbeImageFile(const std::string& path, ImageFileInfo* info = nullptr);

// Reads a picture as LoadImageFile does, but where its format can decode a
// reduced picture (JPEG: by 1/8 to 7/8 in its DCT) at the smallest such
// size that is still at least minWidth x minHeight; the caller scales it the
// rest of the way. Other formats give the whole picture.
Image LoadReducedImageFile(const std::string& path, int minWidth, int minHeight,
                           ImageFileInfo* info = nullptr);

// Fills `info.metadata` from the file at `path`, read by the codec that
// `info.format` names, for a reader that only filled the rest of `info`
// (LoadImageFile does this itself). A JPEG's EXIF stays the block as
// stored, so that a picture written with it unchanged carries it byte for
// byte; an EXIF block that does not parse is dropped.
void ReadFileMetadata(const std::string& path, ImageFileInfo& info);

// Throws the error SaveImageFile gives for `path` when its extension names
// no format we write (a camera RAW, HEIC): so that a picture is not read
// for nothing.
void CheckWritableExtension(const std::string& path);

// Bytes a pixel that writing a picture to `path` (its extension names the
// format) with `params` holds at its peak, our picture and its result
// included: for a WriterFootprint set before the source is read.
unsigned WriteMemoryFactor(const std::string& path, const WriterParams& params);

// Writes a picture in the format that the extension of `path` names, through
// a temporary file renamed over `path` only when complete. `source` carries
// the metadata of the file the picture was read from (may be null): what
// the format can hold is written (EXIF into a JPEG only with
// `params.jpegWriteExif`); for a format that holds no profile, pixels under
// a profile other than sRGB are converted to sRGB first. With
// `params.targetKB` the quality is searched (SearchQuality) and the file of
// the highest quality within the size is written. Returns what the user
// should know although the picture was written (a colour profile that could
// not be applied, or lcms2 refused and the file goes without; a colour
// profile or XMP packet the written file went without; a file larger than
// its limit even at quality 1), one sentence each.
std::vector<std::string> SaveImageFile(const std::string& path, const Image& image,
                                       const WriterParams& params = {},
                                       const ImageFileInfo* source = nullptr);

// For tests: `hook` (nullptr: none) is handed each temporary file that
// SaveImageFile has written, before the file is read back and put in place,
// so that a fault of the encoder can be staged.
void SetWrittenFileHookForTests(void (*hook)(const std::string& temp));

}  // namespace pictavo
