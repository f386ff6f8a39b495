// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide memory budget.
#include "platform/memory_budget.h"

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/cgroup_memory.h"
#include "platform/error.h"

namespace pictavo {
namespace {

struct Budget {
  Budget() {
#ifdef __GLIBC__
    // A freed picture-sized buffer goes back to the system at once. glibc
    // otherwise raises its threshold after the first large free, and the
    // decoders' planes then come from each worker thread's own heap, which
    // keeps them when freed: measured with two workers over 20-megapixel
    // HEIC and JPEG XL files, 319 MB against 191 MB under a 200 MB budget.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  }
  std::mutex mutex;
  std::condition_variable released;
  uint64_t limit = MemoryBudget::DefaultLimit();
  uint64_t used = 0;
  int waiting = 0;
};

Budget& TheBudget() {
  static Budget budget;
  return budget;
}

thread_local MemoryBudget::FileScope* currentFile = nullptr;

std::string Megabytes(uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); }

}  // namespace

uint64_t MemoryBudget::DefaultLimit() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  const uint64_t half = pages <= 0 || pageSize <= 0
                            ? uint64_t{4} << 30
                            : static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 2;
  const std::optional<uint64_t> group = CgroupMemoryLimit();
  return group ? std::min(half, BudgetWithin(*group)) : half;
}

uint64_t MemoryBudget::BudgetWithin(uint64_t limit) {
  // The program, its libraries, the codecs' own buffers and the page cache
  // of the files read and written count against the limit too, outside the
  // budget: a quarter of it, at least 64 MB, but never more than half.
  const uint64_t margin = std::min(std::max(limit / 4, uint64_t{64} << 20), limit / 2);
  return limit - margin;
}

void MemoryBudget::SetLimit(uint64_t bytes) {
  Budget& budget = TheBudget();
  {
    std::lock_guard lock(budget.mutex);
    budget.limit = bytes;
  }
  budget.released.notify_all();
}

uint64_t MemoryBudget::Limit() {
  Budget& budget = TheBudget();
  std::lock_guard lock(budget.mutex);
  return budget.limit;
}

uint64_t MemoryBudget::Used() {
  Budget& budget = TheBudget();
  std::lock_guard lock(budget.mutex);
  return budget.used;
}

int MemoryBudget::Waiting() {
  Budget& budget = TheBudget();
  std::lock_guard lock(budget.mutex);
  return budget.waiting;
}

MemoryBudget::FileScope::FileScope() : outer_(currentFile) { currentFile = this; }

MemoryBudget::FileScope::~FileScope() {
  currentFile = outer_;
  if (held_ == 0) return;
  Budget& budget = TheBudget();
  {
    std::lock_guard lock(budget.mutex);
    budget.used -= held_;
  }
  budget.released.notify_all();
}

MemoryBudget::Uncounted::Uncounted() : file_(currentFile) { currentFile = nullptr; }

MemoryBudget::Uncounted::~Uncounted() { currentFile = file_; }

void MemoryBudget::Need(uint64_t bytes) {
  FileScope* file = currentFile;
  if (!file || bytes <= file->held_) return;
  Budget& budget = TheBudget();
  std::unique_lock lock(budget.mutex);
  if (bytes > budget.limit)
    throw Error("Not enough memory: the picture needs " + Megabytes(bytes) +
                " MB, more than the memory budget of " + Megabytes(budget.limit) + " MB");
  if (file->held_ == 0) {
    ++budget.waiting;
    budget.released.wait(lock,
                         [&] { return budget.used == 0 || budget.used + bytes <= budget.limit; });
    --budget.waiting;
  }
  budget.used += bytes - file->held_;
  file->held_ = bytes;
}

}  // namespace pictavo
