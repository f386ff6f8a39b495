// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its files: cache and state folders after the XDG
// base directories, everything in one folder with $PICTAVO_HOME, and a file
// moved once from an old place.
#include "platform/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/scratch_volume.h"
#include "../support/temp_dir.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

struct FolderCase {
  const char* name;
  const char* pictavoHome;
  const char* cacheHome;
  const char* stateHome;
  const char* cache;  // expected, "~" standing for $HOME
  const char* state;
};

class DataFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderTest, CacheAndStateFolders) {
  const FolderCase& c = GetParam();
  ScopedEnv home("HOME", "/home/u");
  ScopedEnv pictavoHome("PICTAVO_HOME", c.pictavoHome);
  ScopedEnv cache("XDG_CACHE_HOME", c.cacheHome);
  ScopedEnv state("XDG_STATE_HOME", c.stateHome);
  EXPECT_EQ(CacheFolder(), c.cache);
  EXPECT_EQ(StateFolder(), c.state);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DataFolderTest,
    ::testing::Values(FolderCase{"Defaults", "", "", "", "/home/u/.cache/pictavo/",
                                 "/home/u/.local/state/pictavo/"},
                      FolderCase{"XdgFolders", "", "/c", "/s/", "/c/pictavo/", "/s/pictavo/"},
                      // XDG base directory rules: a relative path is ignored.
                      FolderCase{"RelativeXdgIgnored", "", "rel", "rel", "/home/u/.cache/pictavo/",
                                 "/home/u/.local/state/pictavo/"},
                      FolderCase{"PictavoHomeHoldsAll", "/p", "/c", "/s", "/p/Temp/", "/p/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MoveOnceTest, MovesWhenOnlyTheOldFileExists) {
  testing::TempDir dir;
  const std::string from = dir.Path().string() + "/old/journal.txt";
  const std::string to = dir.Path().string() + "/new/deeper/journal.txt";
  fs::create_directories(fs::path(from).parent_path());
  std::ofstream(from) << "runs";
  MoveOnce(from, to);
  EXPECT_FALSE(fs::exists(from));
  std::ifstream in(to);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "runs");

  // A newer file in the new place is never replaced by an old one.
  std::ofstream(from) << "older";
  MoveOnce(from, to);
  EXPECT_TRUE(fs::exists(from));
  std::ifstream again(to);
  again >> text;
  EXPECT_EQ(text, "runs");
}

TEST(MoveOnceTest, NothingToMoveIsNoError) {
  testing::TempDir dir;
  const std::string to = dir.Path().string() + "/new/journal.txt";
  MoveOnce(dir.Path().string() + "/none.txt", to);
  EXPECT_FALSE(fs::exists(to));
}

}  // namespace
}  // namespace pictavo
