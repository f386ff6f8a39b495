// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of pictavo-cli. Each takes the arguments after its name and
// returns the exit status: 0 success, 1 failure, 2 wrong usage.
#pragma once

#include <string>
#include <vector>

namespace pictavo::cli {

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* summary;
  const char* usage;  // the full help text of the command
  int (*run)(const Args& args);
};

int RunApply(const Args& args);
int RunInfo(const Args& args);
int RunProcess(const Args& args);
int RunRedEye(const Args& args);
int RunUndo(const Args& args);

extern const char* const kApplyUsage;
extern const char* const kInfoUsage;
extern const char* const kProcessUsage;
extern const char* const kRedEyeUsage;
extern const char* const kUndoUsage;

// The name under which the runs of pictavo-cli are journaled.
inline constexpr const char* kCliJournalBox = "pictavo-cli";

// Prints the usage text to stderr and returns 2.
int UsageError(const char* usage, const std::string& problem);
// Prints one line with the problem and where to find the options, and
// returns 2.
int UsageLine(const char* command, const std::string& problem);

}  // namespace pictavo::cli
