// The memory budget's accounting: a file holds the largest of its needs,
// gives it back at its end, and a need beyond the whole budget is refused.
#include "platform/memory_budget.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pictavo
