// SPDX-License-Identifier: GPL-3.0-or-later
// The comma-text form of a list of lines.
#include "effects/comma_text.h"

namespace pictavo {

namespace {

// Codes 1..32: skipped around items. Code 0 ends the text, as the form was
// read from null-terminated strings.
inline bool IsSpace(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

}  // namespace

std::string LinesToCommaText(const std::vector<std::string>& lines) {
  if (lines.size() == 1 && lines[0].empty()) return "\"\"";
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& line = lines[i];
    bool quote = false;
    for (char c : line)
      if (static_cast<unsigned char>(c) <= 32 || c == '"' || c == ',') quote = true;
    if (!quote) {
      out += line;
      continue;
    }
    out += '"';
    for (char c : line) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

std::vector<std::string> CommaTextToLines(std::string_view text) {
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    text = text.substr(0, nul);
  std::vector<std::string> lines;
  std::size_t p = 0;
  const std::size_t n = text.size();
  while (p < n && IsSpace(text[p])) ++p;
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      // To the matching quote; a doubled quote stands for one. Without a
      // closing quote the item runs to the end.
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const std::size_t start = p;
      while (p<n&& static_cast<unsigned char>(text[p])> 32 && text[p] != ',') ++p;
      item.assign(text.substr(start, p - start));
    }
    lines.push_back(std::move(item));
    while (p < n && IsSpace(text[p])) ++p;
    if (p < n && text[p] == ',') {
      if (p + 1 == n) lines.emplace_back();  // a comma at the very end
      ++p;
      while (p < n && IsSpace(text[p])) ++p;
    }
  }
  return lines;
}

}  // namespace pictavo
