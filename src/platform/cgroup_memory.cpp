// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the control group's memory limit from /proc/self/cgroup and the
// cgroup file systems.
#include "platform/cgroup_memory.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace pictavo {

namespace {

// The number in a limit file; nothing for "max", a missing file or text.
std::optional<uint64_t> ReadLimit(const std::string& file) {
  std::ifstream in(file);
  std::string text;
  if (!(in >> text) || text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

// The smallest limit in `file` of the group `group` below the mount `mount`
// and of the groups above it, up to the mount's root (which a container sees
// as its own group, whatever path /proc names).
std::optional<uint64_t> SmallestUpwards(const std::string& mount, std::string group,
                                        const std::string& file) {
  while (!group.empty() && group.back() == '/') group.pop_back();
  std::optional<uint64_t> smallest;
  for (;;) {
    if (const auto limit = ReadLimit(mount + group + "/" + file))
      smallest = std::min(smallest.value_or(UINT64_MAX), *limit);
    if (group.empty()) return smallest;
    const std::size_t slash = group.rfind('/');
    group.erase(slash == std::string::npos ? 0 : slash);
  }
}

}  // namespace

std::optional<uint64_t> CgroupMemoryLimit(const std::string& root) {
  std::ifstream in(root + "/proc/self/cgroup");
  std::optional<std::string> v1Group, v2Group;
  for (std::string line; std::getline(in, line);) {
    // "ID:CONTROLLERS:PATH"; v2 has ID 0 and no controllers.
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string group = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) v2Group = group;
    std::stringstream names(controllers);
    for (std::string name; std::getline(names, name, ',');)
      if (name == "memory") v1Group = group;
  }
  // A memory controller of v1 is not in v2 too (hybrid systems mount both).
  if (v1Group)
    return SmallestUpwards(root + "/sys/fs/cgroup/memory", *v1Group, "memory.limit_in_bytes");
  if (v2Group) return SmallestUpwards(root + "/sys/fs/cgroup", *v2Group, "memory.max");
  return std::nullopt;
}

}  // namespace pictavo
