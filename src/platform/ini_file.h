// INI text files with the private-profile rules the processor and box files
// rely on: case-insensitive section and key names, values trimmed of blanks
// with quotes kept, keys in file order, in-place replacement, new keys at the
// end of their section, new sections at the end of the file, nothing removed
// but by an explicit erase of a section. Reads LF or CRLF, writes LF.
// Values are never cut.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

class IniFile {
 public:
  // Reads the file when it exists; a missing file reads as empty.
  explicit IniFile(std::string path);

  const std::string& Path() const { return path_; }

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> Sections() const;
  // Key names of a section in file order.
  std::vector<std::string> Keys(std::string_view section) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // Integer with an optional "0x" prefix; `def` when absent or not a number.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // Each write is stored at once; a failure throws
  // pictavo::Error("Unable to write to " + path).
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void EraseSection(std::string_view section);

 private:
  struct Line;
  void Save() const;
  std::string path_;
  std::vector<std::string> lines_;
};

}  // namespace pictavo
