// SPDX-License-Identifier: GPL-3.0-or-later
// The run journal lives in the state folder, or with everything else under
// $PICTAVO_HOME; a run's file goes there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/scratch_volume.h"
#include "../support/temp_dir.h"
#include "engine/run_journal.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

TEST(JournalFolderTest, TheJournalIsInTheStateFolder) {
  testing::TempDir dir;
  const std::string root = dir.Path().string();
  ScopedEnv pictavoHome("PICTAVO_HOME", "");
  // Configuration and state get different roots, so a journal put under the wrong one would create
  // the config folder that the last check expects to be absent.
  ScopedEnv config("XDG_CONFIG_HOME", root + "/config");
  ScopedEnv state("XDG_STATE_HOME", root + "/state");
  EXPECT_EQ(JournalFolder(), root + "/state/pictavo/RunJournal/");
  RunJournal journal;
  journal.Start("box1");
  journal.Output(root + "/a.jpg", root + "/a.jpg");
  journal.Finish();
  // ReadJournal()[0] below needs an entry to exist, so a wrong count has to end the test here.
  ASSERT_EQ(ReadJournal().size(), 1u);
  // parent_path() gives no trailing slash, which is why this text differs from the JournalFolder()
  // result by its last character.
  EXPECT_EQ(fs::path(ReadJournal()[0].file).parent_path(), root + "/state/pictavo/RunJournal");
  EXPECT_FALSE(fs::exists(root + "/config"));
}

TEST(JournalFolderTest, PictavoHomeKeepsTheJournal) {
  testing::TempDir dir;
  const std::string root = dir.Path().string();
  ScopedEnv pictavoHome("PICTAVO_HOME", root);
  // The state folder is set as well, to show that PICTAVO_HOME wins over it: after a whole run it
  // still does not exist.
  ScopedEnv state("XDG_STATE_HOME", root + "/state");
  // Under PICTAVO_HOME the journal sits directly in the root, without the "pictavo" level used in
  // the state folder.
  EXPECT_EQ(JournalFolder(), root + "/RunJournal/");
  RunJournal journal;
  journal.Start("box1");
  journal.Finish();
  EXPECT_FALSE(fs::exists(root + "/state"));
}

}  // namespace
}  // namespace pictavo
