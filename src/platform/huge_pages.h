// SPDX-License-Identifier: GPL-3.0-or-later
// Huge pages for the large picture buffers: on machines where the first
// touch of fresh memory is expensive, a 24-megapixel picture spends as long
// in page faults as in its decode; 2 MiB pages cut the faults 512-fold.
#pragma once

namespace pictavo {

// Restarts the running program once with glibc's malloc asked to back its
// large blocks with transparent huge pages (the glibc.malloc.hugetlb
// tunable, read only at start-up). Returns when it is already set or the
// restart is not possible; then nothing changes.
void RestartWithHugePages(char** argv);

}  // namespace pictavo
