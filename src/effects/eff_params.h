// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter bag: an ordered list of text name/value pairs with typed
// getters that take a default. Keys compare case-insensitively (ASCII) and
// keep the spelling they were first added with; the bag only grows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text_parse.h"

namespace pictavo {

struct TEffParam {
  std::string Name;
  std::string Value;
  bool operator==(const TEffParam&) const = default;
};

class TEffParams {
 public:
  int Count() const { return static_cast<int>(Items.size()); }
  TEffParam GetParam(int index) const { return Items.at(static_cast<std::size_t>(index)); }

  // The value of the last entry named `name`, or `def`.
  std::string GetStr(std::string_view name, std::string_view def) const;
  // A whole number (decimal, or hexadecimal after "$" or "0x"), else `def`.
  int GetInt(std::string_view name, int def) const;
  // True exactly when the text is "True" in any case; `def` when absent.
  bool GetBool(std::string_view name, bool def) const;
  // Whether an entry is named `name`.
  bool Has(std::string_view name) const;

  // Replaces the first entry named `name` (keeping its spelling) or appends.
  void SetStr(std::string_view name, std::string_view value);
  void SetInt(std::string_view name, int value);
  void SetBool(std::string_view name, bool value);
  // The general float text: whole numbers plain, fractions with ".".
  void SetFloat(std::string_view name, double value);

  bool operator==(const TEffParams&) const = default;

  std::vector<TEffParam> Items;
};

// At most 15 significant digits, "." as decimal separator whatever the
// locale; whole numbers plain (640), an exponent only below 1E-4 or from
// 1E15 on, spelled 1E20 or 1.5E-7.
std::string FloatToText(double value);

}  // namespace pictavo
