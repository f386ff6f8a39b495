// SPDX-License-Identifier: GPL-3.0-or-later
// The recipes of docs/scale-out.md, simulated on one machine: the shards of
// a Kubernetes indexed Job and of a Slurm job array as local processes with
// the variables those engines set, stopped and killed midway as the engines
// do, and run again; and a run stopped by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../engine/engine_fixtures.h"
#include "../support/scratch_volume.h"
#include "../support/temp_dir.h"
#include "cli_fixtures.h"
#include "engine/processor.h"
#include "imaging/image_file.h"

extern char** environ;

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

constexpr const char* kEngineVariables[] = {"SLURM_ARRAY_TASK_ID", "SLURM_ARRAY_TASK_COUNT",
                                            "SLURM_ARRAY_TASK_MIN", "SLURM_ARRAY_TASK_MAX",
                                            "JOB_COMPLETION_INDEX"};

// Starts pictavo-cli with `args` and this process's environment, less the
// job engines' variables, plus `variables`; its output goes to `log`.
pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& variables,
            const std::string& log) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    bool engine = false;
    for (const char* name : kEngineVariables)
      engine = engine || text.starts_with(std::string(name) + "=");
    if (!engine) environment.push_back(text);
  }
  environment.insert(environment.end(), variables.begin(), variables.end());
  std::vector<char*> envp, argv;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> all = {PICTAVO_CLI};
  all.insert(all.end(), args.begin(), args.end());
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, PICTAVO_CLI, &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status, or 128 + the signal that killed it.
int WaitFor(pid_t pid) {
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::size_t LineCount(const std::string& path) {
  const std::string text = ReadFile(path);
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Waits until `path` has `lines` lines; false when that takes too long.
bool WaitForLines(const std::string& path, std::size_t lines) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (LineCount(path) < lines)
    if (std::chrono::steady_clock::now() > limit)
      return false;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// Whether process `pid` is midway: it has written `bytes` (some outputs and
// report lines) and set up its watch for SIGTERM (before that, the signal
// ends it at once, as it would any program still starting).
bool Midway(pid_t pid, uint64_t bytes) {
  const std::string proc = "/proc/" + std::to_string(pid);
  bool watching = false;
  uint64_t written = 0;
  std::istringstream status(ReadFile(proc + "/status")), io(ReadFile(proc + "/io"));
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("SigBlk:"))
      watching = std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1;
  for (std::string line; std::getline(io, line);)
    if (line.starts_with("wchar:")) written = std::stoull(line.substr(6));
  return watching && written >= bytes;
}

// Sends each process its signal as soon as it is midway; false when one
// never gets there.
bool SignalMidway(const std::vector<std::pair<pid_t, int>>& processes, uint64_t bytes) {
  std::vector<bool> sent(processes.size(), false);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::count(sent.begin(), sent.end(), false) > 0) {
    if (std::chrono::steady_clock::now() > limit) return false;
    for (std::size_t i = 0; i < processes.size(); ++i)
      if (!sent[i] && Midway(processes[i].first, bytes)) {
        ::kill(processes[i].first, processes[i].second);
        sent[i] = true;
      }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

// The text of field `name` in a report line whose strings hold no escapes.
std::string FieldOf(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":\"";
  const std::size_t start = line.find(key);
  if (start == std::string::npos) return "";
  const std::size_t end = line.find('"', start + key.size());
  return line.substr(start + key.size(), end - start - key.size());
}

std::vector<std::string> TempFilesBelow(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().filename().string().starts_with(".pictavo-"))
      found.push_back(entry.path().string());
  return found;
}

struct Engine {
  const char* name;
  // The variables of shard `k` (from 1) of 4 when first run, and when run
  // again alone.
  std::vector<std::string> (*first)(int k);
  std::vector<std::string> (*again)(int k);
};

// The indexed Job's pods: JOB_COMPLETION_INDEX from 0; a pod that failed is
// started again with its index.
std::vector<std::string> KubernetesPod(int k) {
  return {"JOB_COMPLETION_INDEX=" + std::to_string(k - 1)};
}

// sbatch --array=1-4, then sbatch --array=K for a task run again alone.
std::vector<std::string> SlurmArrayTask(int k) {
  return {"SLURM_ARRAY_TASK_ID=" + std::to_string(k), "SLURM_ARRAY_TASK_COUNT=4",
          "SLURM_ARRAY_TASK_MIN=1", "SLURM_ARRAY_TASK_MAX=4"};
}

std::vector<std::string> SlurmTaskAlone(int k) {
  const std::string id = std::to_string(k);
  return {"SLURM_ARRAY_TASK_ID=" + id, "SLURM_ARRAY_TASK_COUNT=1", "SLURM_ARRAY_TASK_MIN=" + id,
          "SLURM_ARRAY_TASK_MAX=" + id};
}

class ScaleOut : public ::testing::TestWithParam<Engine> {};

// 300 small photos in nested folders, ten of each name; four shards write
// into one output tree and one report. Shards 1 and 2 get SIGTERM and shard
// 3 SIGKILL midway; the three run again. Then every photo has exactly one
// complete output, the last line of each photo in the merged report says
// written or skipped, and no temporary file is left.
TEST_P(ScaleOut, ShardsStoppedKilledAndRunAgainFinishTheJob) {
  const Engine& engine = GetParam();
  TempDir dir;
  testing::ScopedEnv home("PICTAVO_HOME", dir / "home");
  const char* folders[] = {"a", "a/b", "a/b/c", "d", "d/e 1", "f", "f/g", "h", "h/i/j", "k"};
  std::set<std::string> sources;
  for (const char* folder : folders) {
    fs::create_directories(dir.Path() / "photos" / folder);
    for (int i = 1; i <= 30; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, i % 3 ? "IMG_%04d.JPG" : "IMG_%04d.jpg", i);
      const std::string path = (dir.Path() / "photos" / folder / name).string();
      SaveImageFile(path, testing::Gradient(16, 12));
      sources.insert(path);
    }
  }
  fs::create_directory(dir / "out");
  TProcessor processor;
  processor.SetResize(8, 6, true, false);
  processor.OutFolder = dir / "out";
  processor.SaveToFile(dir / "resize.dat");
  // As the recipes make the list.
  ASSERT_EQ(testing::Shell(dir, "find " + testing::Quote(dir / "photos") +
                                    " -type f -iname '*.jpg' -print0 > " +
                                    testing::Quote(dir / "photos.list"))
                .status,
            0);
  const std::string report = dir / "report.jsonl";
  auto shard = [&](int k, const std::vector<std::string>& variables) {
    return Start({"process", "--jobs", "1", "--keep-originals", "no", "--skip-existing",
                  "--relative-to", dir / "photos", "--report", report, "-0", "--files-from",
                  dir / "photos.list", "--shard", "auto/4", dir / "resize.dat"},
                 variables, dir / ("shard" + std::to_string(k) + ".log"));
  };

  std::vector<pid_t> shards;
  for (int k = 1; k <= 4; ++k) shards.push_back(shard(k, engine.first(k)));
  // Each a few files in (a file's output and report line are some 500 bytes).
  ASSERT_TRUE(
      SignalMidway({{shards[0], SIGTERM}, {shards[1], SIGTERM}, {shards[2], SIGKILL}}, 2500));
  EXPECT_EQ(WaitFor(shards[0]), 143) << ReadFile(dir / "shard1.log");
  EXPECT_EQ(WaitFor(shards[1]), 143) << ReadFile(dir / "shard2.log");
  EXPECT_EQ(WaitFor(shards[2]), 128 + SIGKILL);
  EXPECT_EQ(WaitFor(shards[3]), 0) << ReadFile(dir / "shard4.log");
  for (int k = 1; k <= 3; ++k)
    EXPECT_EQ(WaitFor(shard(k, engine.again(k))), 0)
        << ReadFile(dir / ("shard" + std::to_string(k) + ".log"));

  // Exactly one complete output a photo, where its folder says.
  std::size_t outputs = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir / "out"))
    if (entry.is_regular_file()) ++outputs;
  EXPECT_EQ(outputs, sources.size());
  for (const std::string& source : sources) {
    const std::string output =
        (dir.Path() / "out" / fs::path(source).lexically_relative(dir / "photos")).string();
    const Image picture = LoadImageFile(output);
    EXPECT_EQ(picture.Width(), 8) << output;
    EXPECT_EQ(picture.Height(), 6) << output;
  }
  EXPECT_EQ(TempFilesBelow(dir.Path()), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(dir / "home/RunJournal"));

  // The merged report: whole lines only; the last line of each photo wins.
  std::map<std::string, std::string> last;
  std::string totals;
  for (const std::string& line : [&] {
         std::vector<std::string> lines;
         std::istringstream in(ReadFile(report));
         for (std::string l; std::getline(in, l);) lines.push_back(l);
         return lines;
       }()) {
    ASSERT_TRUE(line.starts_with("{\"") && line.ends_with("}")) << line;
    if (line.starts_with("{\"totals\":true")) {
      totals += line + "\n";
      continue;
    }
    last[FieldOf(line, "source")] = FieldOf(line, "status");
  }
  EXPECT_EQ(std::count(totals.begin(), totals.end(), '\n'), 6)
      << totals;  // the killed shard wrote none
  EXPECT_EQ(last.size(), sources.size());
  for (const std::string& source : sources) {
    ASSERT_TRUE(last.count(source)) << source << " is in no report";
    EXPECT_TRUE(last[source] == "written" || last[source] == "skipped") << source;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ScaleOut,
                         ::testing::Values(Engine{"Kubernetes", KubernetesPod, KubernetesPod},
                                           Engine{"Slurm", SlurmArrayTask, SlurmTaskAlone}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that takes seconds (a 4x2 picture enlarged to 10000x5000 and
// written as PNG): the first signal stops the run taking files, a second
// ends it at once, its half-written file removed;
// the report gets its totals and the exit status says which signal.
TEST(CliProcessSignals, ASecondSignalEndsTheRunAtOnce) {
  for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    TempDir dir;
    testing::WritePicture(dir / "a.png", 4, 2);
    testing::WritePicture(dir / "b.png", 4, 2);
    TProcessor processor;
    TImageProc& resize = *processor.ImageProcs.Find("Resize");
    resize.Enabled = true;
    resize.Params.SetStr("Width", "10000");
    resize.Params.SetStr("Height", "5000");
    processor.OutFolder = "<SrcFolder>out";
    processor.SaveToFile(dir / "large.dat");
    const pid_t run = Start({"process", "-j", "1", "--report", dir / "report.jsonl",
                             dir / "large.dat", dir / "a.png", dir / "b.png"},
                            {}, dir / "log");
    ASSERT_TRUE(SignalMidway({{run, signal}}, 0));
    ASSERT_TRUE(WaitForLines(dir / "log", 2));  // what the first signal does
    EXPECT_EQ(ReadFile(dir / "log"),
              std::string("\npictavo-cli: SIG") + sigabbrev_np(signal) +
                  ": no new file is taken; the files under way have 10 s to finish\n");
    ::kill(run, signal);
    EXPECT_EQ(WaitFor(run), status);
    const std::string totals = ReadFile(dir / "report.jsonl");
    EXPECT_TRUE(
        totals.starts_with("{\"totals\":true,\"files\":2,\"written\":0,\"failed\":0,"
                           "\"skipped\":0,\"not_replaced\":0,\"not_done\":2,"))
        << totals;
    EXPECT_NE(totals.find(std::string("\"stopped_by\":\"SIG") + sigabbrev_np(signal) + "\"}\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "out/a.png"));
    EXPECT_EQ(TempFilesBelow(dir.Path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace pictavo
