// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a freedesktop.org trash entry.
#include "platform/trash_info.h"

#include <cstdio>

namespace pictavo {

namespace {

// Builds and reads the text of a trash entry in memory, touching no file. TrashInfoText puts
// together what PercentEncodePath and TrashDate return, and ParseTrashInfo takes such a text apart
// line by line with Trimmed and PercentDecode. A path survives the round trip because the encoder
// escapes "%", spaces and line breaks, which the parser would otherwise decode, trim or split at.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::string PercentEncodePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    // Where char is signed, a byte above 127 is negative and c >> 4 would index outside kHex. As
    // unsigned, 0xC3 gives 12 and 3, so "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c) || c == '/') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%20" alone passes with 2 < 3, while a final "%2" is
    // copied unchanged.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      // Skips the two digits, so decoded output is not decoded again: "%2541" becomes "%41", not
      // "A".
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string TrashDate(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[80];  // room for any int, though years have four digits
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string TrashInfoText(std::string_view path, std::time_t when) {
  return "[Trash Info]\nPath=" + PercentEncodePath(path) + "\nDeletionDate=" + TrashDate(when) +
         "\n";
}

std::optional<TrashInfo> ParseTrashInfo(std::string_view text) {
  TrashInfo info;
  bool inGroup = false, hasPath = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // The last line may lack a line break; npos + 1 would wrap to 0, remove nothing and loop
    // forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.starts_with('[')) {
      inGroup = line == "[Trash Info]";
      continue;
    }
    // Splits at the first "=", so a value may contain more of them.
    const std::size_t eq = line.find('=');
    if (!inGroup || eq == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, eq));
    const std::string_view value = Trimmed(line.substr(eq + 1));
    if (key == "Path") {
      info.path = PercentDecode(value);
      hasPath = true;
    } else if (key == "DeletionDate") {
      info.deletionDate = std::string(value);
    }
  }
  // Only the path is required; without a date, deletionDate stays empty.
  if (!hasPath) return std::nullopt;
  return info;
}

}  // namespace pictavo
