// SPDX-License-Identifier: GPL-3.0-or-later
// The processor cores this process may run on, and their share among files
// treated at once.
#pragma once

#include <cstddef>

namespace pictavo {

// The cores this process may run on: fewer than the machine's when it is
// pinned (taskset); at least 1.
unsigned UsableCores();

// The cores each file gets for its own row bands when up to `jobs` of
// `files` files are treated at once on `cores` cores: all of them for a
// single file; at least 1.
unsigned CoresPerFile(unsigned cores, unsigned jobs, std::size_t files);

}  // namespace pictavo
