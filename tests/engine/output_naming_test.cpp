// SPDX-License-Identifier: GPL-3.0-or-later
// Output naming: base names, folder-name checks, sub-paths, rename patterns.
#include "engine/output_naming.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "engine/processor.h"
#include "engine_fixtures.h"
#include "platform/error.h"
#include "platform/file_times.h"

namespace pictavo {
namespace {

// Checks how output names are taken apart and put together. The functions that split or judge a
// string get tables of inputs. The rename patterns read a file's date and its EXIF block, so those
// tests put real files into a temporary folder and set a known date before expanding anything.
// Rows are checked with EXPECT and print their input, so one bad row does not hide the next.
struct BaseNameCase {
  const char* path;
  const char* base;
};

TEST(ExtractBaseName, DropsFolderAndLastExtension) {
  // Only the last dot of the name counts: "archive.tar.jpg" loses ".jpg" alone, and ".hidden" is
  // all extension, which leaves an empty base. The dot in "pics.d" belongs to the folder, so
  // "noext" stays whole.
  const BaseNameCase cases[] = {
      {"/pics/photo.jpg", "photo"}, {"/pics/archive.tar.jpg", "archive.tar"},
      {"/pics/README", "README"},   {"/pics/.hidden", ""},
      {"photo.JPG", "photo"},       {"/pics.d/noext", "noext"},
  };
  for (const BaseNameCase& c : cases) EXPECT_EQ(ExtractBaseName(c.path), c.base) << c.path;
}

TEST(IsValidFolderName, RefusesEmptyAndTheEightCharacters) {
  for (const char* bad : {"", "a\"b", "a*", "a/b", "c:", "<x", "x>", "why?", "a|b"})
    EXPECT_FALSE(IsValidFolderName(bad)) << bad;
  // "." and ".." pass this check, and so do a tab and UTF-8 bytes above 0x7F, which are negative
  // where char is signed.
  for (const char* good : {"small", ".", "..", "web small", "caf\xc3\xa9", "tab\there"})
    EXPECT_TRUE(IsValidFolderName(good)) << good;
}

TEST(SplitFolderPath, SplitsOnBothSeparators) {
  using Names = std::vector<std::string>;
  // An empty path has no levels at all, not one empty level.
  EXPECT_EQ(SplitFolderPath(""), Names{});
  EXPECT_EQ(SplitFolderPath("small"), Names{"small"});
  // One separator at the end closes the last level without opening an empty one.
  EXPECT_EQ(SplitFolderPath("small\\"), Names{"small"});
  EXPECT_EQ(SplitFolderPath("web\\small"), (Names{"web", "small"}));
  EXPECT_EQ(SplitFolderPath("web/small/"), (Names{"web", "small"}));
}

TEST(SplitFolderPath, EmptyOrBadLevelIsInvalid) {
  // A leading or doubled separator leaves an empty level. The last entry splits cleanly into "a"
  // and "b:c", and the colon makes the second level invalid.
  for (const char* bad : {"\\small", "a\\\\b", "/small", "a//b", "a\\b:c"}) {
    try {
      SplitFolderPath(bad);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Folder name is not valid!");
    }
  }
}

// Dates the file 31 January 2006, 09:05:07 local time.
void SetJanuary31(const std::string& file) {
  std::tm when{};
  // tm_year counts from 1900 and tm_mon from 0, so January is 0.
  when.tm_year = 2006 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 31;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  // A negative value lets mktime work out whether summer time applies, so the clock time holds in
  // the machine's own zone.
  when.tm_isdst = -1;
  // mktime gives seconds and the file date is in nanoseconds; widening first keeps the product in
  // 64 bits.
  SetFileDateTime(file, FileDateTime{int64_t{std::mktime(&when)} * 1000000000});
}

TEST(ExpandRenamePattern, ReplacesNameAndDateIdentifiers) {
  testing::TempDir dir;
  const std::string file = dir.File("photo.jpg");
  testing::WriteFile(file, "x");
  SetJanuary31(file);

  // Minutes are "/n" because "/m" is the month: "/h/n/s" on 09:05:07 gives "090507".
  struct Case {
    const char* pattern;
    const char* expanded;
  } cases[] = {
      {"/F_/y/m/d", "photo_20060131"},
      {"/h/n/s", "090507"},
      {"/F(/Wx/H)", "photo(/Wx/H)"},  // size identifiers wait for the processed picture
      {"x/F/F", "xphotophoto"},
      {"/x/F", "/xphoto"},
      {"", ""},
  };
  TProcessor processor;
  for (const Case& c : cases) {
    processor.RenFilename = c.pattern;
    EXPECT_EQ(processor.ExpandRenamePattern(file), c.expanded) << c.pattern;
  }
}

TEST(ExpandRenamePattern, DateTakenRunningNumberAndCamera) {
  testing::TempDir dir;
  // A photo taken 2019-07-14 10:20:30 with the camera "Camera X/100", and a
  // picture without EXIF; both files dated 2006-01-31 09:05:07.
  const std::string photo = dir.File("photo.jpg"), plain = dir.File("plain.png");
  std::filesystem::copy_file(std::string(PICTAVO_TESTDATA) + "/imaging/jpeg/camera_gps.jpg", photo);
  testing::WritePicture(plain);
  // The dates are set last, since writing the files' contents would renew them.
  for (const std::string& file : {photo, plain}) SetJanuary31(file);

  // "/y" reads the file's date and "/Ty" the date taken, falling back to the file's date without
  // EXIF, hence "2006-2019" against "2006-2006". The digit after "/c" is a least width: 7 under
  // "/c3" becomes "007", while 12345 under "/c4" is not cut.
  struct Case {
    const char* pattern;
    int number;
    const char* photo;
    const char* plain;
  } cases[] = {
      {"/F_/Ty/Tm/Td", 1, "photo_20190714", "plain_20060131"},
      {"/Th/Tn/Ts", 1, "102030", "090507"},
      {"/y-/Ty", 1, "2006-2019", "2006-2006"},
      {"/M_/F", 1, "Camera X_100_photo", "_plain"},  // "/" in a model becomes "_"
      {"/c", 7, "7", "7"},
      {"/F_/c3", 7, "photo_007", "plain_007"},
      {"/c1/c4", 12345, "1234512345", "1234512345"},
      {"/c0", 7, "70", "70"},          // widths run from 1 to 9
      {"/Tx/T", 1, "/Tx/T", "/Tx/T"},  // not identifiers: as typed
      {"/H/W/h/m", 1, "/H/W0901", "/H/W0901"},
  };
  TProcessor processor;
  for (const Case& c : cases) {
    processor.RenFilename = c.pattern;
    processor.RunNumber = c.number;
    EXPECT_EQ(processor.ExpandRenamePattern(photo), c.photo) << c.pattern;
    EXPECT_EQ(processor.ExpandRenamePattern(plain), c.plain) << c.pattern;
  }
}

TEST(IsImageExt, KnowsThePictureExtensionsInAnyCase) {
  for (const char* ext : {".jpg", ".JPG", ".jpeg", ".tif", ".bmp", ".gif", ".pcx", ".Png",
                          // today's formats and the long TIFF extension
                          ".tiff", ".TIFF", ".webp", ".heic", ".HEIF", ".avif", ".jxl"})
    EXPECT_TRUE(TProcessor::IsImageExt(ext)) << ext;
  // The dot is part of the extension, so "jpg" without it is refused.
  for (const char* ext : {".jp2", "", ".txt", "jpg", ".hif", ".jpe"})
    EXPECT_FALSE(TProcessor::IsImageExt(ext)) << ext;
}

}  // namespace
}  // namespace pictavo
