// SPDX-License-Identifier: GPL-3.0-or-later
// The processor-file loader over arbitrary bytes, and saving what it read.
#include <cstddef>
#include <cstdint>

#include "engine/processor.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const pictavo::fuzz::MemoryFile file(data, size);
  if (!file.Ok()) return 0;
  pictavo::TProcessor processor;
  processor.LoadFromFile(file.Path());
  pictavo::TProcessor again;
  again = processor;
  if (!(again == processor)) __builtin_trap();
  return 0;
}
