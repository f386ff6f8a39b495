// SPDX-License-Identifier: GPL-3.0-or-later
// Whole numbers and booleans of the program's own INI files.
#include "shell/ini_values.h"

#include <string>

#include "platform/text_parse.h"

namespace pictavo {

int ReadIniInt(const IniFile& ini, std::string_view section, std::string_view key, int def) {
  int value = def;
  if (!TryParseInt(ini.ReadString(section, key, ""), value)) return def;
  return value;
}

bool ReadIniBool(const IniFile& ini, std::string_view section, std::string_view key, bool def) {
  return ReadIniInt(ini, section, key, def ? 1 : 0) != 0;
}

}  // namespace pictavo
