// SPDX-License-Identifier: GPL-3.0-or-later
// The picture formats: one row a format, after OpenImageIO's plugin table.
// Everything that lists formats reads this table: the choice of a reader by
// content and extension, the choice of a writer by extension, the
// processor's image extensions, the output format table and `pictavo-cli
// info`. Adding a format is adding a row (and its reader and writer).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "imaging/codec.h"
#include "imaging/image_file.h"
#include "imaging/metadata.h"
#include "imaging/raw_file.h"

namespace pictavo {

// What an extension is good for; each use includes those above it.
enum class ExtensionUse {
  Read,     // a file under it, whose content carries no signature, is read by the codec
  Write,    // SaveImageFile also writes the format under it
  Process,  // a processor also takes sources under it (TProcessor::IsImageExt); for a
            // format without a writer, only that
};

struct CodecExtension {
  const char* ext = nullptr;  // lower case, with its dot; nullptr ends the list
  ExtensionUse use = ExtensionUse::Read;
};

// The most extensions a format has (camera RAW's).
inline constexpr std::size_t kMaxCodecExtensions = 21;

// How many first bytes of a file the signature tests see.
inline constexpr std::size_t kSignatureBytes = 12;

// Who reads and writes a format's metadata.
enum class MetadataPath {
  None,         // the format holds none
  Exiv2,        // exiv2, around the codec: after reading, and into the written file
  JpegMarkers,  // read by exiv2 (EXIF as stored), written by the codec as APPn segments
  Codec,        // the codec's own library, in the reader and the writer
};

struct Codec {
  const char* name;  // lower case: ImageFileInfo::format and `pictavo-cli info`'s "format="
  // The first is the output format's extension.
  std::array<CodecExtension, kMaxCodecExtensions> extensions;
  // Whether the file's first bytes (up to kSignatureBytes) announce the format.
  bool (*signature)(const uint8_t* head, std::size_t size);
  Image (*read)(const std::string& path, ImageFileInfo& info);
  // nullptr for a format we only read.
  void (*write)(const std::string& path, const Image& image, const WriterParams& params,
                const ImageFileInfo* source);
  int saveFormat;             // its row of the output format table (SaveFormat); 0 for none
  const char* caption;        // the text of that row in the editor's format list
  const char* settings;       // the processor's bag of writer settings for the format
  unsigned metadataKinds;     // the MetadataKind bits the written format holds
  MetadataPath metadataPath;  // how they are read and written
  // Reads the header only (ProbeImageFile); nullptr: the whole file is read.
  PictureHeader (*probe)(const std::string& path, ImageFileInfo& info) = nullptr;
  // Decodes a reduced picture of at least the given size (LoadReducedImageFile);
  // nullptr: the format is only read whole.
  Image (*readReduced)(const std::string& path, ImageFileInfo& info, int minWidth,
                       int minHeight) = nullptr;
  // For a signature that other formats share: whether the file is of this
  // format after all (asks the library); nullptr: the signature decides.
  bool (*confirm)(const std::string& path) = nullptr;
  // Bytes a pixel that reading a picture and making one result of its size
  // hold at their peak: our picture and the result (8), and what the
  // decoder keeps beside them (its planes, its colour conversion). The
  // figures of the rows are peaks measured on photos of 11 and 20
  // megapixels with Debian 12's libraries, rounded up; a reader whose
  // library holds more for some files (alpha, float samples) says so
  // itself. Camera RAW counts its mosaic in its reader.
  unsigned memoryFactor = 8;
  // A written file is read back (its header, by our probe) before it
  // replaces anything: its library has written files it cannot read.
  bool readBack = false;
  // The same for writing a picture with these settings, our picture and the
  // result included; nullptr: the writer holds no more than those.
  unsigned (*writeMemoryFactor)(const WriterParams& params) = nullptr;
};

// What the encoders hold while they write (see Codec::writeMemoryFactor):
// peaks measured on photos of 3 to 11 megapixels, rounded up.
namespace codec_memory {

inline unsigned Webp(const WriterParams& p) { return p.webpLossless ? 36 : 11; }
// libaom through libheif: the slower speeds keep more candidates.
inline unsigned Avif(const WriterParams& p) { return p.avifSpeed >= 6 ? 30 : 48; }
// libjxl 0.7: about 50 up to effort 3, up to 95 at 4 to 7, 280 at 8 and 9.
inline unsigned Jxl(const WriterParams& p) {
  return p.jxlEffort <= 3 ? 58 : p.jxlEffort <= 7 ? 105 : 310;
}

}  // namespace codec_memory

namespace codec_signatures {

inline bool StartsWith(const uint8_t* head, std::size_t size, std::string_view magic) {
  return size >= magic.size() && std::memcmp(head, magic.data(), magic.size()) == 0;
}

inline bool Jpeg(const uint8_t* h, std::size_t n) { return StartsWith(h, n, "\xFF\xD8\xFF"); }
inline bool Png(const uint8_t* h, std::size_t n) { return StartsWith(h, n, "\x89PNG\r\n\x1A\n"); }
inline bool Tiff(const uint8_t* h, std::size_t n) {
  using namespace std::string_view_literals;
  return StartsWith(h, n, "II*\0"sv) || StartsWith(h, n, "MM\0*"sv) ||
         StartsWith(h, n, "II+\0"sv) || StartsWith(h, n, "MM\0+"sv);  // classic and BigTIFF
}
inline bool Gif(const uint8_t* h, std::size_t n) {
  return StartsWith(h, n, "GIF87a") || StartsWith(h, n, "GIF89a");
}
inline bool Bmp(const uint8_t* h, std::size_t n) { return StartsWith(h, n, "BM"); }
// PCX has no magic number: manufacturer 10, a known version, encoding 0 or 1
// and a plausible bit count.
inline bool Pcx(const uint8_t* h, std::size_t n) {
  return n >= 4 && h[0] == 0x0A && (h[1] <= 5 && h[1] != 1) && h[2] <= 1 &&
         (h[3] == 1 || h[3] == 2 || h[3] == 4 || h[3] == 8);
}
// RIFF container of the WebP form.
inline bool Webp(const uint8_t* h, std::size_t n) {
  return StartsWith(h, n, "RIFF") && n >= 12 && std::memcmp(h + 8, "WEBP", 4) == 0;
}
// An ISO base media file ("ftyp" box first) of one of `brands` as its main brand.
inline bool FtypBrand(const uint8_t* h, std::size_t n, std::initializer_list<const char*> brands) {
  if (n < 12 || std::memcmp(h + 4, "ftyp", 4) != 0) return false;
  for (const char* brand : brands)
    if (std::memcmp(h + 8, brand, 4) == 0) return true;
  return false;
}
inline bool Avif(const uint8_t* h, std::size_t n) { return FtypBrand(h, n, {"avif", "avis"}); }
inline bool Heif(const uint8_t* h, std::size_t n) {
  return FtypBrand(h, n, {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"});
}
inline bool Jxl(const uint8_t* h, std::size_t n) {
  using namespace std::string_view_literals;
  return StartsWith(h, n, "\xFF\x0A") ||                  // bare codestream
         StartsWith(h, n, "\0\0\0\x0CJXL \r\n\x87\n"sv);  // container
}
inline bool Jpeg2000(const uint8_t* h, std::size_t n) {
  using namespace std::string_view_literals;
  return StartsWith(h, n, "\0\0\0\x0CjP  \r\n\x87\n"sv) ||  // JP2 box
         StartsWith(h, n, "\xFF\x4F\xFF\x51");              // bare codestream
}

// The headers camera RAW files start with: TIFF's (DNG, CR2, NEF, ARW,
// PEF and most others), Olympus's and Panasonic's variants of it, Canon's
// CR3 box, Fuji, Minolta, Sigma and Phase One. LibRaw then decides.
inline bool RawHeader(const uint8_t* h, std::size_t n) {
  using namespace std::string_view_literals;
  return Tiff(h, n) || StartsWith(h, n, "IIRO") || StartsWith(h, n, "IIRS") ||
         StartsWith(h, n, "MMOR") || StartsWith(h, n, "IIU\0"sv) || FtypBrand(h, n, {"crx "}) ||
         StartsWith(h, n, "FUJIFILM") || StartsWith(h, n, "\0MRM"sv) || StartsWith(h, n, "FOVb") ||
         StartsWith(h, n, "IIII");
}

}  // namespace codec_signatures

inline constexpr std::array<Codec, 12> kCodecs = {{
    {"jpeg",
     {{{".jpg", ExtensionUse::Process},
       {".jpeg", ExtensionUse::Process},
       {".jpe", ExtensionUse::Write},
       {".jfif", ExtensionUse::Read}}},
     codec_signatures::Jpeg,
     ReadJpeg,
     WriteJpeg,
     1,
     "JPEG (*.jpg)",
     "JPEGSettings",
     kMetadataAll,
     MetadataPath::JpegMarkers,
     ProbeJpeg,
     ReadReducedJpeg},
    {"png",
     {{{".png", ExtensionUse::Process}}},
     codec_signatures::Png,
     ReadPng,
     WritePng,
     5,
     "PNG (*.png)",
     "PNGSettings",
     kMetadataAll,
     MetadataPath::Exiv2,
     ProbePng},
    // Read only. Before TIFF, whose header most RAW files share: for such a
    // file LibRaw decides.
    {"raw",
     {{{".dng", ExtensionUse::Process}, {".cr2", ExtensionUse::Process},
       {".cr3", ExtensionUse::Process}, {".nef", ExtensionUse::Process},
       {".nrw", ExtensionUse::Process}, {".arw", ExtensionUse::Process},
       {".srf", ExtensionUse::Process}, {".sr2", ExtensionUse::Process},
       {".raf", ExtensionUse::Process}, {".orf", ExtensionUse::Process},
       {".rw2", ExtensionUse::Process}, {".pef", ExtensionUse::Process},
       {".srw", ExtensionUse::Process}, {".x3f", ExtensionUse::Process},
       {".3fr", ExtensionUse::Process}, {".iiq", ExtensionUse::Process},
       {".rwl", ExtensionUse::Process}, {".mrw", ExtensionUse::Process},
       {".erf", ExtensionUse::Process}, {".kdc", ExtensionUse::Process},
       {".dcr", ExtensionUse::Process}}},
     codec_signatures::RawHeader,
     ReadRaw,
     nullptr,
     0,
     nullptr,
     nullptr,
     0,
     MetadataPath::Codec,
     ProbeRaw,
     ReadReducedRaw,
     IsRawFile},
    {"tiff",
     {{{".tif", ExtensionUse::Process}, {".tiff", ExtensionUse::Process}}},
     codec_signatures::Tiff,
     ReadTiff,
     WriteTiff,
     4,
     "TIFF (*.tif)",
     "TIFSettings",
     kMetadataAll,
     MetadataPath::Exiv2,
     ProbeTiff},
    {"gif",
     {{{".gif", ExtensionUse::Process}}},
     codec_signatures::Gif,
     ReadGif,
     WriteGif,
     2,
     "GIF (*.gif)",
     "GIFSettings",
     0,
     MetadataPath::None,
     ProbeGif},
    {"bmp",
     {{{".bmp", ExtensionUse::Process}, {".dib", ExtensionUse::Read}}},
     codec_signatures::Bmp,
     ReadBmp,
     WriteBmp,
     3,
     "BMP (*.bmp)",
     "BMPSettings",
     0,
     MetadataPath::None,
     ProbeBmp},
    {"pcx",
     {{{".pcx", ExtensionUse::Process}}},
     codec_signatures::Pcx,
     ReadPcx,
     WritePcx,
     6,
     "PCX (*.pcx)",
     "PCXSettings",
     0,
     MetadataPath::None,
     ProbePcx},
    {"jpeg2000",
     {{{".jp2", ExtensionUse::Read},
       {".j2k", ExtensionUse::Read},
       {".jpc", ExtensionUse::Read},
       {".j2c", ExtensionUse::Read}}},
     codec_signatures::Jpeg2000,
     ReadJpeg2000,
     nullptr,
     0,
     nullptr,
     "JP2KSettings",
     0,
     MetadataPath::Exiv2,
     ProbeJpeg2000},
    {"webp",
     {{{".webp", ExtensionUse::Process}}},
     codec_signatures::Webp,
     ReadWebp,
     WriteWebp,
     7,
     "WebP (*.webp)",
     "WebPSettings",
     kMetadataExif | kMetadataXmp | kMetadataIcc,
     MetadataPath::Codec,
     ProbeWebp,
     nullptr,
     nullptr,
     9,
     true,
     codec_memory::Webp},
    {"avif",
     {{{".avif", ExtensionUse::Process}}},
     codec_signatures::Avif,
     ReadAvif,
     WriteAvif,
     8,
     "AVIF (*.avif)",
     "AVIFSettings",
     kMetadataExif | kMetadataXmp | kMetadataIcc,
     MetadataPath::Codec,
     ProbeAvif,
     nullptr,
     nullptr,
     14,
     true,
     codec_memory::Avif},
    {"jxl",
     {{{".jxl", ExtensionUse::Process}}},
     codec_signatures::Jxl,
     ReadJxl,
     WriteJxl,
     9,
     "JPEG XL (*.jxl)",
     "JXLSettings",
     kMetadataExif | kMetadataXmp | kMetadataIcc,
     MetadataPath::Codec,
     ProbeJxl,
     nullptr,
     nullptr,
     10,
     true,
     codec_memory::Jxl},
    // Read only: written HEIC would need an encoder path we do not have.
    {"heif",
     {{{".heic", ExtensionUse::Process},
       {".heif", ExtensionUse::Process},
       {".hif", ExtensionUse::Read}}},
     codec_signatures::Heif,
     ReadHeif,
     nullptr,
     0,
     nullptr,
     nullptr,
     0,
     MetadataPath::Codec,
     ProbeHeif,
     nullptr,
     nullptr,
     10},
}};

// The codec named `name`; nullptr for none.
const Codec* FindCodec(std::string_view name);

// The codec whose extension `ext` (with its dot, any case) serves at least
// `use`; nullptr for none.
const Codec* CodecForExtension(std::string_view ext, ExtensionUse use);

// The codec whose signature the first bytes of the file at `path` carry;
// nullptr when none does or the file cannot be read.
const Codec* CodecForContent(const std::string& path);

}  // namespace pictavo
