// SPDX-License-Identifier: GPL-3.0-or-later
// The largest single allocation through operator new since the last reset,
// so that a test can tell that a reader did not allocate what a file
// merely declares.
#pragma once

#include <cstddef>

namespace pictavo::testing {

void ResetLargestAllocation();
std::size_t LargestAllocation();

}  // namespace pictavo::testing
