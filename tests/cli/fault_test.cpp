// SPDX-License-Identifier: GPL-3.0-or-later
// Runs killed at random moments: after every SIGKILL each picture is whole
// under its own name or as its complete output, and the next run leaves no
// temporary file behind. Every killed run is then undone, some after the
// trash was emptied: the undo never loses a picture either.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "../engine/engine_fixtures.h"
#include "../support/scratch_volume.h"
#include "../support/temp_dir.h"
#include "engine/processor.h"
#include "imaging/image_file.h"
#include "imaging/jpeg_transform.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr int kFiles = 50;
constexpr int kKills = 20;

std::string Name(int i, const char* ext) { return "p" + std::to_string(i) + ext; }

pid_t Start(std::vector<std::string> args) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::freopen("/dev/null", "w", stdout);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

pid_t StartRun(const std::string& processorFile, const std::vector<std::string>& files) {
  std::vector<std::string> args = {PICTAVO_CLI,   "process", "--jobs",     "2",
                                   "--overwrite", "yes",     processorFile};
  args.insert(args.end(), files.begin(), files.end());
  return Start(std::move(args));
}

// `pictavo-cli undo` of the last run; its exit status.
int Undo() {
  const pid_t child = Start({PICTAVO_CLI, "undo"});
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each kill's run is undone; every third after the trash was emptied, when
// the undo can only keep what the run made.
bool EmptiesTheTrash(int kill) { return kill % 3 == 2; }

// A trash and a journal of the test's own, for the processes it starts.
struct OwnTrash {
  explicit OwnTrash(const TempDir& dir)
      : data("XDG_DATA_HOME", dir.File("data")), home("PICTAVO_HOME", dir.File("home")) {}
  std::string Trash() const { return std::getenv("XDG_DATA_HOME") + std::string("/Trash"); }
  testing::ScopedEnv data, home;
};

// Runs to the end when `killAfter` is negative, else is killed then.
void RunCli(const std::string& processorFile, const std::vector<std::string>& files,
            std::chrono::microseconds killAfter) {
  const pid_t child = StartRun(processorFile, files);
  if (killAfter.count() >= 0) {
    std::this_thread::sleep_for(killAfter);
    ::kill(child, SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

std::vector<std::string> TempFilesIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().filename().string().rfind(".pictavo-", 0) == 0)
      found.push_back(entry.path().string());
  return found;
}

// How long one whole run takes here, so that kills fall inside runs.
std::chrono::microseconds TimeOfOneRun(const std::string& processorFile,
                                       const std::vector<std::string>& files) {
  const auto start = std::chrono::steady_clock::now();
  RunCli(processorFile, files, std::chrono::microseconds(-1));
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

TEST(KilledRuns, InPlaceLosslessRotateNeverLosesAPicture) {
  TempDir dir;
  const std::string original =
      testing::ReadFile(std::string(PICTAVO_TESTDATA) + "/imaging/jpeg/Reagan.jpg");
  // Every content a picture may have after any number of quarter turns.
  std::set<std::string> whole = {original};
  testing::WriteFile(dir.File("turn.jpg"), original);
  for (int turn = 0; turn < 8; ++turn) {
    // As the engine turns: the EXIF made true of each result.
    const JpegTransform turn90 = JpegTransform::Rotate90;
    TransformJpeg(dir.File("turn.jpg"), dir.File("turn.jpg"), std::span(&turn90, 1), true);
    whole.insert(testing::ReadFile(dir.File("turn.jpg")));
  }
  fs::remove(dir.File("turn.jpg"));
  fs::create_directory(dir.File("pics"));
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(dir.File("pics/" + Name(i, ".jpg")));
    testing::WriteFile(files.back(), original);
  }
  TProcessor processor;
  processor.SetRotate(90);
  processor.SaveToFile(dir.File("rotate.dat"));

  const OwnTrash trash(dir);
  const auto span = TimeOfOneRun(dir.File("rotate.dat"), files);
  ASSERT_EQ(Undo(), 0);  // the journal holds only the killed runs
  std::mt19937 random(17);
  for (int kill = 0; kill < kKills; ++kill) {
    std::vector<std::string> before;
    for (const std::string& file : files) before.push_back(testing::ReadFile(file));
    RunCli(dir.File("rotate.dat"), files, std::chrono::microseconds(random() % (span.count() + 1)));
    for (const std::string& file : files) {
      ASSERT_TRUE(fs::exists(file)) << file << " after kill " << kill;
      EXPECT_TRUE(whole.contains(testing::ReadFile(file))) << file << " after kill " << kill;
    }
    if (EmptiesTheTrash(kill)) fs::remove_all(trash.Trash());
    const int undone = Undo();
    int turned = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
      ASSERT_TRUE(fs::exists(files[i])) << files[i] << " after the undo of kill " << kill;
      const std::string now = testing::ReadFile(files[i]);
      EXPECT_TRUE(whole.contains(now)) << files[i] << " after the undo of kill " << kill;
      turned += now != before[i];
    }
    // With the trash whole, what the run turned is turned back, but for a
    // file of each job killed between its turn and its record.
    if (!EmptiesTheTrash(kill) && undone == 0) {
      EXPECT_LE(turned, 2) << "after kill " << kill;
    }
  }
  RunCli(dir.File("rotate.dat"), files, std::chrono::microseconds(-1));
  EXPECT_EQ(TempFilesIn(dir.Path()), std::vector<std::string>{});
}

TEST(KilledRuns, DeletedSourcesAlwaysHaveTheirCompleteOutput) {
  TempDir dir;
  fs::create_directory(dir.File("pics"));
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(dir.File("pics/" + Name(i, ".png")));
    testing::WritePicture(files.back(), 64, 48);
  }
  const std::string source = testing::ReadFile(files[0]);
  TProcessor processor;
  processor.SetRotate(90);
  processor.OutputAction = 1;
  processor.OutFolder = "<SrcFolder>out";
  processor.SaveFormat = 5;
  processor.SaveToFile(dir.File("rotate.dat"));

  // The run is timed on copies, so that the sources are all there to kill.
  fs::create_directory(dir.File("trial"));
  std::vector<std::string> trial;
  for (int i = 0; i < kFiles; ++i) {
    trial.push_back(dir.File("trial/" + Name(i, ".png")));
    fs::copy_file(files[i], trial.back());
  }
  const OwnTrash trash(dir);
  const auto span = TimeOfOneRun(dir.File("rotate.dat"), trial);
  std::mt19937 random(29);
  // Each picture is its source in place, or its whole output.
  const auto expectNoneLost = [&](const std::string& when) {
    for (int i = 0; i < kFiles; ++i) {
      const std::string output = dir.File("pics/out/" + Name(i, ".png"));
      if (fs::exists(files[i])) {
        EXPECT_EQ(testing::ReadFile(files[i]), source) << files[i] << when;
      } else {
        ASSERT_TRUE(fs::exists(output)) << files[i] << " lost" << when;
        EXPECT_EQ(LoadImageFile(output).Width(), 48) << output << when;
      }
    }
  };
  for (int kill = 0; kill < kKills; ++kill) {
    // Sources deleted by earlier runs come back, so every kill finds work.
    for (const std::string& file : files)
      if (!fs::exists(file)) testing::WriteFile(file, source);
    RunCli(dir.File("rotate.dat"), files, std::chrono::microseconds(random() % (span.count() + 1)));
    expectNoneLost(" after kill " + std::to_string(kill));
    if (EmptiesTheTrash(kill)) fs::remove_all(trash.Trash());
    Undo();
    expectNoneLost(" after the undo of kill " + std::to_string(kill));
  }
  RunCli(dir.File("rotate.dat"), files, std::chrono::microseconds(-1));
  EXPECT_EQ(TempFilesIn(dir.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace pictavo
