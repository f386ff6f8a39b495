// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's trash: ".trashinfo" escaping and dates, moving and keeping
// files in the home trash under a temporary XDG_DATA_HOME, name clashes, a
// trash on another file system, the copy into the home trash where a volume
// has none, and restoring.
#include "platform/trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <string>

#include "../support/scratch_volume.h"
#include "../support/temp_dir.h"
#include "../support/trash_date.h"
#include "platform/atomic_write.h"
#include "platform/error.h"
#include "platform/trash_info.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::ScratchVolume;
using testing::TempDir;
using testing::WriteFile;

// Checks the trash from its text format up to whole volumes. Encoding, dates, info text and name
// shortening are tested as plain functions. TrashTest then points XDG_DATA_HOME into a temporary
// folder, so that files land in a private home trash. There a TrashEntry writes its info file when
// constructed, Move or Keep places the content, and Commit returns the TrashedFile that
// StillInTrash and RestoreFromTrash work on. Tests that need a second file system are skipped when
// ScratchVolume could not mount one.
struct EscapeCase {
  const char* name;
  const char* path;
  const char* encoded;
};

class PercentEncodeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PercentEncodeTest, EncodesAndDecodesBack) {
  const EscapeCase& c = GetParam();
  EXPECT_EQ(PercentEncodePath(c.path), c.encoded);
  EXPECT_EQ(PercentDecode(c.encoded), c.path);
}

// Slashes stay as they are, so the text still reads as a path. Other bytes are escaped one at a
// time with upper-case digits, so a three-byte character becomes three groups. A percent sign
// becomes %25, without which decoding could not tell it from an escape. Escaping a newline keeps
// the path on its one line of the info file.
INSTANTIATE_TEST_SUITE_P(
    Paths, PercentEncodeTest,
    ::testing::Values(EscapeCase{"PlainKept", "/home/u/IMG_01-a.b~c.jpg",
                                 "/home/u/IMG_01-a.b~c.jpg"},
                      EscapeCase{"Space", "/p/a b.jpg", "/p/a%20b.jpg"},
                      EscapeCase{"PercentItself", "/p/100%.jpg", "/p/100%25.jpg"},
                      EscapeCase{"Reserved", "/p/a+b,c;d=e?f#g&h'.jpg",
                                 "/p/a%2Bb%2Cc%3Bd%3De%3Ff%23g%26h%27.jpg"},
                      EscapeCase{"Utf8ByteByByte", "/p/\xe8\x93\x9d.jpg", "/p/%E8%93%9D.jpg"},
                      EscapeCase{"NewlineInName", "/p/a\nb", "/p/a%0Ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PercentDecode, KeepsAPercentWithoutTwoHexDigits) {
  // "%2/" has one hex digit, "%zz" has none and the last "%" has nothing after it, so all three
  // stay as written.
  EXPECT_EQ(PercentDecode("/a%2/b%zz%"), "/a%2/b%zz%");
  EXPECT_EQ(PercentDecode("%e8%93%9d"), "\xe8\x93\x9d");  // lower-case digits too
}

TEST(TrashDate, IsLocalTimeWithoutZone) {
  // EST5 is five hours behind UTC with no summer time, so second 0 falls at 19:00 on the day
  // before. tzset makes the C library take up the changed variable.
  ScopedEnv tz("TZ", "EST5");
  tzset();
  EXPECT_EQ(TrashDate(0), "1969-12-31T19:00:00");
  EXPECT_EQ(TrashDate(1700000000), "2023-11-14T17:13:20");
  {
    // The same instant in UTC reads five hours later, 22:13:20 against 17:13:20.
    ScopedEnv utc("TZ", "UTC0");
    tzset();
    EXPECT_EQ(TrashDate(1700000000), "2023-11-14T22:13:20");
  }
  // Without this call the C library could go on using the zone taken up inside the block.
  tzset();
}

TEST(TrashInfo, TextAndParseAgree) {
  const std::string text = TrashInfoText("/p/a b.jpg", 0);
  // The date is left out of this comparison because it depends on the local zone; below it is
  // compared with TrashDate for the same second.
  EXPECT_TRUE(text.starts_with("[Trash Info]\nPath=/p/a%20b.jpg\nDeletionDate="));
  const auto info = ParseTrashInfo(text);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->path, "/p/a b.jpg");
  EXPECT_EQ(info->deletionDate, TrashDate(0));
  // A Path line does not count unless it stands under the [Trash Info] header.
  EXPECT_FALSE(ParseTrashInfo("[Other]\nPath=/x\n"));
}

// A home trash of its own under a temporary XDG_DATA_HOME.
class TrashTest : public ::testing::Test {
 protected:
  // dir must be declared before data: members are initialized in this order, and data's value is
  // built from dir. Destruction runs the other way, so the folder outlives the variable pointing
  // into it.
  TempDir dir;
  ScopedEnv data{"XDG_DATA_HOME", dir / "data"};

  std::string Trash() const { return dir / "data/Trash"; }
  // Creates the parent folders too, so a test can use the same file name in several folders.
  std::string Picture(const std::string& name, const std::string& content) {
    const std::string path = dir / name;
    fs::create_directories(fs::path(path).parent_path());
    WriteFile(path, content);
    return path;
  }
  static TrashInfo InfoOf(const TrashedFile& t) {
    const auto info = ParseTrashInfo(ReadFile(t.info));
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed parse is recorded
    // here and an empty TrashInfo is returned.
    EXPECT_TRUE(info) << t.info;
    return info.value_or(TrashInfo{});
  }
};

TEST_F(TrashTest, MoveIsARenameIntoTheHomeTrashWithItsInfo) {
  // The blank and the non-ASCII character show that the file keeps its raw name in the trash,
  // while the Path line in its info is escaped.
  const std::string path = Picture("a b/\xe8\x93\x9d 1.jpg", "original");
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  TrashEntry entry(path);
  entry.Move();
  const TrashedFile t = entry.Commit();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(entry.Copied());
  EXPECT_EQ(t.file, Trash() + "/files/\xe8\x93\x9d 1.jpg");
  EXPECT_EQ(t.info, Trash() + "/info/\xe8\x93\x9d 1.jpg.trashinfo");
  struct stat after;
  ASSERT_EQ(::stat(t.file.c_str(), &after), 0);
  // A rename within one file system keeps the inode number, which a copy would not.
  EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not a copy
  EXPECT_EQ(ReadFile(t.file), "original");
  const std::string info = ReadFile(t.info);
  EXPECT_NE(info.find("Path=" + PercentEncodePath(path) + "\n"), std::string::npos) << info;
  // The expected text is spelled out here, because the line above uses the encoder under test and
  // would share its mistakes.
  EXPECT_NE(info.find("/a%20b/%E8%93%9D%201.jpg\n"), std::string::npos) << info;
  EXPECT_TRUE(pictavo::testing::LooksLikeTrashDate(InfoOf(t).deletionDate)) << info;
  EXPECT_EQ(InfoOf(t).path, path);
}

TEST_F(TrashTest, KeepLeavesTheFileAndHoldsItsContentThroughAReplace) {
  const std::string path = Picture("p.jpg", "old");
  TrashEntry entry(path);
  // Keep has to come before the replacement, while the old content is still at the path. Commit
  // comes after it, so the entry becomes lasting only once the new file is in place.
  entry.Keep();
  WriteFileAtomically(path, std::string_view("new"));
  const TrashedFile t = entry.Commit();
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(ReadFile(t.file), "old");
  EXPECT_EQ(InfoOf(t).path, path);
}

TEST_F(TrashTest, AnEntryNotCommittedLeavesNoTrace) {
  const std::string path = Picture("p.jpg", "old");
  // Runs once with only the constructor and once with Keep, so both the info file alone and the
  // kept content have to be cleaned up.
  for (const bool keep : {false, true}) {
    {
      TrashEntry entry(path);
      EXPECT_TRUE(fs::exists(entry.Entry().info));
      if (keep) entry.Keep();
    }
    // fs::is_empty throws for a missing path, so this also shows that the folders themselves
    // remain.
    EXPECT_TRUE(fs::is_empty(Trash() + "/files"));
    EXPECT_TRUE(fs::is_empty(Trash() + "/info"));
    EXPECT_EQ(ReadFile(path), "old");
  }
}

TEST_F(TrashTest, NameClashesGetNumbersBeforeTheExtension) {
  fs::create_directories(Trash() + "/files");
  // This name is taken in "files" but has no info file, so looking at "info" alone would miss it.
  // The third picture therefore skips p.3.jpg and becomes p.4.jpg.
  WriteFile(Trash() + "/files/p.3.jpg", "stray, without info");
  std::vector<std::string> names;
  for (const char* folder : {"x", "y", "z"}) {
    TrashEntry entry(Picture(std::string(folder) + "/p.jpg", folder));
    entry.Move();
    names.push_back(fs::path(entry.Commit().file).filename().string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"p.jpg", "p.2.jpg", "p.4.jpg"}));
  EXPECT_EQ(ReadFile(Trash() + "/files/p.2.jpg"), "y");
  EXPECT_EQ(ReadFile(Trash() + "/files/p.3.jpg"), "stray, without info");
  TrashEntry noExtension(Picture("q/README", "r"));
  noExtension.Move();
  // The first README has been moved but not committed, and its name already counts as taken. With
  // no extension the number goes at the end.
  TrashEntry again(Picture("r/README", "r"));
  again.Move();
  EXPECT_EQ(fs::path(again.Commit().file).filename(), "README.2");
}

TEST_F(TrashTest, RestorePutsTheFileBackButNeverOverAnother) {
  const std::string path = Picture("p.jpg", "old");
  TrashEntry entry(path);
  entry.Move();
  const TrashedFile t = entry.Commit();
  WriteFile(path, "someone else's");
  EXPECT_THROW(RestoreFromTrash(t, path), Error);
  EXPECT_EQ(ReadFile(path), "someone else's");
  // A refused restore must leave the entry whole, so that it can be tried again once the path is
  // free.
  EXPECT_TRUE(StillInTrash(t));
  fs::remove(path);
  RestoreFromTrash(t, path);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_FALSE(StillInTrash(t));
  // Restoring removes the info file as well; otherwise it would describe a file that is no longer
  // in the trash.
  EXPECT_FALSE(fs::exists(t.info));
}

// Once the trash was emptied and another file took the same name there, the
// entry is no longer the one put there: it is neither "still in the trash"
// nor restored.
TEST_F(TrashTest, AnotherFileUnderTheSameNameIsNotTheTrashedOne) {
  const std::string path = Picture("x/p.jpg", "mine");
  TrashEntry entry(path);
  entry.Move();
  const TrashedFile mine = entry.Commit();
  EXPECT_TRUE(StillInTrash(mine));
  fs::remove_all(Trash());
  TrashEntry other(Picture("y/p.jpg", "someone else's"));
  other.Move();
  // Both files must have had the same trash path, or the checks below would prove nothing. With
  // equal paths, the entry has to be recognized by more than its name.
  ASSERT_EQ(other.Commit().file, mine.file);
  EXPECT_FALSE(StillInTrash(mine));
  EXPECT_THROW(RestoreFromTrash(mine, path), Error);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(ReadFile(mine.file), "someone else's");
}

// "NAME.trashinfo" must fit in a file name: a long name is shortened at a
// character's start, its extension kept; short ones stay as they are.
TEST(TrashName, LongNamesAreShortenedToFitTheirInfo) {
  EXPECT_EQ(TrashName("a.jpg"), "a.jpg");
  // 239 bytes is the longest name kept whole: ".99999.trashinfo" adds 16, which makes 255, the
  // usual limit for a file name.
  const std::string fits(239, 'a');
  EXPECT_EQ(TrashName(fits), fits);
  // The cut would fall inside the three bytes of a Chinese character.
  const std::string name = std::string(232, 'a') + "\xe8\x93\x9d" + std::string(10, 'b') + ".jpeg";
  // The name has 232 + 3 + 10 + 5 = 250 bytes. Keeping ".jpeg" leaves 234 for the stem, which
  // would end after two bytes of the character, so the cut moves back to 232. The result is 237
  // bytes, or 253 with the longest suffix.
  const std::string shortened = TrashName(name);
  EXPECT_EQ(shortened, std::string(232, 'a') + ".jpeg");
  EXPECT_LE(shortened.size() + std::string(".99999.trashinfo").size(), 255u);
}

TEST_F(TrashTest, AMissingFileIsAnError) {
  try {
    // The constructor itself must throw, before any Move or Keep. Only the start of the message is
    // compared, as the reason after it comes from the system.
    TrashEntry entry(dir / "none.jpg");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(
        std::string(e.what()).rfind("Unable to put " + dir / "none.jpg" + " in the trash: ", 0), 0u)
        << e.what();
  }
}

// A file on another file system goes to that volume's own trash, named
// relative to the volume's top folder.
TEST_F(TrashTest, AnotherFileSystemUsesItsOwnTrash) {
  ScratchVolume volume;
  // GTEST_SKIP returns from the test, so nothing below runs without a mounted volume.
  if (!volume.Mounted()) GTEST_SKIP() << volume.Problem();
  const std::string uid = std::to_string(::getuid());
  fs::create_directories(volume / "sub");
  const std::string moved = volume / "sub/m.jpg", kept = volume / "k.jpg";
  WriteFile(moved, "m");
  WriteFile(kept, "k");
  // Both entries are open at once and share one volume trash, each with its own name and info
  // file.
  TrashEntry move(moved), keep(kept);
  move.Move();
  keep.Keep();
  const TrashedFile tm = move.Commit(), tk = keep.Commit();
  EXPECT_FALSE(move.Copied());
  EXPECT_EQ(tm.file, volume / (".Trash-" + uid + "/files/m.jpg"));
  // A relative path stays right when the volume is mounted somewhere else.
  EXPECT_EQ(InfoOf(tm).path, "sub/m.jpg");
  EXPECT_EQ(InfoOf(tk).path, "k.jpg");
  EXPECT_EQ(ReadFile(tk.file), "k");
  // The folder made for this user is closed to everyone else, mode 0700.
  EXPECT_EQ(fs::status(volume / (".Trash-" + uid)).permissions() & fs::perms::all,
            fs::perms::owner_all);
  RestoreFromTrash(tm, moved);
  EXPECT_EQ(ReadFile(moved), "m");
}

TEST_F(TrashTest, AnAdministratorsSharedTrashIsUsedWhenItIsSticky) {
  ScratchVolume volume;
  if (!volume.Mounted()) GTEST_SKIP() << volume.Problem();
  // The umask can take bits away from mkdir's mode, so chmod then sets 01777 in full. The sticky
  // bit lets users add entries without removing each other's.
  ASSERT_EQ(::mkdir((volume / ".Trash").c_str(), 01777), 0);
  ::chmod((volume / ".Trash").c_str(), 01777);
  WriteFile(volume / "a.jpg", "a");
  TrashEntry entry(volume / "a.jpg");
  entry.Move();
  // Inside the shared folder each user has a subfolder named by user id, here used instead of a
  // separate ".Trash-" folder.
  EXPECT_EQ(entry.Commit().file,
            volume / (".Trash/" + std::to_string(::getuid()) + "/files/a.jpg"));
}

// Where a volume's trash cannot be had the file is copied into the home
// trash, with its absolute path; and where that fails too, nothing happens.
TEST_F(TrashTest, WithoutAVolumeTrashTheFileIsCopiedHome) {
  ScratchVolume volume;
  if (!volume.Mounted()) GTEST_SKIP() << volume.Problem();
  // A plain file under the name of the volume's trash keeps that folder from being made, which
  // forces the copy into the home trash.
  WriteFile(volume / (".Trash-" + std::to_string(::getuid())), "not a folder");
  const std::string path = volume / "c.jpg";
  WriteFile(path, "content");
  ::chmod(path.c_str(), 0640);
  {
    TrashEntry keep(path);
    keep.Keep();
    EXPECT_TRUE(keep.Copied());
    const TrashedFile t = keep.Commit();
    EXPECT_EQ(t.file, Trash() + "/files/c.jpg");
    EXPECT_EQ(ReadFile(t.file), "content");
    // The copy carries over the original's mode 0640.
    EXPECT_EQ(fs::status(t.file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The home trash lies outside the volume, so a path relative to the volume's top would not
    // lead back to the file.
    EXPECT_EQ(InfoOf(t).path, path);
    EXPECT_EQ(ReadFile(path), "content");
  }
  // The kept copy was committed and still holds its name in the home trash, so the location is
  // taken from Commit below and not assumed.
  TrashEntry move(path);
  move.Move();
  const TrashedFile t = move.Commit();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(ReadFile(t.file), "content");
  RestoreFromTrash(t, path);  // across file systems: a copy back
  EXPECT_EQ(ReadFile(path), "content");
  EXPECT_FALSE(StillInTrash(t));
}

TEST_F(TrashTest, NoTrashAtAllIsAnErrorAndTheFileStays) {
  ScratchVolume volume;
  if (!volume.Mounted()) GTEST_SKIP() << volume.Problem();
  WriteFile(volume / (".Trash-" + std::to_string(::getuid())), "not a folder");
  // No folder can be created below a regular file, so the home trash is ruled out too, after the
  // volume's own was blocked above.
  WriteFile(dir / "blocker", "a file where the data folder should be");
  // Overrides the fixture's XDG_DATA_HOME and must be set before the entry is constructed.
  ScopedEnv blocked("XDG_DATA_HOME", dir / "blocker/data");
  const std::string path = volume / "c.jpg";
  WriteFile(path, "content");
  try {
    TrashEntry entry(path);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Unable to put " + path + " in the trash: "),
              std::string::npos)
        << e.what();
  }
  // The error came from the constructor, before anything was moved, so the picture must still be
  // at its path.
  EXPECT_EQ(ReadFile(path), "content");
}

}  // namespace
}  // namespace pictavo
