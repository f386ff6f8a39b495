// SPDX-License-Identifier: GPL-3.0-or-later
// The deletion date of a .trashinfo file: local time as YYYY-MM-DDThh:mm:ss.
// Checked by hand because <regex> trips GCC's maybe-uninitialized warning
// under the sanitizers' -Werror build.
#pragma once

#include <cctype>
#include <string_view>

namespace pictavo::testing {

inline bool LooksLikeTrashDate(std::string_view text) {
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
  if (text.size() != kShape.size()) return false;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

}  // namespace pictavo::testing
