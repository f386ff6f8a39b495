// The parameter bag.
#include "engine/eff_params.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace pictavo {

namespace {

// The bag keeps every parameter as text: the setters format numbers and flags and end in SetStr,
// while the typed getters fetch the text through GetStr and interpret it at each call. Names
// compare without regard to ASCII case, other bytes exactly. FloatToText writes whole numbers
// without a decimal point, so a value stored by SetFloat can also be read by GetInt when it fits
// an int.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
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
  // A sign or a prefix with no digit after it is no number.
  if (i >= text.size()) return false;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = LowerAscii(text[i]);
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return false;
    magnitude = magnitude * base + digit;
    // Checked after each digit, so the next multiplication starts from at most 32 bits and cannot
    // overflow the 64-bit magnitude, however long the text.
    if (magnitude > int64_t{0xFFFFFFFF}) return false;
  }
  // Hexadecimal texts may name the full 32 bits (colours such as $80000005).
  int64_t result = negative ? -magnitude : magnitude;
  // "$FFFFFFFF" is 4294967295 here and becomes -1; the same number in decimal is refused below.
  if (base == 16 && result > std::numeric_limits<int32_t>::max()) result -= int64_t{1} << 32;
  if (result < std::numeric_limits<int32_t>::min() || result > std::numeric_limits<int32_t>::max())
    return false;
  value = static_cast<int>(result);
  return true;
}

std::string FloatToText(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    // Negative zero prints as "-0" and is stored as plain "0".
    return std::string(buf[0] == '-' && buf[1] == '0' && buf[2] == 0 ? "0" : buf);
  }
  char buf[64];
  // std::to_chars ignores the locale, so the separator is always ".".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

std::string TEffParams::GetStr(std::string_view name, std::string_view def) const {
  std::string_view result = def;
  // The scan does not stop at a match, so the last entry of that name wins.
  for (const TEffParam& p : Items)
    if (SameTextAscii(p.Name, name)) result = p.Value;
  return std::string(result);
}

int TEffParams::GetInt(std::string_view name, int def) const {
  int value;
  // `value` is read only after a successful parse, which is what sets it.
  return TryParseInt(GetStr(name, ""), value) ? value : def;
}

bool TEffParams::GetBool(std::string_view name, bool def) const {
  // Only "True" in any case counts as true: a stored "1" gives false even when `def` is true.
  return SameTextAscii(GetStr(name, def ? "True" : "False"), "True");
}

void TEffParams::SetStr(std::string_view name, std::string_view value) {
  for (TEffParam& p : Items) {
    if (SameTextAscii(p.Name, name)) {
      p.Value = value;
      return;
    }
  }
  Items.push_back({std::string(name), std::string(value)});
}

void TEffParams::SetInt(std::string_view name, int value) { SetStr(name, std::to_string(value)); }

void TEffParams::SetBool(std::string_view name, bool value) {
  SetStr(name, value ? "True" : "False");
}

void TEffParams::SetFloat(std::string_view name, double value) {
  SetStr(name, FloatToText(value));
}

}  // namespace pictavo
