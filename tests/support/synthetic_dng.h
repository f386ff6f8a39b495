// SPDX-License-Identifier: GPL-3.0-or-later
// A small DNG writer for tests and benchmarks: a 16-bit RGGB mosaic with
// known values, a camera whose colour matrix is the identity to linear
// sRGB (so a developed value follows from the mosaic, the white balance and
// the sRGB curve alone), an optional orientation tag and an optional
// embedded JPEG preview (then the first IFD, the mosaic in its SubIFD, as
// cameras and converters write them).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pictavo::testing {

struct SyntheticDng {
  int width = 0, height = 0;
  std::vector<uint16_t> mosaic;  // width x height samples, rows from the top, RGGB
  int orientation = 0;           // the TIFF orientation tag; 0 leaves it out
  std::array<double, 3> asShotNeutral = {1, 1, 1};  // the camera's white balance, G = 1
  uint16_t blackLevel = 0;
  uint16_t whiteLevel = 4095;
  std::string make = "Pictavo";
  std::string model = "Synthetic RGGB";
  std::string previewJpeg;  // the bytes of a baseline JPEG; empty: none
  int previewWidth = 0, previewHeight = 0;

  // A mosaic of one colour: each site of the 2x2 RGGB pattern its value.
  void Fill(uint16_t red, uint16_t green, uint16_t blue) {
    mosaic.assign(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) Set(x, y, red, green, blue);
  }
  // The site at (x, y) takes the value of its colour.
  void Set(int x, int y, uint16_t red, uint16_t green, uint16_t blue) {
    const bool evenRow = y % 2 == 0, evenColumn = x % 2 == 0;
    mosaic[static_cast<std::size_t>(y) * width + x] =
        evenRow && evenColumn ? red : (!evenRow && !evenColumn ? blue : green);
  }

  std::string Bytes() const;
};

namespace synthetic_dng_detail {

// TIFF field types.
enum : uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSRational = 10 };

struct Entry {
  uint16_t tag, type;
  uint32_t count;
  std::string data;  // the values, little-endian
};

inline void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

inline Entry Shorts(uint16_t tag, std::initializer_list<uint32_t> values) {
  Entry e{tag, kShort, static_cast<uint32_t>(values.size()), {}};
  for (uint32_t v : values) Put16(e.data, v);
  return e;
}
inline Entry Long(uint16_t tag, uint32_t value) {
  Entry e{tag, kLong, 1, {}};
  Put32(e.data, value);
  return e;
}
inline Entry ByteValues(uint16_t tag, std::initializer_list<uint8_t> values) {
  Entry e{tag, kByte, static_cast<uint32_t>(values.size()), {}};
  for (uint8_t v : values) e.data += static_cast<char>(v);
  return e;
}
inline Entry Ascii(uint16_t tag, const std::string& text) {
  return Entry{tag, kAscii, static_cast<uint32_t>(text.size() + 1), text + '\0'};
}
// Rationals with a denominator of 10^6.
inline Entry Rationals(uint16_t tag, uint16_t type, const std::vector<double>& values) {
  Entry e{tag, type, static_cast<uint32_t>(values.size()), {}};
  for (double v : values) {
    Put32(e.data, static_cast<uint32_t>(static_cast<int32_t>(v * 1e6 + (v < 0 ? -0.5 : 0.5))));
    Put32(e.data, 1000000);
  }
  return e;
}

// Appends an IFD at the end of `file` (entries sorted by tag); values longer
// than four bytes follow it. Returns the IFD's offset.
inline uint32_t AppendIfd(std::string& file, std::vector<Entry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  if (file.size() % 2) file += '\0';
  const uint32_t at = static_cast<uint32_t>(file.size());
  uint32_t extra = at + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
  std::string table, values;
  Put16(table, static_cast<uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    Put16(table, e.tag);
    Put16(table, e.type);
    Put32(table, e.count);
    if (e.data.size() <= 4) {
      table += e.data + std::string(4 - e.data.size(), '\0');
    } else {
      Put32(table, extra + static_cast<uint32_t>(values.size()));
      values += e.data;
      if (values.size() % 2) values += '\0';
    }
  }
  Put32(table, 0);  // no next IFD
  file += table + values;
  return at;
}

// The XYZ to linear sRGB matrix (the inverse of dcraw's sRGB to XYZ), so
// that the camera's colours are linear sRGB.
inline std::vector<double> XyzToSrgb() {
  const double m[3][3] = {{0.412453, 0.357580, 0.180423},
                          {0.212671, 0.715160, 0.072169},
                          {0.019334, 0.119193, 0.950227}};
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  std::vector<double> inv(9);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inv[r * 3 + c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
  return inv;
}

}  // namespace synthetic_dng_detail

inline std::string SyntheticDng::Bytes() const {
  using namespace synthetic_dng_detail;
  std::string file = "II*";
  file += '\0';
  Put32(file, 0);  // the first IFD's offset, set below
  // The pixel data first, then the IFDs that point at them.
  const uint32_t mosaicAt = static_cast<uint32_t>(file.size());
  for (uint16_t v : mosaic) Put16(file, v);
  const uint32_t mosaicBytes = static_cast<uint32_t>(mosaic.size() * 2);
  uint32_t previewAt = 0;
  if (!previewJpeg.empty()) {
    previewAt = static_cast<uint32_t>(file.size());
    file += previewJpeg;
  }
  const std::vector<Entry> rawTags = {
      Long(254, 0),
      Long(256, static_cast<uint32_t>(width)),
      Long(257, static_cast<uint32_t>(height)),
      Shorts(258, {16}),
      Shorts(259, {1}),
      Shorts(262, {32803}),  // colour filter array
      Long(273, mosaicAt),
      Shorts(277, {1}),
      Long(278, static_cast<uint32_t>(height)),
      Long(279, mosaicBytes),
      Shorts(284, {1}),
      Shorts(33421, {2, 2}),
      ByteValues(33422, {0, 1, 1, 2}),  // R G / G B
      Shorts(50714, {blackLevel}),
      Shorts(50717, {whiteLevel}),
  };
  std::vector<Entry> mainTags = {
      Ascii(271, make),
      Ascii(272, model),
      ByteValues(50706, {1, 4, 0, 0}),
      ByteValues(50707, {1, 1, 0, 0}),
      Ascii(50708, make + " " + model),
      Rationals(50721, kSRational, XyzToSrgb()),
      Rationals(50728, kRational, {asShotNeutral[0], asShotNeutral[1], asShotNeutral[2]}),
      Shorts(50778, {21}),  // D65
  };
  if (orientation) mainTags.push_back(Shorts(274, {static_cast<uint32_t>(orientation)}));
  uint32_t first;
  if (previewJpeg.empty()) {
    mainTags.insert(mainTags.end(), rawTags.begin(), rawTags.end());
    first = AppendIfd(file, mainTags);
  } else {
    const uint32_t rawIfd = AppendIfd(file, rawTags);
    mainTags.push_back(Long(254, 1));  // a reduced picture
    mainTags.push_back(Long(256, static_cast<uint32_t>(previewWidth)));
    mainTags.push_back(Long(257, static_cast<uint32_t>(previewHeight)));
    mainTags.push_back(Shorts(258, {8, 8, 8}));
    mainTags.push_back(Shorts(259, {7}));  // JPEG
    mainTags.push_back(Shorts(262, {6}));  // YCbCr
    mainTags.push_back(Long(273, previewAt));
    mainTags.push_back(Shorts(277, {3}));
    mainTags.push_back(Long(278, static_cast<uint32_t>(previewHeight)));
    mainTags.push_back(Long(279, static_cast<uint32_t>(previewJpeg.size())));
    mainTags.push_back(Shorts(284, {1}));
    mainTags.push_back(Long(330, rawIfd));  // SubIFDs
    first = AppendIfd(file, mainTags);
  }
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<char>((first >> (8 * i)) & 0xFF);
  return file;
}

}  // namespace pictavo::testing
