// SPDX-License-Identifier: GPL-3.0-or-later
// The control group's memory limit, read from made-up /proc and /sys trees
// of the layouts that systems have: cgroup v2, v1, both (hybrid), none.
#include "platform/cgroup_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../support/temp_dir.h"
#include "platform/memory_budget.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;

struct Layout {
  const char* name;
  const char* cgroupFile;                                  // /proc/self/cgroup
  std::vector<std::pair<const char*, const char*>> files;  // below /sys/fs/cgroup
  std::optional<uint64_t> limit;
};

TEST(CgroupMemory, SmallestLimitOfTheGroupAndTheGroupsAboveIt) {
  const Layout layouts[] = {
      {"v2, limit on the job's group above the step's",
       "0::/slurm/job_7/step_0\n",
       {{"slurm/job_7/memory.max", "4294967296\n"},
        {"slurm/job_7/step_0/memory.max", "max\n"},
        {"slurm/memory.max", "max\n"}},
       4294967296},
      {"v2, no limit anywhere",
       "0::/user.slice/session-2.scope\n",
       {{"user.slice/memory.max", "max\n"}, {"user.slice/session-2.scope/memory.max", "max\n"}},
       std::nullopt},
      {"v2 in a container: its own group is the mount's root",
       "0::/\n",
       {{"memory.max", "536870912\n"}},
       536870912},
      {"v2, a path the namespaced mount does not show",
       "0::/kubepods/pod1/abc\n",
       {{"memory.max", "1073741824\n"}},
       1073741824},
      {"v1",
       "5:cpu,cpuacct:/job\n4:memory:/job/task\n",
       {{"memory/job/memory.limit_in_bytes", "2147483648\n"},
        {"memory/job/task/memory.limit_in_bytes", "9223372036854771712\n"}},
       2147483648},
      {"hybrid: memory in v1, nothing in the unified tree",
       "4:memory:/process_api/5d5f\n0::/\n",
       {{"memory/process_api/5d5f/memory.limit_in_bytes", "3221225472\n"}},
       3221225472},
      {"no control groups", "", {}, std::nullopt},
  };
  for (const Layout& layout : layouts) {
    testing::TempDir root;
    fs::create_directories(root / "proc/self");
    testing::WriteFile(root / "proc/self/cgroup", layout.cgroupFile);
    for (const auto& [path, text] : layout.files) {
      const fs::path file = root.Path() / "sys/fs/cgroup" / path;
      fs::create_directories(file.parent_path());
      testing::WriteFile(file.string(), text);
    }
    EXPECT_EQ(CgroupMemoryLimit(root.Path().string()), layout.limit) << layout.name;
  }
}

// What is left for pictures: a quarter of the limit goes to everything
// else, at least 64 MB, never more than half.
TEST(CgroupMemory, TheBudgetLeavesAMarginBelowTheLimit) {
  constexpr uint64_t MB = 1 << 20;
  EXPECT_EQ(MemoryBudget::BudgetWithin(4096 * MB), 3072 * MB);
  EXPECT_EQ(MemoryBudget::BudgetWithin(200 * MB), 136 * MB);
  EXPECT_EQ(MemoryBudget::BudgetWithin(100 * MB), 50 * MB);
}

}  // namespace
}  // namespace pictavo
