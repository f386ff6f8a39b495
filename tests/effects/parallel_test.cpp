// SPDX-License-Identifier: GPL-3.0-or-later
// Row bands: every row exactly once, failures passed on, thread caps.
#include "effects/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pictavo {
namespace {

// Hands ParallelRows callbacks that record the bands they receive, then checks row coverage, the
// empty case, the thread used and how an exception gets back. ThreadLimit objects set the cap for
// their own scope, so a cap from one test does not leak into the next.
TEST(ParallelRows, CoversEveryRowOnceWhateverTheCap) {
  for (int cap : {1, 2, 3, 8}) {
    for (int rows : {1, 2, 7, 1000}) {
      ThreadLimit limit(cap);
      std::vector<int> seen(static_cast<std::size_t>(rows), 0);
      std::mutex lock;
      ParallelRows(rows, std::size_t{1} << 22, [&](int begin, int end) {
        // Bands can run at the same time. If a row were handed out twice, unguarded increments
        // could lose one; under the lock its count reaches 2 and the comparison fails.
        std::lock_guard guard(lock);
        for (int y = begin; y < end; ++y) ++seen[y];
      });
      EXPECT_EQ(seen, std::vector<int>(static_cast<std::size_t>(rows), 1)) << cap << " " << rows;
    }
  }
}

TEST(ParallelRows, NothingForNoRows) {
  bool called = false;
  ParallelRows(0, 100, [&](int, int) { called = true; });
  EXPECT_FALSE(called);
}

TEST(ParallelRows, CapOfOneKeepsWorkOnTheCallingThread) {
  ThreadLimit limit(1);
  const std::thread::id caller = std::this_thread::get_id();
  ParallelRows(64, std::size_t{1} << 24, [&](int begin, int end) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 64);
  });
}

TEST(ParallelRows, FailureOfABandReachesTheCaller) {
  ThreadLimit limit(4);
  // Atomic because bands on different threads may increment it together.
  std::atomic<int> bands = 0;
  EXPECT_THROW(ParallelRows(100, std::size_t{1} << 24,
                            [&](int begin, int) {
                              ++bands;
                              if (begin > 0) throw std::runtime_error("band failed");
                            }),
               std::runtime_error);
  if (std::thread::hardware_concurrency() > 1) {
    EXPECT_GT(bands.load(), 1);
  }
}

TEST(ThreadLimit, RestoresThePreviousCap) {
  const std::thread::id caller = std::this_thread::get_id();
  {
    ThreadLimit outer(1);
    { ThreadLimit inner(8); }
    // The inner cap of 8 has ended here, so the cap must be 1 again; had 8 stayed, bands could run
    // on other threads.
    ParallelRows(64, std::size_t{1} << 24,
                 [&](int, int) { EXPECT_EQ(std::this_thread::get_id(), caller); });
  }
}

}  // namespace
}  // namespace pictavo
