// SPDX-License-Identifier: GPL-3.0-or-later
// Dropped folders: the pictures of nested folders in name order, hidden
// files, links to folders and other files skipped, a folder that cannot be
// read reported, and a listing stopped half way.
#include "engine/folder_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/temp_dir.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;

// Each test builds a small tree with Make, lists it through ListFolderPictures and compares the
// result with full paths from Path and Paths. gtest constructs a new fixture for every test, so
// each one starts with its own TempDir.
class FolderListingTest : public ::testing::Test {
 protected:
  // The file holds the single byte 'x', so a listing that includes it has gone by the name and not
  // by picture content. The temporary stream closes at the end of its statement, so the file is
  // complete on disk when the path is returned.
  std::string Make(const std::string& relative) {
    const fs::path path = fs::path(dir_.Path()) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path).put('x');
    return path.string();
  }
  // Only builds the name and creates nothing, so it also serves for files that must not exist.
  std::string Path(const std::string& relative) const {
    return (fs::path(dir_.Path()) / relative).string();
  }
  // Keeps the given order, so comparing with the result checks the sequence as well as the set.
  std::vector<std::string> Paths(const std::vector<std::string>& relatives) const {
    std::vector<std::string> paths;
    for (const std::string& r : relatives) paths.push_back(Path(r));
    return paths;
  }

  testing::TempDir dir_;
};

TEST_F(FolderListingTest, NestedFoldersGivePicturesInNameOrder) {
  // Made out of name order, b.jpg before a.PNG, so creation order cannot pass for sorting.
  for (const char* file :
       {"top/b.jpg", "top/a.PNG", "top/notes.txt", "top/m/c.tif", "top/m/deep/d.webp", "top/z.gif",
        "top/.hidden.jpg", "top/.thumbs/e.jpg", "top/noext"})
    Make(file);
  const FolderListing listing = ListFolderPictures({Path("top")});
  EXPECT_TRUE(listing.errors.empty());
  EXPECT_FALSE(listing.cancelled);
  // Byte order of names: upper case before lower, a sub-folder at its place.
  EXPECT_EQ(listing.files,
            Paths({"top/a.PNG", "top/b.jpg", "top/m/c.tif", "top/m/deep/d.webp", "top/z.gif"}));
}

TEST_F(FolderListingTest, FilesStayAsGivenBetweenFolders) {
  Make("one/x.jpg");
  // A file is handed on whatever it names: the run says what is wrong with it.
  const std::vector<std::string> paths = {Path("given.txt"), Path("one"), Path("missing.jpg")};
  const FolderListing listing = ListFolderPictures(paths);
  EXPECT_EQ(listing.files,
            (std::vector<std::string>{Path("given.txt"), Path("one/x.jpg"), Path("missing.jpg")}));
}

// The link "loop" points back at its own parent, so a listing that followed it would meet pics
// again inside itself. A linked file is listed under the link's path, not its target's.
TEST_F(FolderListingTest, LinksToFoldersAreSkippedLinksToFilesTaken) {
  Make("pics/real.jpg");
  Make("elsewhere/far.jpg");
  fs::create_directory_symlink(Path("elsewhere"), Path("pics/link-folder"));
  fs::create_directory_symlink(Path("pics"), Path("pics/loop"));
  fs::create_symlink(Path("elsewhere/far.jpg"), Path("pics/link.jpg"));
  const FolderListing listing = ListFolderPictures({Path("pics")});
  EXPECT_EQ(listing.files, Paths({"pics/link.jpg", "pics/real.jpg"}));
}

TEST_F(FolderListingTest, UnreadableFolderIsReportedTheRestListed) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  Make("pics/a.jpg");
  Make("pics/locked/b.jpg");
  fs::permissions(Path("pics/locked"), fs::perms::none);
  const FolderListing listing = ListFolderPictures({Path("pics")});
  EXPECT_EQ(listing.files, Paths({"pics/a.jpg"}));
  ASSERT_EQ(listing.errors.size(), 1u);
  // rfind from position 0 tests for a prefix; the reason after the colon is left open.
  EXPECT_EQ(listing.errors[0].rfind("Processing " + Path("pics/locked") + " : ", 0), 0u)
      << listing.errors[0];
}

TEST_F(FolderListingTest, ProgressCanStopTheListing) {
  for (int i = 0; i < 600; ++i) Make("many/" + std::to_string(1000 + i) + ".jpg");
  std::vector<std::size_t> told;
  // At 256 the callback returns false: the listing keeps those 256 of 600 files and makes no
  // closing call.
  const FolderListing listing = ListFolderPictures({Path("many")}, [&](std::size_t found) {
    told.push_back(found);
    return found < 256;
  });
  EXPECT_TRUE(listing.cancelled);
  EXPECT_EQ(told, (std::vector<std::size_t>{256}));
  EXPECT_EQ(listing.files.size(), 256u);
}

TEST_F(FolderListingTest, ProgressEndsWithTheWholeCount) {
  // Starting at 1000 gives every name four digits, so byte order is also numeric order.
  for (int i = 0; i < 300; ++i) Make("many/" + std::to_string(1000 + i) + ".jpg");
  std::vector<std::size_t> told;
  const FolderListing listing = ListFolderPictures({Path("many")}, [&](std::size_t found) {
    told.push_back(found);
    return true;
  });
  // One call at 256, then a last one with the total of 300.
  EXPECT_EQ(told, (std::vector<std::size_t>{256, 300}));
  EXPECT_EQ(listing.files.front(), Path("many/1000.jpg"));
  EXPECT_EQ(listing.files.back(), Path("many/1299.jpg"));
}

}  // namespace
}  // namespace pictavo
