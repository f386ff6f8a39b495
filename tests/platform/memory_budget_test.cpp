// SPDX-License-Identifier: GPL-3.0-or-later
// The memory budget's accounting: a file holds the largest of its needs,
// gives it back at its end, and a need beyond the whole budget is refused.
#include "platform/memory_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/error.h"

namespace pictavo {
namespace {

TEST(MemoryBudget, AFileHoldsItsLargestNeedUntilItEnds) {
  const uint64_t limit = MemoryBudget::Limit();
  MemoryBudget::SetLimit(1000);
  MemoryBudget::Need(5000);  // outside a file: not counted, not refused
  EXPECT_EQ(MemoryBudget::Used(), 0u);
  {
    const MemoryBudget::FileScope file;
    MemoryBudget::Need(300);
    MemoryBudget::Need(100);
    EXPECT_EQ(MemoryBudget::Used(), 300u);
    MemoryBudget::Need(700);
    EXPECT_EQ(MemoryBudget::Used(), 700u);
    EXPECT_THROW(MemoryBudget::Need(1001), Error);
    EXPECT_EQ(MemoryBudget::Used(), 700u);
  }
  EXPECT_EQ(MemoryBudget::Used(), 0u);
  MemoryBudget::SetLimit(limit);
  EXPECT_GT(MemoryBudget::DefaultLimit(), 0u);
}

// Two files whose needs together exceed the budget run one after the other:
// the second waits until the first has given its share back.
TEST(MemoryBudget, AFileThatDoesNotFitWaitsForTheOthers) {
  const uint64_t limit = MemoryBudget::Limit();
  MemoryBudget::SetLimit(1000);
  std::atomic<uint64_t> usedWhenSecondTook{0};
  {
    std::thread second;
    {
      const MemoryBudget::FileScope first;
      MemoryBudget::Need(600);
      second = std::thread([&] {
        const MemoryBudget::FileScope file;
        MemoryBudget::Need(600);
        usedWhenSecondTook = MemoryBudget::Used();
      });
      while (MemoryBudget::Waiting() == 0) std::this_thread::yield();
      EXPECT_EQ(MemoryBudget::Used(), 600u);
      EXPECT_EQ(usedWhenSecondTook, 0u);
    }  // the first file ends
    second.join();
  }
  EXPECT_EQ(usedWhenSecondTook, 600u);
  EXPECT_EQ(MemoryBudget::Waiting(), 0);
  EXPECT_EQ(MemoryBudget::Used(), 0u);
  MemoryBudget::SetLimit(limit);
}

// Nothing counted inside Uncounted, even within a file: a header probe.
TEST(MemoryBudget, UncountedNeedsTakeNothing) {
  const uint64_t limit = MemoryBudget::Limit();
  MemoryBudget::SetLimit(1000);
  {
    const MemoryBudget::FileScope file;
    {
      const MemoryBudget::Uncounted probe;
      MemoryBudget::Need(5000);
    }
    EXPECT_EQ(MemoryBudget::Used(), 0u);
    MemoryBudget::Need(100);
    EXPECT_EQ(MemoryBudget::Used(), 100u);
  }
  MemoryBudget::SetLimit(limit);
}

}  // namespace
}  // namespace pictavo
