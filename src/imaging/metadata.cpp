// SPDX-License-Identifier: GPL-3.0-or-later
// Metadata through exiv2: reading, writing into the formats it knows, and
// rewriting an EXIF block after processing. exiv2 reports by exceptions
// (and logs warnings, which are muted); every failure here drops the block
// concerned, never the picture.
#include "imaging/metadata.h"

#include <cstdint>
#include <exiv2/exiv2.hpp>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "imaging/image_file.h"

namespace pictavo {
namespace {

// exiv2's XMP toolkit must be set up once before threads use it.
void InitExiv2() {
  // Callers that arrive while the setup runs wait until it is finished, so no method that calls
  // this first can use the toolkit half ready.
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize();
  });
}

// A view of the string's own bytes, not a copy: the pointer holds only while the string lives
// unchanged.
const Exiv2::byte* Bytes(const std::string& s) {
  return reinterpret_cast<const Exiv2::byte*>(s.data());
}

// exiv2 0.28 hid the buffer's members behind accessors, returns the image's
// profile by reference, moves a new profile in and reads numbers as 64 bits;
// 0.27 (Debian 12) has only the older spellings. Both are kept here.
#if EXIV2_TEST_VERSION(0, 28, 0)
std::string Text(const Exiv2::DataBuf& buffer) {
  if (buffer.empty()) return {};
  return std::string(reinterpret_cast<const char*>(buffer.c_data()), buffer.size());
}
int64_t Number(const Exiv2::Exifdatum& datum) { return datum.toInt64(); }
void SetProfile(Exiv2::Image& image, Exiv2::DataBuf profile) {
  image.setIccProfile(std::move(profile), true);
}
#else
std::string Text(const Exiv2::DataBuf& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.pData_), buffer.size_);
}
int64_t Number(const Exiv2::Exifdatum& datum) { return datum.toLong(); }
void SetProfile(Exiv2::Image& image, Exiv2::DataBuf profile) { image.setIccProfile(profile, true); }
#endif
// A pointer in 0.27 and early 0.28, a reference since.
[[maybe_unused]] const Exiv2::DataBuf& Deref(const Exiv2::DataBuf* buffer) { return *buffer; }
// The return type of iccProfile() picks the overload, so the reader spells the call one way for
// each library version; the other overload then goes unused, hence maybe_unused.
[[maybe_unused]] const Exiv2::DataBuf& Deref(const Exiv2::DataBuf& buffer) { return buffer; }

// Tags of IFD0 that describe a TIFF file's own pixels or carry the other
// kinds of metadata: they belong to the file, not to the photo's EXIF.
constexpr const char* kFileTags[] = {
    "Exif.Image.NewSubfileType",
    "Exif.Image.SubfileType",
    "Exif.Image.ImageWidth",
    "Exif.Image.ImageLength",
    "Exif.Image.BitsPerSample",
    "Exif.Image.Compression",
    "Exif.Image.PhotometricInterpretation",
    "Exif.Image.FillOrder",
    "Exif.Image.StripOffsets",
    "Exif.Image.SamplesPerPixel",
    "Exif.Image.RowsPerStrip",
    "Exif.Image.StripByteCounts",
    "Exif.Image.PlanarConfiguration",
    "Exif.Image.Predictor",
    "Exif.Image.ColorMap",
    "Exif.Image.TileWidth",
    "Exif.Image.TileLength",
    "Exif.Image.TileOffsets",
    "Exif.Image.TileByteCounts",
    "Exif.Image.ExtraSamples",
    "Exif.Image.SampleFormat",
    "Exif.Image.JPEGTables",
    "Exif.Image.YCbCrSubSampling",
    "Exif.Image.SubIFDs",
    "Exif.Image.XMLPacket",
    "Exif.Image.IPTCNAA",
    "Exif.Image.ImageResources",
    "Exif.Image.InterColorProfile",
};

// A key can occur more than once and erasing makes iterators stale, so each tag is looked up
// afresh until none is found.
void EraseFileTags(Exiv2::ExifData& exif) {
  for (const char* key : kFileTags) {
    auto at = exif.findKey(Exiv2::ExifKey(key));
    while (at != exif.end()) {
      exif.erase(at);
      at = exif.findKey(Exiv2::ExifKey(key));
    }
  }
}

// Empty data gives an empty string, which stands for "no block" throughout these functions. The
// exiv2 encoder may throw, so callers keep this call inside a try.
std::string Encode(const Exiv2::ExifData& exif, Exiv2::ByteOrder order) {
  if (exif.empty()) return {};
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, order, exif);
  return std::string(blob.begin(), blob.end());
}

// The highest byte goes first whatever the machine's own order: 260 is appended as 00 00 01 04.
void AppendBigEndian32(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

// Reading the orientation and setting it share this: the value as a number.
int OrientationOf(const Exiv2::ExifData& exif) {
  // Returns 0 for a missing or valueless tag. EXIF orientations run from 1 to 8, so 0 cannot be
  // mistaken for one; the number itself is not checked against that range.
  const auto at = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
  if (at == exif.end() || at->count() == 0) return 0;
  return static_cast<int>(Number(*at));
}

}  // namespace

// Strips whatever precedes the TIFF header, so that a result that is not empty starts with its
// byte order mark, as the exiv2 decoder expects. Payloads in none of the three known forms give an
// empty string.
std::string TiffStructureOf(const std::string& payload) {
  using namespace std::string_view_literals;
  const std::string_view data(payload);
  auto isTiff = [](std::string_view d) {
    // The sv suffix keeps the zero byte inside the literal; as a plain C string "II*\0" would end
    // after three characters and never equal a four-byte piece. substr shortens itself on brief
    // input, so no length check is needed.
    return d.substr(0, 4) == "II*\0"sv || d.substr(0, 4) == "MM\0*"sv;
  };
  if (isTiff(data)) return payload;
  if (data.substr(0, 6) == "Exif\0\0"sv && isTiff(data.substr(6))) return payload.substr(6);
  // ISO base media files put the offset of the TIFF header first.
  if (data.size() >= 8) {
    // The offset counts from the end of these four bytes. With 00 00 00 06 followed by "Exif\0\0",
    // the TIFF header is at byte 4 + 6 = 10. The bytes pass through uint8_t because a signed char
    // of 0x80 or more would smear its sign over the higher bits.
    const uint32_t offset = (uint32_t{static_cast<uint8_t>(data[0])} << 24) |
                            (static_cast<uint8_t>(data[1]) << 16) |
                            (static_cast<uint8_t>(data[2]) << 8) | static_cast<uint8_t>(data[3]);
    // The bound is tested by subtracting from the size, not by adding to the offset: 0xFFFFFFFF +
    // 4 would wrap round to 3 in 32 bits. The size is at least 8 here, so the subtraction cannot
    // wrap either.
    if (offset <= data.size() - 4 && isTiff(data.substr(4 + offset)))
      return payload.substr(4 + offset);
  }
  return {};
}

// A block that parses but holds no tag counts as unreadable too.
bool ExifIsReadable(const std::string& exif) {
  if (exif.empty()) return false;
  InitExiv2();
  try {
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, Bytes(exif), static_cast<uint32_t>(exif.size()));
    return !data.empty();
  } catch (const std::exception&) {
    return false;
  }
}

// The result is 0 for an empty block, for one that does not parse and for one without the tag;
// callers cannot tell these apart.
int ExifOrientation(const std::string& exif) {
  if (exif.empty()) return 0;
  InitExiv2();
  try {
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, Bytes(exif), static_cast<uint32_t>(exif.size()));
    return OrientationOf(data);
  } catch (const std::exception&) {
    return 0;
  }
}

// Changes an orientation that is there but never adds one. When there is nothing to change, or
// exiv2 fails, the caller gets the same bytes back.
std::string ExifWithOrientation(const std::string& exif, int tag) {
  if (exif.empty()) return exif;
  InitExiv2();
  try {
    Exiv2::ExifData data;
    const Exiv2::ByteOrder order =
        Exiv2::ExifParser::decode(data, Bytes(exif), static_cast<uint32_t>(exif.size()));
    if (OrientationOf(data) == 0 || OrientationOf(data) == tag) return exif;
    // The cast chooses the stored type: exiv2 writes a uint16_t as a SHORT, the type EXIF
    // prescribes for this tag.
    data["Exif.Image.Orientation"] = static_cast<uint16_t>(tag);
    // Encoding in the order that decoding found keeps an "MM" block big-endian and an "II" block
    // little-endian.
    return Encode(data, order);
  } catch (const std::exception&) {
    return exif;
  }
}

// Reduces a raw file's EXIF to what describes the photo. A failure returns nothing rather than the
// input, since that would still hold the tags this function is there to remove.
std::string PhotoExifOfRaw(const std::string& exif) {
  if (exif.empty()) return exif;
  InitExiv2();
  try {
    Exiv2::ExifData data;
    const Exiv2::ByteOrder order =
        Exiv2::ExifParser::decode(data, Bytes(exif), static_cast<uint32_t>(exif.size()));
    // The first DNG tag; later tags of IFD0 steer a raw converter.
    constexpr uint16_t kFirstDevelopmentTag = 0xC612;
    for (auto at = data.begin(); at != data.end();) {
      const std::string group = at->groupName();
      // IFD0 is the group "Image" and is kept; further directories such as "Image2", and groups
      // such as "SubImage1" or "Thumbnail", describe other pictures in the raw file and go. Groups
      // such as "Photo" match none of these tests and stay.
      const bool subPicture = group.rfind("SubImage", 0) == 0 || group.rfind("SubThumb", 0) == 0 ||
                              group == "Thumbnail" ||
                              (group.rfind("Image", 0) == 0 && group != "Image");
      // Tag numbers are compared only within IFD0, because other groups number their tags
      // independently.
      const bool development = group == "Image" && at->tag() >= kFirstDevelopmentTag;
      // erase returns the element after the erased one, so the iterator advances by itself only
      // when nothing was erased.
      at = subPicture || development ? data.erase(at) : std::next(at);
    }
    EraseFileTags(data);
    if (OrientationOf(data) != 0) data["Exif.Image.Orientation"] = static_cast<uint16_t>(1);
    return Encode(data, order);
  } catch (const std::exception&) {
    return {};
  }
}

std::string UpdatedExif(const std::string& exif, PixelTransform applied, int width, int height) {
  if (exif.empty()) return exif;
  InitExiv2();
  try {
    Exiv2::ExifData data;
    const Exiv2::ByteOrder order =
        Exiv2::ExifParser::decode(data, Bytes(exif), static_cast<uint32_t>(exif.size()));
    // Without a tag there is nothing to compose with, and the block stays without one.
    if (const int tag = OrientationOf(data); tag != 0)
      data["Exif.Image.Orientation"] = static_cast<uint16_t>(ComposeOrientation(tag, applied));
    // This removes the size tags of IFD0 only; the pixel dimensions set next belong to the Photo
    // group and are not in the list.
    EraseFileTags(data);
    data["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(width);
    data["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(height);
    // The old thumbnail shows the old pixels; no thumbnail is better than
    // a wrong one.
    Exiv2::ExifThumb(data).erase();
    data["Exif.Image.Software"] = "Pictavo";
    return Encode(data, order);
  } catch (const std::exception&) {
    return exif;
  }
}

namespace {

// GPSTag in IFD0 is the pointer to the GPS directory, so it counts as GPS data along with the
// directory's entries. The overload for XMP below lets the AnyGps and EraseGps templates serve
// both kinds.
bool IsGpsKey(const Exiv2::Exifdatum& datum) {
  return datum.groupName() == "GPSInfo" || datum.key() == "Exif.Image.GPSTag";
}

// rfind from position 0 can match only at the start, so this is a prefix test: it covers
// Xmp.exif.GPSLatitude and its relatives without listing them.
bool IsGpsKey(const Exiv2::Xmpdatum& datum) {
  return datum.key().rfind("Xmp.exif.GPS", 0) == 0 || datum.key().rfind("Xmp.exifEX.GPS", 0) == 0;
}

// The block parsed, or nothing when it does not parse.
std::optional<std::pair<Exiv2::ExifData, Exiv2::ByteOrder>> ParsedExif(const std::string& exif) {
  InitExiv2();
  try {
    Exiv2::ExifData data;
    const Exiv2::ByteOrder order =
        Exiv2::ExifParser::decode(data, Bytes(exif), static_cast<uint32_t>(exif.size()));
    // The byte order travels with the data so that a caller who edits the tags can encode them as
    // they were.
    return std::pair{std::move(data), order};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<Exiv2::XmpData> ParsedXmp(const std::string& xmp) {
  InitExiv2();
  try {
    Exiv2::XmpData data;
    // The XMP decoder also reports failure by a nonzero result, so both that and an exception
    // become "nothing".
    if (Exiv2::XmpParser::decode(data, xmp) != 0) return std::nullopt;
    return data;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

template <class Data>
bool AnyGps(const Data& data) {
  for (const auto& datum : data)
    if (IsGpsKey(datum)) return true;
  return false;
}

// May leave the data empty; the callers then end up with an empty string for the block.
template <class Data>
void EraseGps(Data& data) {
  for (auto at = data.begin(); at != data.end();)
    at = IsGpsKey(*at) ? data.erase(at) : std::next(at);
}

}  // namespace

std::string ExifValue(const std::string& exif, std::string_view key) {
  if (exif.empty()) return {};
  const auto parsed = ParsedExif(exif);
  if (!parsed) return {};
  // ExifKey throws on a key it cannot parse, which the try inside ParsedExif does not cover.
  try {
    const auto at = parsed->first.findKey(Exiv2::ExifKey(std::string(key)));
    if (at == parsed->first.end()) return {};
    // Text fields are often padded to a fixed width: "ABC" followed by blanks and zero bytes
    // becomes "ABC". A value of nothing but padding comes out empty, the same as a missing tag.
    std::string value = at->toString();
    while (!value.empty() && (value.back() == ' ' || value.back() == '\0')) value.pop_back();
    return value;
  } catch (const std::exception&) {
    return {};
  }
}

bool HasGps(const PictureMetadata& metadata) {
  if (!metadata.exif.empty())
    if (const auto exif = ParsedExif(metadata.exif); exif && AnyGps(exif->first)) return true;
  if (!metadata.xmp.empty()) {
    const auto xmp = ParsedXmp(metadata.xmp);
    // A packet the parser refuses is searched as text.
    if (xmp ? AnyGps(*xmp) : metadata.xmp.find("GPS") != std::string::npos) return true;
  }
  return false;
}

// Blocks in which no GPS key is found stay byte for byte as they were; only those with one are
// encoded anew. The ICC and IPTC blocks are copied without being looked at.
PictureMetadata WithoutGps(const PictureMetadata& metadata) {
  PictureMetadata result = metadata;
  if (!result.exif.empty()) {
    auto exif = ParsedExif(result.exif);
    if (!exif) {
      // What cannot be parsed cannot be shown to be free of a position, so the whole block goes;
      // the XMP packet below is treated alike.
      result.exif.clear();
    } else if (AnyGps(exif->first)) {
      EraseGps(exif->first);
      try {
        result.exif = Encode(exif->first, exif->second);
      } catch (const std::exception&) {
        result.exif.clear();
      }
    }
  }
  if (!result.xmp.empty()) {
    auto xmp = ParsedXmp(result.xmp);
    if (!xmp) {
      result.xmp.clear();
    } else if (AnyGps(*xmp)) {
      EraseGps(*xmp);
      std::string packet;
      try {
        // When only GPS properties were in the packet nothing is left to encode, and the result
        // has no packet instead of an empty shell.
        if (xmp->empty() || Exiv2::XmpParser::encode(packet, *xmp) != 0) packet.clear();
      } catch (const std::exception&) {
        packet.clear();
      }
      result.xmp = packet;
    }
  }
  return result;
}

// Keeps the two things that change how the pixels are displayed, the colour profile and the
// orientation. XMP and IPTC stay empty in the result.
PictureMetadata OnlyWhatShows(const PictureMetadata& metadata) {
  PictureMetadata result;
  result.icc = metadata.icc;
  if (metadata.exif.empty()) return result;
  const auto exif = ParsedExif(metadata.exif);
  if (!exif) return result;
  const int orientation = OrientationOf(exif->first);
  // 0 means no tag and 1 means upright; neither changes the display, so no EXIF block is made for
  // them.
  if (orientation <= 1) return result;
  // The block is built from nothing instead of pruned, so no other tag can slip through.
  Exiv2::ExifData kept;
  kept["Exif.Image.Orientation"] = static_cast<uint16_t>(orientation);
  try {
    result.exif = Encode(kept, exif->second);
  } catch (const std::exception&) {
  }
  return result;
}

// The inner tries let EXIF or IPTC fail alone. If the outer one catches, the blocks read up to
// then are still returned.
PictureMetadata ReadMetadataWithExiv2(const std::string& path) {
  PictureMetadata metadata;
  InitExiv2();
  try {
    auto image = Exiv2::ImageFactory::open(path);
    if (!image.get()) return metadata;
    image->readMetadata();
    try {
      // A copy, so erasing the file's tags does not touch the opened image.
      Exiv2::ExifData exif = image->exifData();
      EraseFileTags(exif);
      // Some formats have no byte order of their own, but the encoder needs one; little-endian is
      // used for them.
      const Exiv2::ByteOrder order =
          image->byteOrder() == Exiv2::invalidByteOrder ? Exiv2::littleEndian : image->byteOrder();
      metadata.exif = Encode(exif, order);
    } catch (const std::exception&) {
    }
    metadata.xmp = image->xmpPacket();
    try {
      if (!image->iptcData().empty()) {
        metadata.iptc = Text(Exiv2::IptcParser::encode(image->iptcData()));
      }
    } catch (const std::exception&) {
    }
    if (image->iccProfileDefined()) metadata.icc = Text(Deref(image->iccProfile()));
  } catch (const std::exception&) {
  }
  return metadata;
}

// Returns the kinds that were both asked for and present but left out of the write; 0 means that
// none was left out. Kinds that the metadata does not hold are never reported.
unsigned WriteMetadataWithExiv2(const std::string& path, const PictureMetadata& metadata,
                                unsigned kinds) {
  InitExiv2();
  unsigned present = 0;
  if (!metadata.exif.empty()) present |= kMetadataExif;
  if (!metadata.xmp.empty()) present |= kMetadataXmp;
  if (!metadata.iptc.empty()) present |= kMetadataIptc;
  if (!metadata.icc.empty()) present |= kMetadataIcc;
  // Each try leaves one more kind out: a part that exiv2 or the format
  // refuses costs only itself. exiv2 builds the new file in memory and
  // replaces the old one only when complete.
  static constexpr unsigned kDropOrder[] = {0, kMetadataXmp, kMetadataIptc, kMetadataExif,
                                            kMetadataIcc};
  unsigned dropped = 0;
  for (const unsigned drop : kDropOrder) {
    // The drops add up: the tries leave out nothing, then XMP, then XMP and IPTC, then EXIF as
    // well, and at last all four.
    dropped |= drop;
    const unsigned use = kinds & ~dropped;
    try {
      // The file is opened anew for each try, so changes made in memory before an exception do not
      // leak into the next one.
      auto image = Exiv2::ImageFactory::open(path);
      if (!image.get()) return kinds & present;
      image->readMetadata();
      if ((use & kMetadataExif) && !metadata.exif.empty()) {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, Bytes(metadata.exif),
                                  static_cast<uint32_t>(metadata.exif.size()));
        EraseFileTags(exif);
        // Tags are merged one by one: those in the file but not in the block survive, and equal
        // keys are overwritten. That is why the file tags were erased first, or the block's strip
        // offsets and sizes would replace the file's own.
        for (const Exiv2::Exifdatum& datum : exif) image->exifData()[datum.key()] = datum.value();
      }
      if ((use & kMetadataXmp) && !metadata.xmp.empty()) {
        image->setXmpPacket(metadata.xmp);
        // Tells exiv2 to write the packet just set instead of building one from its parsed XMP
        // properties.
        image->writeXmpFromPacket(true);
      }
      if ((use & kMetadataIptc) && !metadata.iptc.empty()) {
        Exiv2::IptcData iptc;
        if (Exiv2::IptcParser::decode(iptc, Bytes(metadata.iptc),
                                      static_cast<uint32_t>(metadata.iptc.size())) == 0)
          image->setIptcData(iptc);
      }
      if ((use & kMetadataIcc) && !metadata.icc.empty()) {
        SetProfile(*image, Exiv2::DataBuf(Bytes(metadata.icc), metadata.icc.size()));
      }
      image->writeMetadata();
      // If EXIF and XMP are wanted and present and the first try throws, the second drops XMP;
      // when it succeeds, this returns kMetadataXmp.
      return kinds & present & dropped;
    } catch (const std::exception&) {
    }
  }
  // Reached only when all five tries threw.
  return kinds & present;
}

// Builds the segments in the order EXIF, XMP, ICC, IPTC. Only a profile is split over several
// segments; any other block too large for one is left out without notice.
std::vector<JpegMarker> JpegMetadataMarkers(const PictureMetadata& metadata, bool withExif) {
  // A segment holds at most 65533 bytes after its length.
  constexpr std::size_t kMaxSegment = 65533;
  std::vector<JpegMarker> markers;
  // The six bytes are the "Exif\0\0" header, so the largest block that fits has 65527 bytes.
  if (withExif && !metadata.exif.empty() && metadata.exif.size() + 6 <= kMaxSegment)
    markers.push_back({0xE1, std::string("Exif\0\0", 6) + metadata.exif});
  // The explicit length of 29 takes in the closing zero byte, which is part of the header; without
  // it the string would end before that byte.
  static const std::string kXmpHeader("http://ns.adobe.com/xap/1.0/\0", 29);
  if (!metadata.xmp.empty() && metadata.xmp.size() + kXmpHeader.size() <= kMaxSegment)
    markers.push_back({0xE1, kXmpHeader + metadata.xmp});
  if (!metadata.icc.empty()) {
    // "ICC_PROFILE\0", the chunk's number from 1 and the count, then a part.
    static const std::string kIccHeader("ICC_PROFILE\0", 12);
    // Each part gives up 14 bytes: 12 for the header, one for its number and one for the count.
    // That leaves 65519.
    constexpr std::size_t kPart = kMaxSegment - 14;
    // Rounds up: a profile of 100000 bytes gives 165518 / 65519 = 2 parts, of 65519 and 34481
    // bytes, while one of exactly 65519 gives 1.
    const std::size_t count = (metadata.icc.size() + kPart - 1) / kPart;
    // Number and count are single bytes. A profile that needs more than 255 parts is left out
    // whole, since a partial one could not be put together again.
    if (count <= 255)
      for (std::size_t i = 0; i < count; ++i)
        markers.push_back({0xE2, kIccHeader + static_cast<char>(i + 1) + static_cast<char>(count) +
                                     metadata.icc.substr(i * kPart, kPart)});
  }
  if (!metadata.iptc.empty()) {
    // A Photoshop resource block 0x0404 with an empty name.
    std::string app13(
        "Photoshop 3.0\0"
        "8BIM\x04\x04\0\0",
        22);
    AppendBigEndian32(app13, static_cast<uint32_t>(metadata.iptc.size()));
    app13 += metadata.iptc;
    // Resource data are padded to an even length, but the size written before them does not count
    // the pad: 5 bytes of IPTC are announced as 5 and take up 6.
    if (metadata.iptc.size() % 2) app13 += '\0';
    // Checked after the block is built, so the header, the size field and the pad all count
    // towards the limit.
    if (app13.size() <= kMaxSegment) markers.push_back({0xED, app13});
  }
  return markers;
}

}  // namespace pictavo
