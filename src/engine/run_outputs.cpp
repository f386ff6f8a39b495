// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide table of outputs written by the runs under way.
#include "engine/run_outputs.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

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
};

RunOutputs::RunOutputs() : run_(std::make_shared<Run>()) {}

void RunOutputs::StartRun() { run_ = std::make_shared<Run>(); }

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
