// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the INI file rules: reading, writing in place, erasing, failures.
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
using namespace std::string_literals;

// Drives IniFile through small INI files made in a fresh temporary folder, checking both what it
// answers and the bytes left on disk. The reading and writing rules are tables: a case holds file
// text and the expected outcome, and one parameterized body runs them. Separate tests cover file
// order, number parsing, deferred writing and the treatment of permissions and links. The failure
// tests share ExpectWriteFails for the error text, and some add EntriesIn to notice a leftover
// file.
struct ReadCase {
  const char* name;
  std::string content;
  const char* section;
  const char* key;
  std::optional<std::string> value;  // nothing: the key is absent
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsValue) {
  const ReadCase& c = GetParam();
  TempDir dir;
  WriteFile(dir.File("a.ini"), c.content);
  const IniFile ini(dir.File("a.ini"));
  // Existence and value are checked apart because "K=" is present yet empty: it must read as "",
  // not as the default. No case stores the text "<default>", so getting it back can only mean that
  // the key was absent.
  EXPECT_EQ(ini.ValueExists(c.section, c.key), c.value.has_value());
  EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.value.value_or("<default>"));
}

// Each name becomes part of a gtest test name, so it must be unique and made of letters and
// digits. The s suffix on the binary case matters: without it the string would end at its zero
// byte. In FirstDuplicateSectionCounts, L stands only under the second [s], so it counts as
// absent.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniReadTest,
    ::testing::Values(
        ReadCase{"Plain", "[General]\nKey=value\n", "General", "Key", "value"},
        ReadCase{"NamesIgnoreCase", "[general]\nkey=v\n", "GENERAL", "KEY", "v"},
        ReadCase{"BlanksTrimmed", "[S]\n  Key \t=  a  b \t\n", "S", "Key", "a  b"},
        ReadCase{"QuotesKept", "[S]\nText=\"Hello World\",\"x\"\n", "S", "Text",
                 "\"Hello World\",\"x\""},
        ReadCase{"FirstEqualsSplits", "[S]\nK=a=b\n", "S", "K", "a=b"},
        ReadCase{"EmptyValue", "[S]\nK=\n", "S", "K", ""},
        ReadCase{"Crlf", "[S]\r\nK=v\r\nL=w\r\n", "S", "K", "v"},
        ReadCase{"NoFinalLineEnd", "[S]\nK=v", "S", "K", "v"},
        ReadCase{"HeaderBlanksAndTail", "  [ S ] trailing\nK=v\n", "S", "K", "v"},
        ReadCase{"OtherSectionsKeysAreNotMine", "[S]\nA=1\n[T]\nK=v\n", "S", "K", std::nullopt},
        ReadCase{"KeyBeforeAnySection", "K=v\n[S]\n", "S", "K", std::nullopt},
        ReadCase{"HeaderWithoutBracketIsNoSection", "[S\nK=v\n", "S", "K", std::nullopt},
        ReadCase{"HeaderWithoutBracketLeavesKeysInPrevious", "[S]\n[T\nK=v\n", "S", "K", "v"},
        ReadCase{"JunkLinesIgnored", "[S]\njunk\n\n;x\nK=v\n", "S", "K", "v"},
        ReadCase{"BinaryBytesKept", "[S]\nK=\x01\xff\0z\n"s, "S", "K", "\x01\xff\0z"s},
        ReadCase{"FirstDuplicateKeyWins", "[S]\nK=1\nk=2\n", "S", "K", "1"},
        ReadCase{"FirstDuplicateSectionCounts", "[S]\nK=1\n[s]\nK=2\nL=3\n", "S", "L",
                 std::nullopt},
        ReadCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[S]\nK=v\n", "S", "K", "v"},
        ReadCase{"LongValueNotCut", "[S]\nK=" + std::string(100000, 'x') + "\n", "S", "K",
                 std::string(100000, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, KeysAndSectionsInFileOrderOnce) {
  TempDir dir;
  // "b=3" repeats B in another case, so B keeps its first place and its value 1. "noequals" is no
  // key, while "=4" is one with an empty name. D is under the second [s] and is not listed for S,
  // which itself appears once among the sections.
  WriteFile(dir.File("a.ini"), "[S]\nB=1\nnoequals\nA=2\nb=3\n=4\nC=5\n[T]\n[s]\nD=6\n");
  const IniFile ini(dir.File("a.ini"));
  EXPECT_EQ(ini.Keys("s"), (std::vector<std::string>{"B", "A", "", "C"}));
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ini.KeyValues("s"), (Pairs{{"B", "1"}, {"A", "2"}, {"", "4"}, {"C", "5"}}));
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"S", "T"}));
  EXPECT_TRUE(ini.Keys("missing").empty());
  EXPECT_TRUE(ini.SectionExists("t"));
  EXPECT_FALSE(ini.SectionExists("U"));
}

TEST(IniFile, MissingFileReadsEmpty) {
  TempDir dir;
  const IniFile ini(dir.File("none.ini"));
  EXPECT_TRUE(ini.Sections().empty());
  EXPECT_EQ(ini.ReadInteger("S", "K", 7), 7);
  // Neither constructing the object nor reading through it may create the file.
  EXPECT_FALSE(std::filesystem::exists(dir.File("none.ini")));
}

// The default 7 equals none of the numbers that parse, so a 7 always means the text was rejected.
// Hexadecimal is accepted as 0x1F (31) and $10 (16). 99999999999 is too large for a 32-bit int and
// gives the default instead of a truncated number. ReadBool treats a nonzero number as true, and
// since its default here is true, "0" is the one case that must come out false.
struct NumberCase {
  const char* text;
  int integer;   // ReadInteger with default 7
  bool boolean;  // ReadBool with default true
};

TEST(IniFile, IntegersAndBooleans) {
  const NumberCase cases[] = {
      {"12", 12, true},  {"0", 0, false},    {"-5", -5, true}, {"0x1F", 31, true},
      {"$10", 16, true}, {"2", 2, true},     {"yes", 7, true}, {"", 7, true},
      {"1.5", 7, true},  {"12abc", 7, true}, {"0x", 7, true},  {"99999999999", 7, true},
  };
  TempDir dir;
  std::string content = "[S]\n";
  for (std::size_t i = 0; i < std::size(cases); ++i)
    content += "K" + std::to_string(i) + "=" + cases[i].text + "\n";
  WriteFile(dir.File("a.ini"), content);
  const IniFile ini(dir.File("a.ini"));
  // The index ties K0, K1 and so on to the row the line was built from, so rows can be added
  // without naming keys.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string key = "K" + std::to_string(i);
    EXPECT_EQ(ini.ReadInteger("S", key, 7), cases[i].integer) << cases[i].text;
    EXPECT_EQ(ini.ReadBool("S", key, true), cases[i].boolean) << cases[i].text;
  }
  // The other default is tried here, as the table alone would not show that false is passed
  // through.
  EXPECT_FALSE(ini.ReadBool("S", "Absent", false));
}

struct WriteCase {
  const char* name;
  std::optional<std::string> before;             // nothing: no file
  // A write needs exactly one or three strings, since the loop below indexes them without
  // checking.
  std::vector<std::vector<std::string>> writes;  // {section, key, value} or {section} to erase
  std::string after;
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, WritesFile) {
  const WriteCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("a.ini");
  // The file is written before the IniFile is constructed, so the object starts from this content;
  // with no content the path stays missing and the first write has to create it.
  if (c.before) WriteFile(path, *c.before);
  IniFile ini(path);
  for (const auto& w : c.writes) {
    if (w.size() == 1)
      ini.EraseSection(w[0]);
    else
      ini.WriteString(w[0], w[1], w[2]);
  }
  // No UpdateFile call comes first: with the default mode each change reaches the disk by itself.
  EXPECT_EQ(ReadFile(path), c.after);
  // What is on disk reads back as what the object holds.
  const IniFile reread(path);
  EXPECT_EQ(reread.Sections(), ini.Sections());
}

// The cases compare whole files, so lines that were not touched count too. "[T" lacks its bracket
// and is no header, so it belongs to S and the new B goes after it. In the line break case each \r
// and \n becomes one blank, which turns "x\r\n[Evil]" into "x  [Evil]" on a single line. Erasing S
// and writing it again puts it after T, as its old place is gone.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniWriteTest,
    ::testing::Values(
        WriteCase{"MissingFileCreated", std::nullopt, {{"S", "K", "v"}}, "[S]\nK=v\n"},
        WriteCase{"ReplacedInPlaceKeepingSpelling",
                  "[S]\nAbc=1\nB=2\nC=3\n",
                  {{"s", "b", "9"}, {"S", "ABC", "x"}},
                  "[S]\nAbc=x\nB=9\nC=3\n"},
        WriteCase{"NewKeyAtEndOfItsSection",
                  "[S]\nA=1\n\n[T]\nX=1\n",
                  {{"S", "B", "2"}},
                  "[S]\nA=1\nB=2\n\n[T]\nX=1\n"},
        WriteCase{"NewSectionAtEnd",
                  "[S]\nA=1\n",
                  {{"T", "X", "1"}, {"T", "Y", "2"}},
                  "[S]\nA=1\n[T]\nX=1\nY=2\n"},
        WriteCase{"CrlfBecomesLf", "[S]\r\nA=1\r\nB=2\r\n", {{"S", "A", "3"}}, "[S]\nA=3\nB=2\n"},
        WriteCase{"JunkAndOtherKeysStay",
                  "junk\n[S]\nnoequals\nA=1\nOld=x\n[T\n",
                  {{"S", "B", "2"}},
                  "junk\n[S]\nnoequals\nA=1\nOld=x\n[T\nB=2\n"},
        WriteCase{"BlanksWrittenAsGiven", std::nullopt, {{"S", "K", " a "}}, "[S]\nK= a \n"},
        WriteCase{"LineBreakInValueCannotOpenSection",
                  std::nullopt,
                  {{"S", "K", "x\r\n[Evil]\nA=1"}},
                  "[S]\nK=x  [Evil] A=1\n"},
        WriteCase{"ByteOrderMarkKept",
                  "\xEF\xBB\xBF[S]\nA=1\n",
                  {{"S", "A", "2"}},
                  "\xEF\xBB\xBF[S]\nA=2\n"},
        WriteCase{
            "EraseRemovesEveryOccurrence", "[S]\nA=1\n[T]\nB=2\n[s]\nC=3\n", {{"S"}}, "[T]\nB=2\n"},
        WriteCase{"EraseThenWriteStartsAfresh",
                  "[S]\nA=1\n[T]\nB=2\n",
                  {{"S"}, {"S", "C", "3"}},
                  "[T]\nB=2\n[S]\nC=3\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, ValueWrittenWithBlanksReadsTrimmed) {
  TempDir dir;
  // The file holds the outer blanks as given; it is the second object's reading that trims them.
  // The quotes belong to the value and stay.
  IniFile(dir.File("a.ini")).WriteString("S", "K", "  \"a b\"  ");
  EXPECT_EQ(IniFile(dir.File("a.ini")).ReadString("S", "K", ""), "\"a b\"");
}

TEST(IniFile, DeferredWritesWaitForUpdateFile) {
  TempDir dir;
  const std::string path = dir.File("a.ini");
  WriteFile(path, "[S]\nA=1\n");
  // In this mode a write changes only what the object holds, so reads through it see B as -3 while
  // the file still has its old text.
  IniFile ini(path, IniFile::Writes::Deferred);
  ini.WriteString("S", "A", "2");
  ini.WriteInteger("S", "B", -3);
  ini.WriteBool("S", "C", true);
  EXPECT_EQ(ReadFile(path), "[S]\nA=1\n");
  EXPECT_EQ(ini.ReadInteger("S", "B", 0), -3);
  ini.UpdateFile();
  // New keys follow in the order they were written, and true is stored as 1.
  EXPECT_EQ(ReadFile(path), "[S]\nA=2\nB=-3\nC=1\n");
}

// The failures below must name the file and leave what was there untouched,
// with no temporary file left behind.
void ExpectWriteFails(IniFile& ini, const std::string& path) {
  // FAIL returns from this helper only, so the calling test goes on with its own checks. An
  // exception other than Error is not caught here and fails the test.
  try {
    ini.WriteString("S", "K", "v");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
}

// Counts direct entries only, and the iterator leaves out "." and "..", so a folder with just the
// INI file gives 1.
std::size_t EntriesIn(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// Renaming a new file over an old one needs write permission on the folder, not on the file, so
// the file's own mode has to be respected separately.
TEST(IniFile, ReadOnlyFileIsNotReplaced) {
  TempDir dir;
  const std::string path = dir.File("a.ini");
  WriteFile(path, "[S]\nK=old\n");
  ::chmod(path.c_str(), 0444);
  IniFile ini(path);
  ExpectWriteFails(ini, path);
  EXPECT_EQ(ReadFile(path), "[S]\nK=old\n");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(IniFile, MissingFolderFails) {
  TempDir dir;
  const std::string path = dir.File("no/such/a.ini");
  // Constructing on a path whose folders are missing does not throw; the error comes with the
  // write, which does not create them.
  IniFile ini(path);
  ExpectWriteFails(ini, path);
}

TEST(IniFile, UnreadableFileIsNeverOverwritten) {
  TempDir dir;
  const std::string path = dir.File("folder.ini");
  // A folder at the path stands for something that exists but cannot be read as a file. Reads fall
  // back to the default, yet a write must not treat it like a missing file. The one entry counted
  // at the end is the folder itself.
  std::filesystem::create_directory(path);
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");
  ExpectWriteFails(ini, path);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(IniFile, KeepsPermissionsOfReplacedFile) {
  TempDir dir;
  const std::string path = dir.File("a.ini");
  WriteFile(path, "[S]\n");
  ::chmod(path.c_str(), 0640);
  IniFile(path).WriteString("S", "K", "v");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(IniFile, WritesThroughSymbolicLink) {
  TempDir dir;
  WriteFile(dir.File("real.ini"), "[S]\nA=1\n");
  // The link's target is relative, so it is resolved from the link's own folder. Replacing the
  // link itself would leave real.ini unchanged, and the two checks below would both fail.
  std::filesystem::create_symlink("real.ini", dir.File("link.ini"));
  IniFile(dir.File("link.ini")).WriteString("S", "B", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.ini")));
  EXPECT_EQ(ReadFile(dir.File("real.ini")), "[S]\nA=1\nB=2\n");
}

}  // namespace
}  // namespace pictavo
