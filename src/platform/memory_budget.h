// SPDX-License-Identifier: GPL-3.0-or-later
// One memory budget for the pictures of the whole process, shared by the
// files that runs treat at once: a file that would exceed it waits for
// others to finish, and one that can never fit fails with a clear message.
#pragma once

#include <cstdint>

namespace pictavo {

class MemoryBudget {
 public:
  // Half of the physical memory, or BudgetWithin the control group's memory
  // limit when that is smaller.
  static uint64_t DefaultLimit();
  // The budget that a memory limit of `limit` bytes leaves for pictures.
  static uint64_t BudgetWithin(uint64_t limit);
  static void SetLimit(uint64_t bytes);
  static uint64_t Limit();
  // Bytes held by the files under way.
  static uint64_t Used();
  // Files waiting for room.
  static int Waiting();

  // The treatment of one file in the current thread; what it was given
  // goes back to the budget at its end.
  class FileScope {
   public:
    FileScope();
    ~FileScope();
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;

   private:
    friend class MemoryBudget;
    FileScope* outer_;
    uint64_t held_ = 0;
  };

  // Within it, the current thread's needs are not counted: reading a
  // file's header allocates no picture, whatever size the header declares.
  class Uncounted {
   public:
    Uncounted();
    ~Uncounted();
    Uncounted(const Uncounted&) = delete;
    Uncounted& operator=(const Uncounted&) = delete;

   private:
    FileScope* file_;
  };

  // The current file will need `bytes` at once. Its first need waits until
  // the budget has room (or nothing else is held); a larger later need is
  // taken without waiting, so that two files never wait for each other.
  // Throws pictavo::Error when `bytes` exceeds the whole budget. Outside a
  // file (previews, tests) nothing is counted.
  static void Need(uint64_t bytes);
};

}  // namespace pictavo
