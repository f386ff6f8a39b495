// SPDX-License-Identifier: GPL-3.0-or-later
// Shards from the variables of Slurm and Kubernetes.
#include "cli/auto_shard.h"

#include <optional>
#include <stdexcept>

namespace pictavo::cli {

namespace {

// Works out which shard a job should take from the variables its engine sets, read through a
// function the caller passes in. The text is first reduced to a shard count, where 0 means that
// none was given. Slurm is tried before Kubernetes, and each branch either fills the shard or
// explains in the problem text which variable stood in the way. The shard is written only on
// success.
constexpr std::string_view kAuto = "auto";

// Accepts plain decimal digits only. The first character is checked because stoull would skip
// blanks and take a sign, turning "-1" into a huge number; the end position refuses trailing text
// such as "12a".
std::optional<uint64_t> Number(const char* text) {
  if (!text || *text < '0' || *text > '9') return std::nullopt;
  try {
    std::size_t end = 0;
    const std::string value = text;
    const uint64_t number = std::stoull(value, &end);
    if (end != value.size()) return std::nullopt;
    return number;
  } catch (const std::logic_error&) {  // out of range
    return std::nullopt;
  }
}

// N of "auto/N"; 0 for "auto".
std::optional<uint64_t> GivenCount(const std::string& text) {
  if (text == kAuto) return 0;
  if (!text.starts_with("auto/")) return std::nullopt;
  const auto count = Number(text.c_str() + kAuto.size() + 1);
  // A given 0 is refused, which keeps 0 free to mean that no count was given.
  if (!count || *count == 0) return std::nullopt;
  return count;
}

std::string Variable(const char* name, const char* value) {
  return std::string(name) + "=" + (value ? value : "(not set)");
}

}  // namespace

bool IsAutoShard(const std::string& text) { return GivenCount(text).has_value(); }

bool ShardFromEnvironment(const std::string& text, Shard& shard, std::string& problem,
                          const EnvironmentReader& environment) {
  // Text that is neither form counts as plain "auto" here, so check it with IsAutoShard first.
  const uint64_t given = GivenCount(text).value_or(0);
  const char* slurmTask = environment("SLURM_ARRAY_TASK_ID");
  const char* k8sIndex = environment("JOB_COMPLETION_INDEX");
  if (slurmTask) {
    const auto task = Number(slurmTask);
    if (!task) {
      problem = "--shard auto: " + Variable("SLURM_ARRAY_TASK_ID", slurmTask) + " is no number";
      return false;
    }
    uint64_t count = given;
    if (count == 0) {
      const char* countText = environment("SLURM_ARRAY_TASK_COUNT");
      const char* minText = environment("SLURM_ARRAY_TASK_MIN");
      const char* maxText = environment("SLURM_ARRAY_TASK_MAX");
      const auto taskCount = Number(countText);
      // The range is used only when the task count is no number: a minimum of 3 and a maximum of 7
      // give 5 tasks.
      const auto min = Number(minText), max = Number(maxText);
      if (taskCount)
        count = *taskCount;
      else if (min && max && *max >= *min)
        count = *max - *min + 1;
      if (count == 0) {
        problem = "--shard auto: Slurm gives no task count (" +
                  Variable("SLURM_ARRAY_TASK_COUNT", countText) + ", " +
                  Variable("SLURM_ARRAY_TASK_MIN", minText) + ", " +
                  Variable("SLURM_ARRAY_TASK_MAX", maxText) + "); give it as --shard auto/N";
        return false;
      }
      if (count == 1) {
        // An array task run again alone would take every file.
        problem =
            "--shard auto: this Slurm array has one task (SLURM_ARRAY_TASK_COUNT=1, as when one "
            "task is run again); give the number of shards as --shard auto/N";
        return false;
      }
    }
    shard.count = count;
    // Adding count before taking 1 away keeps task 0 from wrapping below zero. With 4 shards, task
    // 0 gives 3 % 4 + 1 = 4, task 1 gives 4 % 4 + 1 = 1 and task 5 starts over at shard 1.
    shard.index = (*task + count - 1) % count + 1;
    return true;
  }
  if (k8sIndex) {
    const auto index = Number(k8sIndex);
    if (!index) {
      problem = "--shard auto: " + Variable("JOB_COMPLETION_INDEX", k8sIndex) + " is no number";
      return false;
    }
    if (given == 0) {
      problem =
          "--shard auto: JOB_COMPLETION_INDEX is set but no variable holds the number of "
          "completions; give it as --shard auto/N";
      return false;
    }
    // Indexes are not wrapped round as Slurm tasks are: one past the count would repeat the files
    // of another shard.
    if (*index >= given) {
      problem = "--shard auto/" + std::to_string(given) + ": " +
                Variable("JOB_COMPLETION_INDEX", k8sIndex) + " is not below " +
                std::to_string(given);
      return false;
    }
    shard.count = given;
    shard.index = *index + 1;
    return true;
  }
  problem =
      "--shard auto: neither SLURM_ARRAY_TASK_ID (a Slurm job array) nor JOB_COMPLETION_INDEX (a "
      "Kubernetes indexed Job) is set";
  return false;
}

}  // namespace pictavo::cli
