// SPDX-License-Identifier: GPL-3.0-or-later
// Whole numbers and booleans of the program's own INI files: integers in
// decimal or hexadecimal after "0x" or "$", booleans any non-zero integer;
// a missing key or a value that is no integer gives the default.
#pragma once

#include <string_view>

#include "platform/ini_file.h"

namespace pictavo {

int ReadIniInt(const IniFile& ini, std::string_view section, std::string_view key, int def);
bool ReadIniBool(const IniFile& ini, std::string_view section, std::string_view key, bool def);

}  // namespace pictavo
