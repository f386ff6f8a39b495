// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing picture files: choosing the codec.
#include "imaging/image_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "imaging/codecs.h"
#include "imaging/color_profile.h"
#include "imaging/metadata.h"
#include "imaging/picture_size.h"
#include "imaging/quality_search.h"
#include "platform/atomic_write.h"
#include "platform/error.h"
#include "platform/memory_budget.h"
#include "platform/read_file.h"

namespace pictavo {
namespace {

constexpr const char* kUnknownImageFile = "Unknown Image File!";

void (*writtenFileHook)(const std::string& temp) = nullptr;

std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

// "use .jpg, .png, .tif, .gif, .bmp or .pcx": the first extension of every
// format we write.
std::string WritableExtensions() {
  std::string list;
  std::size_t left = 0;
  for (const Codec& codec : kCodecs) left += codec.write != nullptr;
  for (const Codec& codec : kCodecs) {
    if (!codec.write) continue;
    list += codec.extensions[0].ext;
    if (--left > 1)
      list += ", ";
    else if (left == 1)
      list += " or ";
  }
  return list;
}

// The metadata of a file the codec has read (defined below).
void ReadMetadata(const Codec& codec, const std::string& path, ImageFileInfo& info);

// The content decides when it carries a signature, so a picture under the
// wrong extension is still read; otherwise the extension names the reader.
// A file that no reader recognises fails with "Unknown Image File!", a
// recognised one that is damaged with its reader's message. `read` is
// handed the codec and the info to fill.
template <class Read>
auto ReadWithCodec(const std::string& path, ImageFileInfo* info, Read read) {
  // A file that cannot be opened at all is no unknown picture: the user
  // needs the system's reason. A pipe or device is refused before any
  // reader opens it, which would wait for ever.
  CheckOpensAsFile(path);
  const Codec* byContent = CodecForContent(path);
  const Codec* codec =
      byContent ? byContent : CodecForExtension(LowerExtension(path), ExtensionUse::Read);
  ImageFileInfo local;
  ImageFileInfo& out = info ? *info : local;
  out = ImageFileInfo{};
  try {
    if (!codec) throw Error(kUnknownImageFile);
    const ReaderFootprint footprint(codec->memoryFactor);
    auto result = read(*codec, out);
    out.format = codec->name;
    ReadMetadata(*codec, path, out);
    return result;
  } catch (const Error&) {
    out = ImageFileInfo{};
    if (!byContent) throw Error(kUnknownImageFile);
    throw;
  } catch (const std::bad_alloc&) {
    out = ImageFileInfo{};
    throw Error("Not enough memory to read " + path);
  }
}

}  // namespace

bool JpegMarker::IsExif() const {
  return code == 0xE1 && data.compare(0, 6, std::string("Exif\0\0", 6)) == 0;
}

bool JpegMarker::IsMetadata() const {
  static const std::string kXmp("http://ns.adobe.com/xap/1.0/\0", 29);
  return IsExif() || (code == 0xE1 && data.compare(0, kXmp.size(), kXmp) == 0) ||
         (code == 0xE2 && data.compare(0, 12, std::string("ICC_PROFILE\0", 12)) == 0) ||
         (code == 0xED && data.compare(0, 14, std::string("Photoshop 3.0\0", 14)) == 0);
}

bool ImageFileInfo::HasExif() const {
  if (!metadata.exif.empty()) return true;
  for (const JpegMarker& m : markers)
    if (m.IsExif()) return true;
  return false;
}

namespace {

// By the codec's metadata path.
void ReadMetadata(const Codec& codec, const std::string& path, ImageFileInfo& info) {
  if (codec.metadataPath == MetadataPath::Exiv2) {
    info.metadata = ReadMetadataWithExiv2(path);
  } else if (codec.metadataPath == MetadataPath::JpegMarkers) {
    info.metadata = ReadMetadataWithExiv2(path);
    info.metadata.exif.clear();
    for (const JpegMarker& m : info.markers)
      if (m.IsExif()) {
        info.metadata.exif = m.data.substr(6);
        break;
      }
  }
  if (!info.metadata.exif.empty() && !ExifIsReadable(info.metadata.exif))
    info.metadata.exif.clear();
}

}  // namespace

void ReadFileMetadata(const std::string& path, ImageFileInfo& info) {
  if (const Codec* codec = FindCodec(info.format)) ReadMetadata(*codec, path, info);
}

namespace {

// The error line of a colour profile or an XMP packet that the written file
// goes without.
std::string DroppedNote(unsigned kind, const std::string& why) {
  return std::string(kind == kMetadataIcc ? "Colour profile" : "XMP") + " dropped: " + why +
         " (the picture is written without it)";
}

// The kinds among the colour profile and XMP of `carried` that the file
// read back as `written` lost. An sRGB profile is what a file without one
// means, and some libraries store it as a name: never missed.
unsigned LostMetadata(const PictureMetadata& carried, const PictureMetadata& written) {
  unsigned lost = 0;
  if (!carried.icc.empty() && written.icc.empty() && !IsSrgbProfile(carried.icc))
    lost |= kMetadataIcc;
  if (!carried.xmp.empty() && written.xmp.empty()) lost |= kMetadataXmp;
  return lost;
}

// What of `source` goes into a file of `codec`: the kinds it holds, EXIF in
// a JPEG only when asked, and a profile only when it describes RGB pixels
// and lcms2 can read it; a profile refused is said in `notes`.
ImageFileInfo CarriedInfo(const Codec& codec, const ImageFileInfo& source,
                          const WriterParams& params, std::vector<std::string>& notes) {
  ImageFileInfo carried;
  carried.format = source.format;
  carried.tiffCompression = source.tiffCompression;
  PictureMetadata& m = carried.metadata;
  m = source.metadata;
  const bool jpeg = std::string_view(codec.name) == "jpeg";
  if (!(codec.metadataKinds & kMetadataExif) || (jpeg && !params.jpegWriteExif)) m.exif.clear();
  if (!(codec.metadataKinds & kMetadataXmp)) m.xmp.clear();
  if (!(codec.metadataKinds & kMetadataIptc)) m.iptc.clear();
  if (!(codec.metadataKinds & kMetadataIcc) || !IsRgbProfile(m.icc)) m.icc.clear();
  if (const std::string problem = m.icc.empty() ? "" : RgbProfileProblem(m.icc); !problem.empty()) {
    notes.push_back("Colour profile refused: " + problem + " (the picture is written without it)");
    m.icc.clear();
  }
  if (codec.metadataPath == MetadataPath::JpegMarkers) {
    carried.markers = JpegMetadataMarkers(m, true);
    // A packet larger than a JPEG segment (a profile larger than 255 of
    // them) has no marker: said, as the file goes without it.
    bool xmpKept = false, iccKept = false;
    for (const JpegMarker& marker : carried.markers) {
      xmpKept |= marker.code == 0xE1 && !marker.IsExif();
      iccKept |= marker.code == 0xE2;
    }
    if (!m.xmp.empty() && !xmpKept)
      notes.push_back(DroppedNote(kMetadataXmp, "its " + std::to_string(m.xmp.size()) +
                                                    " bytes do not fit in a JPEG segment"));
    if (!m.icc.empty() && !iccKept)
      notes.push_back(DroppedNote(kMetadataIcc, "its " + std::to_string(m.icc.size()) +
                                                    " bytes are more than a JPEG file holds"));
  }
  return carried;
}

// The quality that a largest file size lowers, for the writers that have
// one; nullptr for the others (lossless WebP's quality is its effort).
int WriterParams::*SearchedQuality(const Codec& codec, const WriterParams& params) {
  const std::string_view name = codec.name;
  if (name == "jpeg") return &WriterParams::jpegQuality;
  if (name == "webp" && !params.webpLossless) return &WriterParams::webpQuality;
  if (name == "avif") return &WriterParams::avifQuality;
  return nullptr;
}

// Replaces the content of the file at `path`.
void WriteWholeFile(const std::string& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw Error("Unable to write " + path + ": " + std::strerror(errno));
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  if (std::fclose(file) != 0 || !written)
    throw Error("Unable to write " + path + ": " + std::strerror(errno));
}

// A written file that our own reader cannot take up again is no picture to
// keep: its header must read back, with the picture's size. Returns the
// metadata kinds of `carried` it lost (LostMetadata).
unsigned CheckReadsBack(const std::string& written, const Image& image,
                        const PictureMetadata& carried) {
  std::string problem;
  ImageFileInfo info;
  try {
    const PictureHeader header = ProbeImageFile(written, &info);
    if (header.width != image.Width() || header.height != image.Height())
      problem = "it reads as " + std::to_string(header.width) + "x" +
                std::to_string(header.height) + " pixels";
  } catch (const Error& e) {
    problem = e.what();
  }
  if (!problem.empty())
    throw Error("The file " + written + " was written but does not read back (" + problem +
                "): it is not kept");
  return LostMetadata(carried, info.metadata);
}

}  // namespace

Image LoadImageFile(const std::string& path, ImageFileInfo* info) {
  return ReadWithCodec(
      path, info, [&](const Codec& codec, ImageFileInfo& out) { return codec.read(path, out); });
}

Image LoadReducedImageFile(const std::string& path, int minWidth, int minHeight,
                           ImageFileInfo* info) {
  return ReadWithCodec(path, info, [&](const Codec& codec, ImageFileInfo& out) {
    return codec.readReduced ? codec.readReduced(path, out, minWidth, minHeight)
                             : codec.read(path, out);
  });
}

PictureHeader ProbeImageFile(const std::string& path, ImageFileInfo* info) {
  return ReadWithCodec(path, info, [&](const Codec& codec, ImageFileInfo& out) {
    if (codec.probe) {
      const MemoryBudget::Uncounted uncounted;  // a probe allocates no picture
      return codec.probe(path, out);
    }
    const Image image = codec.read(path, out);
    return PictureHeader{image.Width(), image.Height(), image.HasAlpha()};
  });
}

namespace {

const Codec* WriterFor(const std::string& path) {
  const std::string ext = LowerExtension(path);
  const Codec* codec = CodecForExtension(ext, ExtensionUse::Write);
  if (!codec)
    throw Error("Cannot write pictures with the extension \"" + ext + "\": use " +
                WritableExtensions());
  return codec;
}

}  // namespace

void CheckWritableExtension(const std::string& path) { WriterFor(path); }

unsigned WriteMemoryFactor(const std::string& path, const WriterParams& params) {
  const Codec* codec = CodecForExtension(LowerExtension(path), ExtensionUse::Write);
  return codec && codec->writeMemoryFactor ? codec->writeMemoryFactor(params) : 0;
}

std::vector<std::string> SaveImageFile(const std::string& path, const Image& image,
                                       const WriterParams& params, const ImageFileInfo* source) {
  const Codec* codec = WriterFor(path);
  if (image.Empty()) throw Error("Cannot write an empty picture to " + path);
  std::vector<std::string> notes;
  try {
    // The file's budget holds what the encoder will, before it starts.
    if (codec->writeMemoryFactor)
      MemoryBudget::Need(static_cast<uint64_t>(image.Width()) *
                         static_cast<uint64_t>(image.Height()) * codec->writeMemoryFactor(params));
    const ImageFileInfo carried =
        source ? CarriedInfo(*codec, *source, params, notes) : ImageFileInfo{};
    // A format without a profile shows its pixels as sRGB: the colours of
    // a picture under another profile are converted, and only here.
    const Image* pixels = &image;
    Image converted;
    const std::string& icc = source ? source->metadata.icc : carried.metadata.icc;
    if (!(codec->metadataKinds & kMetadataIcc) && IsRgbProfile(icc) && !IsSrgbProfile(icc)) {
      converted = image;
      try {
        ConvertToSrgb(converted, icc);
        pixels = &converted;
      } catch (const Error& e) {
        notes.push_back(std::string("Colour profile refused: ") + e.what() +
                        " (the colours are written unconverted)");
      }
    }
    const PictureMetadata& m = carried.metadata;
    const bool anyMetadata = !m.exif.empty() || !m.xmp.empty() || !m.iptc.empty() || !m.icc.empty();
    // Writes the picture into `temp`, at the quality that keeps it within
    // the largest size when one is asked.
    // The colour profile and XMP that the written file went without.
    unsigned dropped = 0;
    auto writePicture = [&](const std::string& temp) {
      auto write = [&](const WriterParams& with) {
        codec->write(temp, *pixels, with, source ? &carried : nullptr);
        if (anyMetadata && codec->metadataPath == MetadataPath::Exiv2)
          dropped |=
              WriteMetadataWithExiv2(temp, m, codec->metadataKinds) & (kMetadataIcc | kMetadataXmp);
      };
      int WriterParams::*quality = params.targetKB > 0 ? SearchedQuality(*codec, params) : nullptr;
      if (!quality) return write(params);
      // The whole file counts, metadata included: each try is written out.
      WriterParams tried = params;
      const QualityChoice choice = SearchQuality(
          std::clamp(params.*quality, 1, 100), static_cast<std::size_t>(params.targetKB) * 1024,
          [&](int q) {
            tried.*quality = q;
            write(tried);
            const std::vector<uint8_t> bytes = ReadWholeFile(temp);
            return std::string(bytes.begin(), bytes.end());
          },
          TypicalSizeCurve(codec->name));
      if (tried.*quality != choice.quality) WriteWholeFile(temp, choice.file);
      if (!choice.fits)
        notes.push_back("Even quality 1 gives " +
                        std::to_string((choice.file.size() + 1023) / 1024) + " KB, more than the " +
                        std::to_string(params.targetKB) +
                        " KB asked (TargetKB): written at quality 1");
    };
    WriteFileAtomically(
        path,
        [&](const std::string& temp) {
          writePicture(temp);
          if (writtenFileHook) writtenFileHook(temp);
          if (codec->readBack) dropped |= CheckReadsBack(temp, *pixels, m);
        },
        AtLink::Replace);
    for (const unsigned kind : {kMetadataIcc, kMetadataXmp})
      if (dropped & kind) notes.push_back(DroppedNote(kind, "the writer refused it"));
  } catch (const std::bad_alloc&) {
    throw Error("Not enough memory to write " + path);
  }
  return notes;
}

void SetWrittenFileHookForTests(void (*hook)(const std::string& temp)) { writtenFileHook = hook; }

}  // namespace pictavo
