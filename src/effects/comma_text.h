// SPDX-License-Identifier: GPL-3.0-or-later
// The comma-text form that keeps a list of lines in one parameter value
// (the "Text" key of the text overlay and the editor's memo).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

// Joins the lines with ","; a line holding a character of code 32 or below,
// a double quote or a comma is quoted with its quotes doubled. One empty
// line gives "" (two quotes), no lines the empty string.
std::string LinesToCommaText(const std::vector<std::string>& lines);

// Splits a comma text into its items. Blanks and control characters around
// items are skipped, an unquoted item also ends at a blank, and a comma at
// the very end adds an empty item.
std::vector<std::string> CommaTextToLines(std::string_view text);

}  // namespace pictavo
