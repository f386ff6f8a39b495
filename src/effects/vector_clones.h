// Pixel loops compiled for several instruction sets, the best one the
// processor has picked at run time. Only loops whose result cannot depend on
// the instruction set belong here: whole numbers, or exact operations such
// as a correctly rounded division (the effects build without contracting
// floating-point multiply-adds).
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PICTAVO_VECTOR_CLONES \
  __attribute__((target_clones("default", "arch=x86-64-v3", "arch=x86-64-v4")))
#else
#define PICTAVO_VECTOR_CLONES
#endif
