// SPDX-License-Identifier: GPL-3.0-or-later
// The memory limit that the control group of this process sets (Slurm's
// --mem, a Kubernetes limit, systemd-run -p MemoryMax): a process that
// passes it is killed, so the memory budget must stay below it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pictavo {

// The smallest memory limit of this process's control group and the groups
// above it: memory.max (cgroup v2) or memory.limit_in_bytes (v1); nothing
// when none is set. `root` is put before /proc and /sys (for tests).
std::optional<uint64_t> CgroupMemoryLimit(const std::string& root = "");

}  // namespace pictavo
