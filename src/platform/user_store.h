// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user store that stands in for the registry: one INI file in the
// data folder, one section per key path, the registry's value names.
#pragma once

#include <string>
#include <string_view>

namespace pictavo {

class UserStore {
 public:
  // `path` is the INI file; it need not exist yet.
  explicit UserStore(std::string path);

  // DataFolder() + "UserStore.ini".
  static std::string DefaultPath();

  const std::string& Path() const { return path_; }

  // Each call reads the file anew, so several stores on one file agree.
  bool ValueExists(std::string_view key, std::string_view name) const;
  int ReadInteger(std::string_view key, std::string_view name, int def) const;
  std::string ReadString(std::string_view key, std::string_view name, std::string_view def) const;
  // Throws pictavo::Error when the file cannot be written.
  void WriteInteger(std::string_view key, std::string_view name, int value);
  void WriteString(std::string_view key, std::string_view name, std::string_view value);

 private:
  std::string path_;
};

}  // namespace pictavo
