// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide table of outputs written by the runs under way.
#include "engine/run_outputs.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

#include "platform/error.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;

struct OutputClaim {
  const void* run;
  std::string source;
};

struct Table {
  std::mutex mutex;
  std::map<std::string, OutputClaim> claims;
};

Table& Claims() {
  static Table table;
  return table;
}

// One key for every spelling of a path: "a/../b.jpg", "./b.jpg" and a link
// to the folder all name the same file.
std::string KeyOf(const std::string& path) {
  std::error_code ec;
  fs::path key = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : key.string();
}

}  // namespace

struct RunOutputs::Run {
  ~Run() {
    Table& table = Claims();
    std::lock_guard lock(table.mutex);
    for (const std::string& key : claimed) table.claims.erase(key);
  }
  std::mutex mutex;               // the copies of a run's processor work in several threads
  std::set<std::string> claimed;  // keys of the process-wide table
  std::set<std::string> folders;
  std::optional<timespec> started;  // set by StartRun
};

RunOutputs::RunOutputs() : run_(std::make_shared<Run>()) {}

void RunOutputs::StartRun() {
  run_ = std::make_shared<Run>();
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  run_->started = now;
}

void RunOutputs::CheckUnchangedSinceStart(const std::string& path) const {
  struct stat st {};
  if (!run_->started || ::stat(path.c_str(), &st) != 0) return;
  // The change time cannot be set back: a file newer than the run was
  // written during it. The file system's clock is coarser than the run's,
  // so a file written just before the run never counts as newer.
  if (std::tie(st.st_ctim.tv_sec, st.st_ctim.tv_nsec) >
      std::tie(run_->started->tv_sec, run_->started->tv_nsec))
    throw Error(path + " was written by another program or run during this run: not replaced");
}

void RunOutputs::Claim(const std::string& output, const std::string& source) {
  const std::string key = KeyOf(output);
  Table& table = Claims();
  std::scoped_lock lock(table.mutex, run_->mutex);
  const auto [at, inserted] = table.claims.try_emplace(key, OutputClaim{run_.get(), source});
  if (!inserted)
    throw Error(output + " is already the output of " + at->second.source +
                (at->second.run == run_.get() ? "" : " in another run") + ": not replaced");
  run_->claimed.insert(key);
}

void RunOutputs::Release(const std::string& output) {
  const std::string key = KeyOf(output);
  Table& table = Claims();
  std::scoped_lock lock(table.mutex, run_->mutex);
  if (run_->claimed.erase(key) != 0) table.claims.erase(key);
}

bool RunOutputs::FirstVisit(const std::string& folder) {
  const std::string key = KeyOf(folder);
  std::lock_guard lock(run_->mutex);
  return run_->folders.insert(key).second;
}

}  // namespace pictavo
