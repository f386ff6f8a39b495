// SPDX-License-Identifier: GPL-3.0-or-later
// INI text files with the private-profile rules the processor and box files
// rely on: case-insensitive section and key names, values trimmed of blanks
// with quotes kept, keys in file order, in-place replacement, new keys at the
// end of their section, new sections at the end of the file, nothing removed
// but by an explicit erase of a section. Reads LF or CRLF, writes LF.
// Values are never cut.
//
// Lines that are neither a section header nor a key line (junk, a header
// without "]", text before the first section) are kept as they are and
// otherwise ignored. When a section or key occurs twice, the first one counts.
// The file is replaced atomically (temporary file in the same folder, then
// renamed), so a failed write leaves the previous file whole.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pictavo {

class IniFile {
 public:
  // Immediate: every write stores the file at once. Deferred: writes stay in
  // memory until UpdateFile(), which stores them all in one replacement.
  enum class Writes { Immediate, Deferred };

  // Reads the file when it exists; a missing or unreadable file reads as
  // empty. An existing file that could not be read is never overwritten.
  explicit IniFile(std::string path, Writes writes = Writes::Immediate);

  const std::string& Path() const { return path_; }

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Section names in file order, each once.
  std::vector<std::string> Sections() const;
  // Key names of a section in file order, each once.
  std::vector<std::string> Keys(std::string_view section) const;
  // The keys of a section with their values, in file order, each once (the
  // first occurrence counts); linear in the size of the section.
  std::vector<std::pair<std::string, std::string>> KeyValues(std::string_view section) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // Integer, decimal or hexadecimal after "0x" or "$"; `def` when absent or
  // not a number.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  // An integer, any non-zero value being true; `def` when absent or not a number.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // A failure to store throws pictavo::Error("Unable to write to " + path).
  // Line breaks inside a name or value would split the line, so each
  // becomes a blank.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  // Written "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // Removes every occurrence of the section with its lines.
  void EraseSection(std::string_view section);

  // Stores the file now (the deferred writes; harmless in immediate mode).
  void UpdateFile();

 private:
  struct Line {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    std::string text;   // the line as stored, without its line end
    std::string name;   // section or key name, trimmed
    std::string value;  // key lines: the text after the first "=", trimmed
  };
  static Line ParseLine(std::string text);
  // Index of the first header of `section`, or npos.
  std::size_t FindSection(std::string_view section) const;
  // One past the last line belonging to the section whose header is at `header`.
  std::size_t SectionEnd(std::size_t header) const;
  std::size_t FindKey(std::size_t header, std::string_view key) const;
  void Changed();
  void Save() const;

  std::string path_;
  Writes writes_;
  bool unreadable_ = false;  // exists but could not be read: refuse to replace it
  bool bom_ = false;         // the file began with a UTF-8 byte-order mark; kept
  std::vector<Line> lines_;
};

}  // namespace pictavo
