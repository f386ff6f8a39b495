// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel loops compiled for several instruction sets, the one that
// ChosenInstructions() allows picked at run time. Only loops whose result
// cannot depend on the instruction set belong here: whole numbers, or exact
// operations such as a correctly rounded division (the effects build without
// contracting floating-point multiply-adds).
//
// A loop is written once as a body marked PICTAVO_VECTOR_BODY and called
// through RunVectorClones<Body>(args...): the body is inlined into one copy
// of the caller per instruction set, each compiled for its own set.
#pragma once

#include <utility>

#include "effects/instruction_set.h"

#if defined(PICTAVO_X86_SIMD) && !defined(__clang__)
#define PICTAVO_VECTOR_BODY [[gnu::always_inline]] inline
#define PICTAVO_HAVE_VECTOR_CLONES 1
#else
#define PICTAVO_VECTOR_BODY inline
#endif

namespace pictavo {

#ifdef PICTAVO_HAVE_VECTOR_CLONES
namespace vector_clones {

template <auto kBody, typename... Args>
[[gnu::target("arch=x86-64-v4")]] void RunAvx512(Args&&... args) {
  kBody(std::forward<Args>(args)...);
}

template <auto kBody, typename... Args>
[[gnu::target("arch=x86-64-v3")]] void RunAvx2(Args&&... args) {
  kBody(std::forward<Args>(args)...);
}

}  // namespace vector_clones
#endif

template <auto kBody, typename... Args>
void RunVectorClones(Args&&... args) {
#ifdef PICTAVO_HAVE_VECTOR_CLONES
  if (CanUse(InstructionSet::Avx512))
    return vector_clones::RunAvx512<kBody>(std::forward<Args>(args)...);
  if (CanUse(InstructionSet::Avx2))
    return vector_clones::RunAvx2<kBody>(std::forward<Args>(args)...);
#endif
  kBody(std::forward<Args>(args)...);
}

}  // namespace pictavo
