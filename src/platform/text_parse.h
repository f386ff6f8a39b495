// SPDX-License-Identifier: GPL-3.0-or-later
// Case-insensitive names and whole-number texts, as stored settings use them.
#pragma once

#include <string_view>

namespace pictavo {

// Equal under ASCII letter folding; other bytes compare exactly.
bool SameTextAscii(std::string_view a, std::string_view b);

// A whole number: optional leading blanks, an optional sign, then decimal
// digits, or hexadecimal ones after "$" or "0x"; nothing may follow. The
// hexadecimal form may name all 32 bits ("$80000005" is negative). False
// when the text is none or does not fit in an int.
bool TryParseInt(std::string_view text, int& value);

}  // namespace pictavo
