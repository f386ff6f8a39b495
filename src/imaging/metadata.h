// SPDX-License-Identifier: GPL-3.0-or-later
// The metadata a picture file carries besides its pixels (EXIF, XMP, IPTC,
// ICC profile), read and written through exiv2 for the formats it knows,
// and the EXIF updates after processing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "imaging/orientation.h"

namespace pictavo {

struct JpegMarker;

// The kinds of metadata, as bits: which a format can hold.
enum MetadataKind : unsigned {
  kMetadataExif = 1,
  kMetadataXmp = 2,
  kMetadataIptc = 4,
  kMetadataIcc = 8,
  kMetadataAll = 15,
};

struct PictureMetadata {
  std::string exif;  // a TIFF structure from its byte-order mark ("II*\0"), no "Exif\0\0"
  std::string xmp;   // the XMP packet
  std::string iptc;  // IPTC-IIM records
  std::string icc;   // an ICC profile
  bool operator==(const PictureMetadata&) const = default;
};

// What exiv2 finds in the file at `path`. Nothing is thrown: a block that
// cannot be parsed is left out.
PictureMetadata ReadMetadataWithExiv2(const std::string& path);

// Puts the `kinds` of `metadata` into the file at `path` (a format exiv2
// writes), keeping what the file holds otherwise. A block the format or
// exiv2 refuses (an XMP packet too large for it) is left out; returns the
// MetadataKind bits of the blocks left out.
unsigned WriteMetadataWithExiv2(const std::string& path, const PictureMetadata& metadata,
                                unsigned kinds);

// Whether an EXIF block parses; a block that does not is dropped.
bool ExifIsReadable(const std::string& exif);

// The orientation tag of an EXIF block; 0 when it has none.
int ExifOrientation(const std::string& exif);

// The block with its orientation tag set to `tag` (when it has one): for
// readers whose library already turned the pixels.
std::string ExifWithOrientation(const std::string& exif, int tag);

// The photo's EXIF out of a camera RAW file's block: without the pictures
// the file holds besides (the mosaic, previews) and the tags that steer a
// raw converter, the orientation 1 (the developed pixels come upright).
// Empty when the block cannot be read.
std::string PhotoExifOfRaw(const std::string& exif);

// The block as it is true of a processed picture: the orientation composed
// with the turn or mirror the pixels went through, the pixel dimensions
// `width` x `height`, no embedded thumbnail, the software "Pictavo"; dates
// and camera data kept. A block that cannot be rewritten is returned as it
// is.
std::string UpdatedExif(const std::string& exif, PixelTransform applied, int width, int height);

// The value of one tag of an EXIF block as text (exiv2's key, such as
// "Exif.Image.Model"), trimmed of trailing blanks and NULs; empty when the
// block lacks it or does not parse.
std::string ExifValue(const std::string& exif, std::string_view key);

// Whether the EXIF or the XMP holds a GPS position (any GPS tag).
bool HasGps(const PictureMetadata& metadata);

// The metadata without any GPS tag: the EXIF's GPS directory and the XMP's
// exif:GPS properties go. A block that does not parse goes whole, since it
// cannot be shown to hold none; blocks without GPS stay byte for byte.
PictureMetadata WithoutGps(const PictureMetadata& metadata);

// Only what the picture needs to show right: the colour profile, and an
// EXIF block holding the orientation alone when it is not upright (1).
PictureMetadata OnlyWhatShows(const PictureMetadata& metadata);

// A raw EXIF payload of the kind stored in files (with or without a header
// such as "Exif\0\0" or a 4-byte offset before the TIFF structure) brought
// to the form of PictureMetadata::exif; empty when it holds none.
std::string TiffStructureOf(const std::string& payload);

// The JPEG APPn segments that carry `metadata` (EXIF when `withExif`).
std::vector<JpegMarker> JpegMetadataMarkers(const PictureMetadata& metadata, bool withExif);

}  // namespace pictavo
