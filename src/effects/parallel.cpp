// SPDX-License-Identifier: GPL-3.0-or-later
// Row bands across cores.
#include "effects/parallel.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace pictavo {

namespace {

// Below this much work a band is not worth a thread of its own.
constexpr std::size_t kMinBytesPerBand = std::size_t{1} << 20;

// 0 means no cap; a cap belongs to the thread that set it.
thread_local int tMaxThreads = 0;

int AvailableThreads() {
  const int hardware = static_cast<int>(std::thread::hardware_concurrency());
  const int threads = std::max(1, hardware);
  return tMaxThreads > 0 ? std::min(threads, tMaxThreads) : threads;
}

}  // namespace

void ParallelRows(int rows, std::size_t rowBytes,
                  const std::function<void(int begin, int end)>& work) {
  if (rows <= 0) return;
  const std::size_t total = static_cast<std::size_t>(rows) * std::max<std::size_t>(rowBytes, 1);
  const std::size_t byWork = std::max<std::size_t>(1, total / kMinBytesPerBand);
  const int bands = static_cast<int>(std::min<std::size_t>(
      {static_cast<std::size_t>(AvailableThreads()), byWork, static_cast<std::size_t>(rows)}));
  if (bands <= 1) {
    work(0, rows);
    return;
  }

  std::exception_ptr failure;
  std::mutex failureLock;
  auto runBand = [&](int band) {
    const int begin = static_cast<int>(static_cast<long long>(rows) * band / bands);
    const int end = static_cast<int>(static_cast<long long>(rows) * (band + 1) / bands);
    try {
      work(begin, end);
    } catch (...) {
      std::lock_guard lock(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(bands - 1));
  try {
    for (int band = 1; band < bands; ++band) threads.emplace_back(runBand, band);
  } catch (const std::system_error&) {
    // No thread to spare: the calling thread does the remaining bands.
    for (int band = static_cast<int>(threads.size()) + 1; band < bands; ++band) runBand(band);
  }
  runBand(0);
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

ThreadLimit::ThreadLimit(int maxThreads) : previous_(tMaxThreads) {
  tMaxThreads = std::max(1, maxThreads);
}

ThreadLimit::~ThreadLimit() { tMaxThreads = previous_; }

}  // namespace pictavo
