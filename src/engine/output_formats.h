// SPDX-License-Identifier: GPL-3.0-or-later
// The output formats a processor can write, and the writer parameters each
// format's settings bag gives. The rows come from the codec table.
#pragma once

#include <array>
#include <cstddef>

#include "imaging/codecs.h"

namespace pictavo {

struct TOutFormat {
  int Id;               // the SaveFormat value that selects the row
  const char* Ext;      // output extension with its dot; "" keeps the source's
  const char* Caption;  // the row's text in the editor's format list
};

namespace output_formats_detail {

constexpr std::size_t CountOutFormats() {
  std::size_t count = 1;  // row 0 keeps the source's format
  for (const Codec& codec : kCodecs) count += codec.saveFormat != 0;
  return count;
}

// Row 0, then each codec that has an output format at its own row.
constexpr std::array<TOutFormat, CountOutFormats()> MakeOutFormats() {
  std::array<TOutFormat, CountOutFormats()> rows{};
  rows[0] = {0, "", "Use Original Format"};
  for (const Codec& codec : kCodecs)
    if (codec.saveFormat != 0)
      rows[codec.saveFormat] = {codec.saveFormat, codec.extensions[0].ext, codec.caption};
  return rows;
}

constexpr bool RowsAreNumberedInOrder(const auto& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Id != static_cast<int>(i) || rows[i].Ext == nullptr) return false;
  return true;
}

}  // namespace output_formats_detail

inline constexpr auto OutFormats = output_formats_detail::MakeOutFormats();
static_assert(output_formats_detail::RowsAreNumberedInOrder(OutFormats),
              "every SaveFormat from 0 on names exactly one codec");

// Whether `saveFormat` names a row of OutFormats.
constexpr bool IsValidSaveFormat(int saveFormat) {
  return saveFormat >= 0 && saveFormat < static_cast<int>(OutFormats.size());
}

}  // namespace pictavo
