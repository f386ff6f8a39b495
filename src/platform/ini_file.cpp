// SPDX-License-Identifier: GPL-3.0-or-later
// INI text files with the private-profile rules, stored atomically.
#include "platform/ini_file.h"

#include <unordered_set>
#include <utility>

#include "platform/atomic_write.h"
#include "platform/error.h"
#include "platform/read_file.h"
#include "platform/text_parse.h"

namespace pictavo {

namespace {

constexpr std::size_t npos = std::string::npos;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A line break inside a name or value would split its line and could even
// open a section of its own.
std::string OneLine(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c == '\n' || c == '\r') c = ' ';
  return result;
}

// KeyValues finds repeated keys by this folding while FindKey compares with SameTextAscii; both
// must treat the same spellings as equal, or a listed key could read back another line's value.
// Bytes outside A to Z stay as they are.
std::string FoldedAscii(std::string_view text) {
  std::string folded(text);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

}  // namespace

// Splits the content into lines_, one entry per line in file order. Lookups search that list and
// Save writes it back, so the order and the unrecognised lines survive.
IniFile::IniFile(std::string path, Writes writes) : path_(std::move(path)), writes_(writes) {
  std::string content;
  try {
    // A missing file reads as empty; one that exists but cannot be read is
    // never overwritten.
    if (auto bytes = ReadWholeFileIfExists(path_)) content.assign(bytes->begin(), bytes->end());
  } catch (const Error&) {
    // lines_ stays empty, so reads give their defaults, while Save throws on this flag before it
    // touches the file.
    unreadable_ = true;
    return;
  }
  std::string_view rest(content);
  if (rest.substr(0, kBom.size()) == kBom) {
    // Left in place, the mark would hide a "[" at the start of the first line, and that section
    // would not be found.
    bom_ = true;
    rest.remove_prefix(kBom.size());
  }
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // Without a further line break `end` is npos and substr takes the whole rest, so a last line
    // with no line end is kept too.
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == npos ? rest.size() : end + 1);
    // Trim removes only blanks and tabs, so a carriage return left here would end up in the
    // values.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.push_back(ParseLine(std::string(line)));
  }
}

// The header test comes first: "[a=b]" is a section named "a=b", whereas "[a=b" has no "]" and
// becomes a key "[a" with the value "b".
IniFile::Line IniFile::ParseLine(std::string text) {
  Line line;
  const std::string_view trimmed = Trim(text);
  if (!trimmed.empty() && trimmed.front() == '[') {
    const std::size_t close = trimmed.find(']');
    if (close != npos) {
      line.kind = Line::Kind::Section;
      // For "[ Main ]" `close` is 7, so the six characters between the brackets are trimmed to
      // "Main". Text after the "]" stays in `text` only.
      line.name = Trim(trimmed.substr(1, close - 1));
    }
  }
  if (line.kind == Line::Kind::Other) {
    const std::size_t equals = text.find('=');
    if (equals != npos) {
      line.kind = Line::Kind::Key;
      line.name = Trim(std::string_view(text).substr(0, equals));
      line.value = Trim(std::string_view(text).substr(equals + 1));
    }
  }
  // Moved last, because `trimmed` is a view into `text`.
  line.text = std::move(text);
  return line;
}

std::size_t IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Line::Kind::Section && SameTextAscii(lines_[i].name, section)) return i;
  return npos;
}

// Gives lines_.size() for the last section, so the result can serve as an end or insert position
// but must not be read as a line.
std::size_t IniFile::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Line::Kind::Section) ++i;
  return i;
}

// Searches the block under this one header only. With "[A]", "x=1", "[A]", "y=2" the key y is not
// found in A, since FindSection gives the first header.
std::size_t IniFile::FindKey(std::size_t header, std::string_view key) const {
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i)
    if (lines_[i].kind == Line::Kind::Key && SameTextAscii(lines_[i].name, key)) return i;
  return npos;
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) != npos; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  const std::size_t header = FindSection(section);
  return header != npos && FindKey(header, key) != npos;
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  // A header counts only when the search for its name leads back to itself, so "[A]", "[B]", "[a]"
  // yield A and B.
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Line::Kind::Section && FindSection(lines_[i].name) == i)
      names.push_back(lines_[i].name);
  return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  for (auto& [key, value] : KeyValues(section)) keys.push_back(std::move(key));
  return keys;
}

std::vector<std::pair<std::string, std::string>> IniFile::KeyValues(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> values;
  const std::size_t header = FindSection(section);
  if (header == npos) return values;
  // Names folded to lower case, so that each later spelling of a key is
  // known at once (a file of many keys loads in linear time).
  std::unordered_set<std::string> seen;
  const std::size_t end = SectionEnd(header);
  // insert reports false for a spelling already seen: of "Size=1" and "size=2" only Size with 1 is
  // returned, the line FindKey would pick as well.
  for (std::size_t i = header + 1; i < end; ++i)
    if (lines_[i].kind == Line::Kind::Key && seen.insert(FoldedAscii(lines_[i].name)).second)
      values.emplace_back(lines_[i].name, lines_[i].value);
  return values;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const std::size_t header = FindSection(section);
  const std::size_t line = header == npos ? npos : FindKey(header, key);
  return line == npos ? std::string(def) : lines_[line].value;
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  int value;
  return TryParseInt(ReadString(section, key, ""), value) ? value : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Changes lines_ first and stores afterwards. When storing throws, the new value stays in memory
// and goes out with the next successful save.
void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string name = OneLine(key);
  const std::string text = OneLine(value);
  // Searched in the form in which it would be stored, so a name with a line break finds the
  // section that an earlier write created.
  std::size_t header = FindSection(OneLine(section));
  if (header == npos) {
    // New lines go through ParseLine, so name and value are trimmed exactly as they would be after
    // loading the file again.
    lines_.push_back(ParseLine("[" + OneLine(section) + "]"));
    lines_.push_back(ParseLine(name + "=" + text));
  } else if (const std::size_t line = FindKey(header, name); line != npos) {
    // The key keeps the spelling it has in the file.
    lines_[line] = ParseLine(lines_[line].name + "=" + text);
  } else {
    // After the section's last non-blank line, so a blank separator stays
    // in front of the next section.
    std::size_t at = SectionEnd(header);
    while (at > header + 1 && Trim(lines_[at - 1].text).empty()) --at;
    // With the header at 0, keys at 1 and 2, a blank line at 3 and the next header at 4, `at`
    // moves from 4 to 3. It stops right after the header when the section holds only blank lines.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(name + "=" + text));
  }
  Changed();
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::EraseSection(std::string_view section) {
  bool erased = false;
  // Searched anew in each round, because erasing shifts the positions of all later lines.
  for (std::size_t header = FindSection(section); header != npos; header = FindSection(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    erased = true;
  }
  // Without a match nothing is stored, so erasing an absent section does not create a missing
  // file.
  if (erased) Changed();
}

void IniFile::UpdateFile() { Save(); }

void IniFile::Changed() {
  if (writes_ == Writes::Immediate) Save();
}

// Writes each line's `text`, not its name and value, so the spacing around "=" and the ignored
// lines come back unchanged. Each line gets a line end, including a last one that had none.
void IniFile::Save() const {
  std::string data;
  if (bom_) data = kBom;
  for (const Line& line : lines_) {
    data += line.text;
    data += '\n';
  }
  const std::string failed = "Unable to write to " + path_;
  if (unreadable_) throw Error(failed);
  try {
    WriteFileAtomically(path_, data);
  } catch (const Error&) {
    // Callers get one message for each pictavo::Error, without the reason the inner one carried;
    // other exceptions pass through unchanged.
    throw Error(failed);
  }
}

}  // namespace pictavo
