// SPDX-License-Identifier: GPL-3.0-or-later
// The run journal lives in the state folder; one left in the settings'
// folder by an older version moves there at its first use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/scratch_volume.h"
#include "../support/temp_dir.h"
#include "engine/run_journal.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

TEST(JournalFolderTest, OldJournalMovesToTheStateFolderOnce) {
  testing::TempDir dir;
  const std::string root = dir.Path().string();
  ScopedEnv pictavoHome("PICTAVO_HOME", "");
  ScopedEnv config("XDG_CONFIG_HOME", root + "/config");
  ScopedEnv state("XDG_STATE_HOME", root + "/state");
  const std::string old = root + "/config/pictavo/RunJournal.txt";
  fs::create_directories(fs::path(old).parent_path());
  std::ofstream(old) << "old runs\n";

  EXPECT_EQ(JournalPath(), root + "/state/pictavo/RunJournal.txt");
  EXPECT_FALSE(fs::exists(old));
  std::ifstream in(JournalPath());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "old runs");
}

TEST(JournalFolderTest, PictavoHomeKeepsTheJournal) {
  testing::TempDir dir;
  const std::string root = dir.Path().string();
  ScopedEnv pictavoHome("PICTAVO_HOME", root);
  ScopedEnv state("XDG_STATE_HOME", root + "/state");
  std::ofstream(root + "/RunJournal.txt") << "runs\n";
  EXPECT_EQ(JournalPath(), root + "/RunJournal.txt");
  EXPECT_TRUE(fs::exists(root + "/RunJournal.txt"));
  EXPECT_FALSE(fs::exists(root + "/state"));
}

}  // namespace
}  // namespace pictavo
