// SPDX-License-Identifier: GPL-3.0-or-later
// The processor cores this process may run on, and their share among files.
#include "platform/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace pictavo {

unsigned UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

unsigned CoresPerFile(unsigned cores, unsigned jobs, std::size_t files) {
  const std::size_t atOnce = std::max<std::size_t>(1, std::min<std::size_t>(jobs, files));
  return std::max(1u, static_cast<unsigned>(cores / atOnce));
}

}  // namespace pictavo
