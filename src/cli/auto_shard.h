// SPDX-License-Identifier: GPL-3.0-or-later
// The shard of a job that a job engine starts once per shard: a Slurm array
// task or a Kubernetes indexed Job's pod, known from the environment the
// engine sets.
#pragma once

#include <functional>
#include <string>

#include "cli/file_list.h"

namespace pictavo::cli {

// Reads a variable of the environment; null when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// "auto", or "auto/N" with N >= 1.
bool IsAutoShard(const std::string& text);

// The shard that "auto" or "auto/N" stands for:
// - under Slurm (SLURM_ARRAY_TASK_ID), task T takes shard T of N, and task
//   0 shard N, so that an array 1-N and an array 0-(N-1) both cover every
//   shard once. N is the one given, else SLURM_ARRAY_TASK_COUNT, else
//   SLURM_ARRAY_TASK_MAX - SLURM_ARRAY_TASK_MIN + 1. One task rerun alone
//   (sbatch --array=K) counts 1 task: it needs N given.
// - under Kubernetes (JOB_COMPLETION_INDEX, from 0), index I takes shard
//   I + 1 of the N given (the Job's completions, which no variable holds).
// False with the problem when neither engine's variables say it.
bool ShardFromEnvironment(const std::string& text, Shard& shard, std::string& problem,
                          const EnvironmentReader& environment);

}  // namespace pictavo::cli
