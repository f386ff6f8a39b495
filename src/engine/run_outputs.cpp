// The process-wide table of outputs written by the runs under way.
#include "engine/run_outputs.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/error.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;

struct Claim {
  const RunOutputs* run;
  std::string source;
};

struct Table {
  std::mutex mutex;
  std::map<std::string, Claim> claims;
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

RunOutputs::~RunOutputs() { ReleaseAll(); }

RunOutputs& RunOutputs::operator=(const RunOutputs& other) {
  if (this != &other) {
    ReleaseAll();
    folders_.clear();
  }
  return *this;
}

void RunOutputs::ReleaseAll() {
  Table& table = Claims();
  std::lock_guard lock(table.mutex);
  for (const std::string& key : claimed_) table.claims.erase(key);
  claimed_.clear();
}

void RunOutputs::Claim(const std::string& output, const std::string& source) {
  const std::string key = KeyOf(output);
  Table& table = Claims();
  std::lock_guard lock(table.mutex);
  const auto [at, inserted] = table.claims.try_emplace(key, pictavo::Claim{this, source});
  if (!inserted)
    throw Error(output + " is already the output of " + at->second.source +
                (at->second.run == this ? "" : " in another run") + ": not replaced");
  claimed_.insert(key);
}

void RunOutputs::Release(const std::string& output) {
  const std::string key = KeyOf(output);
  if (claimed_.erase(key) == 0) return;
  Table& table = Claims();
  std::lock_guard lock(table.mutex);
  table.claims.erase(key);
}

bool RunOutputs::FirstVisit(const std::string& folder) {
  return folders_.insert(KeyOf(folder)).second;
}

}  // namespace pictavo
