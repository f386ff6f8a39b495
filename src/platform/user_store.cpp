// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user store that stands in for the registry.
#include "platform/user_store.h"

#include "platform/data_folder.h"
#include "platform/ini_file.h"
#include "platform/text_parse.h"

namespace pictavo {

// Keeps integers and strings in an INI file, holding nothing in memory but its path. Each read or
// write makes a temporary IniFile for that path, and the integer methods go through the string
// ones, so numbers are stored as decimal text.
UserStore::UserStore(std::string path) : path_(std::move(path)) {}

std::string UserStore::DefaultPath() { return DataFolder() + "UserStore.ini"; }

bool UserStore::ValueExists(std::string_view key, std::string_view name) const {
  return IniFile(path_).ValueExists(key, name);
}

int UserStore::ReadInteger(std::string_view key, std::string_view name, int def) const {
  int value = def;
  // Text that is no integer gives def, returned directly so that the result does not depend on
  // what a failed parse leaves in value.
  if (!TryParseInt(ReadString(key, name, ""), value)) return def;
  return value;
}

std::string UserStore::ReadString(std::string_view key, std::string_view name,
                                  std::string_view def) const {
  return IniFile(path_).ReadString(key, name, def);
}

void UserStore::WriteInteger(std::string_view key, std::string_view name, int value) {
  WriteString(key, name, std::to_string(value));
}

void UserStore::WriteString(std::string_view key, std::string_view name, std::string_view value) {
  IniFile(path_).WriteString(key, name, value);
}

}  // namespace pictavo
