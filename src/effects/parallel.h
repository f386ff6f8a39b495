// SPDX-License-Identifier: GPL-3.0-or-later
// Row bands across cores for pixel passes whose rows are independent of each
// other, so that the result is the same whatever the number of threads.
#pragma once

#include <cstddef>
#include <functional>

namespace pictavo {

// Runs work(begin, end) over contiguous bands that together cover the rows
// [0, rows) exactly once; the calling thread takes one band itself. `rowBytes`
// (about the bytes one row touches) decides how many threads are worth
// starting: small pictures stay on the calling thread. An exception thrown by
// a band is rethrown here after every band has ended.
void ParallelRows(int rows, std::size_t rowBytes,
                  const std::function<void(int begin, int end)>& work);

// While alive, caps the threads that ParallelRows uses when called from this
// thread; 1 runs everything serially. Benchmarks and tests use it, and
// pictavo-cli when it treats several files at once.
class ThreadLimit {
 public:
  explicit ThreadLimit(int maxThreads);
  ~ThreadLimit();
  ThreadLimit(const ThreadLimit&) = delete;
  ThreadLimit& operator=(const ThreadLimit&) = delete;

 private:
  int previous_;
};

}  // namespace pictavo
