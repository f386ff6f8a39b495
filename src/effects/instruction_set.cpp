// SPDX-License-Identifier: GPL-3.0-or-later
// Detection of the processor's vector instructions and the cap on them.
#include "effects/instruction_set.h"

#include <algorithm>
#include <atomic>

namespace pictavo {

namespace {

InstructionSet Detect() {
#ifdef PICTAVO_X86_SIMD
  __builtin_cpu_init();
  // The x86-64-v3 and -v4 levels by their features: clang knows no level names.
  const bool v3 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                  __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                  __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("sse4.2");
  const bool v4 = v3 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                  __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
                  __builtin_cpu_supports("avx512vl");
  if (!v3) return InstructionSet::Scalar;
  if (!v4 || !__builtin_cpu_supports("avx512vnni")) return InstructionSet::Avx2;
  if (!__builtin_cpu_supports("avx512vbmi") || !__builtin_cpu_supports("avx512vbmi2"))
    return InstructionSet::Avx512;
  return InstructionSet::Vbmi;
#else
  return InstructionSet::Scalar;
#endif
}

// Process-wide, because the passes hand their rows to worker threads.
std::atomic<InstructionSet> limit{InstructionSet::Vbmi};

}  // namespace

InstructionSet ChosenInstructions() {
  static const InstructionSet detected = Detect();
  return std::min(detected, limit.load(std::memory_order_relaxed));
}

InstructionLimit::InstructionLimit(InstructionSet widest) : previous_(limit.exchange(widest)) {}

InstructionLimit::~InstructionLimit() { limit.store(previous_); }

const char* InstructionSetName(InstructionSet set) {
  switch (set) {
    case InstructionSet::Scalar:
      return "Scalar";
    case InstructionSet::Avx2:
      return "Avx2";
    case InstructionSet::Avx512:
      return "Avx512";
    case InstructionSet::Vbmi:
      return "Vbmi";
  }
  return "?";
}

}  // namespace pictavo
