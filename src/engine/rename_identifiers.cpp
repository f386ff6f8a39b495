// SPDX-License-Identifier: GPL-3.0-or-later
// Rename identifiers from the picture's EXIF and the run.
#include "engine/rename_identifiers.h"

#include <algorithm>
#include <cstdio>

#include "imaging/image_file.h"
#include "imaging/metadata.h"

namespace pictavo {

namespace {

std::string Digits(int value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

// EXIF's "YYYY:MM:DD HH:MM:SS"; false for anything else (a blank or
// zero date, as cameras without a clock write).
bool ParseExifDate(const std::string& text, std::tm& when) {
  int y, mo, d, h, mi, s;
  if (std::sscanf(text.c_str(), "%4d:%2d:%2d %2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6)
    return false;
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return false;
  when = std::tm{};
  when.tm_year = y - 1900;
  when.tm_mon = mo - 1;
  when.tm_mday = d;
  when.tm_hour = h;
  when.tm_min = mi;
  when.tm_sec = s;
  return true;
}

// A model name as part of a file name: no folder separators, no control
// characters, none of the characters the General page refuses in names.
std::string FitForFileName(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 ||
        std::string_view("/\\\"*:<>?|").find(c) != std::string_view::npos)
      c = '_';
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool UsesCameraFacts(std::string_view pattern) {
  return pattern.find("/T") != std::string_view::npos ||
         pattern.find("/M") != std::string_view::npos;
}

RenameFacts ReadCameraFacts(const std::string& path, const std::tm& fileDate) {
  RenameFacts facts;
  facts.taken = fileDate;
  try {
    ImageFileInfo info;
    ProbeImageFile(path, &info);
    ParseExifDate(ExifValue(info.metadata.exif, "Exif.Photo.DateTimeOriginal"), facts.taken);
    facts.camera = FitForFileName(ExifValue(info.metadata.exif, "Exif.Image.Model"));
  } catch (const std::exception&) {
    // Not a picture we read: the file's date stands, without a camera.
  }
  return facts;
}

std::string ExpandCameraIdentifiers(std::string_view pattern, const RenameFacts& facts) {
  std::string out;
  out.reserve(pattern.size());
  const std::tm& t = facts.taken;
  for (std::size_t i = 0; i < pattern.size();) {
    const std::string_view rest = pattern.substr(i);
    if (rest.size() >= 3 && rest[0] == '/' && rest[1] == 'T') {
      std::string value;
      switch (rest[2]) {
        case 'y':
          value = Digits(t.tm_year + 1900, 4);
          break;
        case 'm':
          value = Digits(t.tm_mon + 1, 2);
          break;
        case 'd':
          value = Digits(t.tm_mday, 2);
          break;
        case 'h':
          value = Digits(t.tm_hour, 2);
          break;
        case 'n':
          value = Digits(t.tm_min, 2);
          break;
        case 's':
          value = Digits(t.tm_sec, 2);
          break;
        default:
          break;
      }
      if (!value.empty()) {
        out += value;
        i += 3;
        continue;
      }
    }
    if (rest.size() >= 2 && rest[0] == '/' && rest[1] == 'c') {
      const bool width = rest.size() >= 3 && rest[2] >= '1' && rest[2] <= '9';
      out += Digits(facts.number, width ? rest[2] - '0' : 1);
      i += width ? 3 : 2;
      continue;
    }
    if (rest.size() >= 2 && rest[0] == '/' && rest[1] == 'M') {
      out += facts.camera;
      i += 2;
      continue;
    }
    out += pattern[i++];
  }
  return out;
}

}  // namespace pictavo
