// SPDX-License-Identifier: GPL-3.0-or-later
// Case-insensitive names and whole-number texts.
#include "platform/text_parse.h"

#include <cstdint>
#include <limits>

namespace pictavo {

namespace {

// Works on the byte alone, whatever the locale, so the bytes of UTF-8 letters outside ASCII pass
// unchanged.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

bool TryParseInt(std::string_view text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // No digits at all: an empty or blank text, a lone sign, or a bare "$" or "0x".
  if (i >= text.size()) return false;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = FoldAscii(text[i]);
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return false;
    magnitude = magnitude * base + digit;
    // Checked after each digit, so the next multiplication starts from at most 32 bits and cannot
    // overflow, however long the text.
    if (magnitude > int64_t{0xFFFFFFFF}) return false;
  }
  // The sign is applied before the 32-bit wrap: "$80000005" becomes 2147483653 - 4294967296 =
  // -2147483643, but "-$80000005" is already negative, is not wrapped and fails the range check.
  int64_t result = negative ? -magnitude : magnitude;
  // Hexadecimal texts may name the full 32 bits (colours such as $80000005).
  if (base == 16 && result > std::numeric_limits<int32_t>::max()) result -= int64_t{1} << 32;
  if (result < std::numeric_limits<int32_t>::min() || result > std::numeric_limits<int32_t>::max())
    return false;
  // Set only on success: a refused text leaves the caller's value as it was.
  value = static_cast<int>(result);
  return true;
}

}  // namespace pictavo
