// SPDX-License-Identifier: GPL-3.0-or-later
// Process-wide locks on output paths.
#include "engine/path_lock.h"

#include <condition_variable>
#include <mutex>
#include <set>

namespace pictavo {

namespace {

struct LockedPaths {
  std::mutex mutex;
  std::condition_variable released;
  std::set<std::string> paths;
};

LockedPaths& Locked() {
  // Never destroyed: a run may still hold a lock while the program ends.
  static auto* locked = new LockedPaths;
  return *locked;
}

}  // namespace

PathLock::PathLock(std::string path) : path_(std::move(path)) {
  LockedPaths& locked = Locked();
  std::unique_lock lock(locked.mutex);
  locked.released.wait(lock, [&] { return !locked.paths.contains(path_); });
  locked.paths.insert(path_);
}

PathLock::~PathLock() {
  LockedPaths& locked = Locked();
  {
    std::lock_guard lock(locked.mutex);
    locked.paths.erase(path_);
  }
  locked.released.notify_all();
}

}  // namespace pictavo
