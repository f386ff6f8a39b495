// SPDX-License-Identifier: GPL-3.0-or-later
// The instruction-set choice: the limit caps it, and lifts again in order.
#include "effects/instruction_set.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pictavo {
namespace {

TEST(InstructionLimit, CapsTheChoiceWhileAliveAndNests) {
  const InstructionSet widest = ChosenInstructions();
  {
    const InstructionLimit avx2(InstructionSet::Avx2);
    EXPECT_EQ(ChosenInstructions(), std::min(widest, InstructionSet::Avx2));
    EXPECT_TRUE(CanUse(InstructionSet::Scalar));
    EXPECT_FALSE(CanUse(InstructionSet::Avx512));
    {
      const InstructionLimit scalar(InstructionSet::Scalar);
      EXPECT_EQ(ChosenInstructions(), InstructionSet::Scalar);
      EXPECT_FALSE(CanUse(InstructionSet::Avx2));
    }
    EXPECT_EQ(ChosenInstructions(), std::min(widest, InstructionSet::Avx2));
  }
  EXPECT_EQ(ChosenInstructions(), widest);
  // A limit above what the processor has changes nothing.
  const InstructionLimit all(InstructionSet::Vbmi);
  EXPECT_EQ(ChosenInstructions(), widest);
}

}  // namespace
}  // namespace pictavo
