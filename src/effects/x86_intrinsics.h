// SPDX-License-Identifier: GPL-3.0-or-later
// The x86 vector intrinsics, for the pixel loops with hand-written vector
// paths. GCC 12 warns about the undefined vectors inside its own AVX-512
// helpers, wherever they are inlined; the warning is silenced for them only.
#pragma once

#include "effects/instruction_set.h"

#ifdef PICTAVO_X86_SIMD
#if defined(__clang__)
#include <immintrin.h>
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif
#endif
