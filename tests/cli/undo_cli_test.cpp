// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo-cli process keeping originals and pictavo-cli undo: real processes
// over real files, with a data folder and a trash of the test's own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../engine/engine_fixtures.h"
#include "../support/scratch_volume.h"
#include "../support/temp_dir.h"
#include "engine/processor.h"
#include "engine/run_journal.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;

struct Result {
  int status;
  std::string out;
};

Result Cli(const std::string& args) {
  FILE* pipe = popen((std::string(PICTAVO_CLI) + " " + args + " 2>&1 </dev/null").c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), pipe)) > 0;) out.append(buf.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class CliUndo : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedEnv data{"XDG_DATA_HOME", dir / "data"};
  ScopedEnv home{"PICTAVO_HOME", dir / "home"};

  // Two JPEGs rotated in place by a processor file, as the quick box does.
  std::string Rotate(const std::string& options, bool keepInFile = true) {
    TProcessor processor;
    processor.SetRotate(90);
    processor.AskOverwrite = false;
    processor.KeepOriginals = keepInFile;
    processor.SaveToFile(dir / "rotate.dat");
    for (const char* name : {"a.jpg", "b.jpg"}) {
      fs::remove(dir / name);
      fs::copy_file(std::string(PICTAVO_TESTDATA) + "/imaging/jpeg/Reagan.jpg", dir / name);
    }
    const Result r = Cli("process " + options + " '" + dir / "rotate.dat" + "' '" + dir / "a.jpg" +
                         "' '" + dir / "b.jpg" + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
  }
};

TEST_F(CliUndo, ListsThenUndoesTheLastRunByteForByte) {
  const std::string original = ReadFile(std::string(PICTAVO_TESTDATA) + "/imaging/jpeg/Reagan.jpg");
  Rotate("");
  ASSERT_TRUE(ReadFile(dir / "a.jpg") != original);
  Result r = Cli("undo --list");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const std::string& line :
       {"remove " + dir / "a.jpg (into the trash)\n", "restore " + dir / "b.jpg from the trash\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
  EXPECT_TRUE(ReadFile(dir / "a.jpg") != original);  // a list changes nothing

  r = Cli("undo");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(ReadFile(dir / "a.jpg") == original);
  EXPECT_TRUE(ReadFile(dir / "b.jpg") == original);
  r = Cli("undo");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "pictavo-cli: no run to undo\n");
}

// After the trash was emptied the rotated files are the only copies of the
// pictures: the undo keeps them, says why, and fails.
TEST_F(CliUndo, AnEmptiedTrashNeverCostsThePicture) {
  Rotate("");
  const std::string rotated = ReadFile(dir / "a.jpg");
  fs::remove_all(dir / "data/Trash");
  const Result r = Cli("undo");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("keep " + dir / "a.jpg" + ": its original is no longer in the trash"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(ReadFile(dir / "a.jpg"), rotated);
  EXPECT_TRUE(fs::exists(dir / "b.jpg"));
}

// A run still going on (here one this test holds open) is not undone.
TEST_F(CliUndo, ARunStillGoingOnIsRefused) {
  Rotate("");
  RunJournal running;
  running.Start("pictavo-cli");
  const Result r = Cli("undo");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("is still going on"), std::string::npos) << r.out;
  running.Finish();  // it changed nothing: it leaves no entry
  EXPECT_EQ(Cli("undo").status, 0);
  EXPECT_EQ(ReadFile(dir / "a.jpg"),
            ReadFile(std::string(PICTAVO_TESTDATA) + "/imaging/jpeg/Reagan.jpg"));
}

TEST_F(CliUndo, KeepOriginalsFromTheFileAndTheOption) {
  struct Case {
    const char* option;
    bool inFile;
    bool kept;
  } cases[] = {{"", false, false},
               {"--keep-originals yes", false, true},
               {"--keep-originals no", true, false}};
  for (const Case& c : cases) {
    fs::remove_all(dir / "data");
    fs::remove_all(dir / "home");
    Rotate(c.option, c.inFile);
    EXPECT_EQ(fs::exists(dir / "data/Trash/files/a.jpg"), c.kept) << c.option;
    EXPECT_EQ(Cli("undo --list").status, c.kept ? 0 : 1) << c.option;
  }
  EXPECT_EQ(Cli("process --keep-originals maybe p.dat a.jpg").status, 2);
}

// Batch runs keep their journal out of the data folder: none without kept
// originals, or in the folder --journal names, where undo finds it.
TEST_F(CliUndo, JournalGoesWhereTheRunSays) {
  Rotate("--keep-originals no");
  EXPECT_FALSE(fs::exists(dir / "home/RunJournal"));
  Rotate("--journal " + dir / "journal");
  EXPECT_FALSE(fs::exists(dir / "home/RunJournal"));
  EXPECT_EQ(ReadJournal(dir / "journal").size(), 1u);
  EXPECT_EQ(Cli("undo --list").status, 1);
  const Result r = Cli("undo --journal " + dir / "journal");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(ReadFile(dir / "a.jpg") ==
              ReadFile(std::string(PICTAVO_TESTDATA) + "/imaging/jpeg/Reagan.jpg"));
  EXPECT_EQ(Cli("undo --all").status, 2);
}

}  // namespace
}  // namespace pictavo
