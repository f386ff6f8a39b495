// SPDX-License-Identifier: GPL-3.0-or-later
// The one choice of vector instructions for the pixel loops: which set the
// processor has, and a cap that tests use to run the narrower paths.
#pragma once

// The one test for code written with x86-64 vector instructions (intrinsics,
// target attributes, processor feature queries). Other processors, arm64
// among them, build the plain paths only.
#if defined(__x86_64__) && defined(__GNUC__)
#define PICTAVO_X86_SIMD 1
#endif

namespace pictavo {

// Each set includes the ones before it. Avx2 is x86-64-v3; Avx512 is
// x86-64-v4 with the dot-product instructions (VNNI); Vbmi adds the byte
// permutes and compresses (VBMI and VBMI2). Every path gives the same
// result; only the speed differs.
enum class InstructionSet { Scalar, Avx2, Avx512, Vbmi };

// The widest set the processor has, capped by a live InstructionLimit.
InstructionSet ChosenInstructions();

// True when code written for `set` may run.
inline bool CanUse(InstructionSet set) { return set <= ChosenInstructions(); }

// While alive, caps the instructions of every thread at `widest`, so that a
// test can compare the paths. Limits nest; the innermost wins.
class InstructionLimit {
 public:
  explicit InstructionLimit(InstructionSet widest);
  ~InstructionLimit();
  InstructionLimit(const InstructionLimit&) = delete;
  InstructionLimit& operator=(const InstructionLimit&) = delete;

 private:
  InstructionSet previous_;
};

// The name of a set, for messages: "Scalar", "Avx2", "Avx512", "Vbmi".
const char* InstructionSetName(InstructionSet set);

}  // namespace pictavo
