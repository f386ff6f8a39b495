// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter bag.
#include "effects/eff_params.h"

#include <charconv>
#include <cmath>

namespace pictavo {

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";  // also -0
  char buf[64];
  // std::to_chars ignores the locale, so the separator is always "." and
  // files read the same on every machine. The general form keeps plain
  // decimals from 1E-4 up to below 1E15 and uses an exponent outside.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (ec != std::errc()) return "0";
  std::string text(buf, end);
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  // "1.5e-07" becomes "1.5E-7", "1e+20" becomes "1E20".
  std::string exponent = text.substr(e + 1);
  const bool negative = !exponent.empty() && exponent[0] == '-';
  const std::size_t digits = exponent.find_first_not_of("+-0");
  return text.substr(0, e) + "E" + (negative ? "-" : "") +
         (digits == std::string::npos ? "0" : exponent.substr(digits));
}

std::string TEffParams::GetStr(std::string_view name, std::string_view def) const {
  std::string_view result = def;
  for (const TEffParam& p : Items)
    if (SameTextAscii(p.Name, name)) result = p.Value;
  return std::string(result);
}

bool TEffParams::Has(std::string_view name) const {
  for (const TEffParam& p : Items)
    if (SameTextAscii(p.Name, name)) return true;
  return false;
}

int TEffParams::GetInt(std::string_view name, int def) const {
  int value;
  return TryParseInt(GetStr(name, ""), value) ? value : def;
}

bool TEffParams::GetBool(std::string_view name, bool def) const {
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

void TEffParams::SetFloat(std::string_view name, double value) { SetStr(name, FloatToText(value)); }

}  // namespace pictavo
