// SPDX-License-Identifier: GPL-3.0-or-later
// operator new of the imaging tests, which records the largest request.
#include "largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace pictavo::testing {
namespace {

// Replaces the global new and delete of the program it is linked into: plain and array new share
// one function, which raises an atomic high-water mark before it calls malloc.
std::atomic<std::size_t> largest{0};

void* Allocate(std::size_t size) {
  std::size_t seen = largest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once another thread has stored an equal or
  // larger size.
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  // malloc(0) may return null, which would pass for exhaustion.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void ResetLargestAllocation() { largest = 0; }
std::size_t LargestAllocation() { return largest; }

}  // namespace pictavo::testing

void* operator new(std::size_t size) { return pictavo::testing::Allocate(size); }
void* operator new[](std::size_t size) { return pictavo::testing::Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
