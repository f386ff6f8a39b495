// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo-cli undo: takes back the last run of "process", from the journal
// and the trash.
#include <cstdio>
#include <exception>

#include "cli/commands.h"
#include "engine/run_journal.h"
#include "engine/run_undo.h"

namespace pictavo::cli {

// Reads the arguments, has a plan made from the journal, and either prints that plan or carries it
// out and turns the outcome into the exit status. One plan object serves the header line, the
// listing and the undo itself. The checks that refuse to go on come before CarryOutUndo is called.
// Steps done or listed go to standard output; refusals and failures go to standard error.
const char* const kUndoUsage =
    "usage: pictavo-cli undo [--list] [--journal DIR]\n"
    "\n"
    "Takes back the last run of 'pictavo-cli process' that kept its originals:\n"
    "moves the files it wrote to the desktop's trash and puts back from the trash\n"
    "the files it replaced or deleted. An output changed since the run is kept,\n"
    "and its original is put back beside it under a free name (\"photo (1).jpg\");\n"
    "an output whose original is no longer in the trash is kept too. A run still\n"
    "going on is not undone. Prints one line a step, what cannot be done first.\n"
    "  --list         print what would be done, and do nothing\n"
    "  --journal DIR  the journal that 'process --journal DIR' kept\n"
    "Exit 0 when all was done, 1 when a step failed or could not be done, or\n"
    "there is no run to undo.\n";

int RunUndo(const Args& args) {
  bool list = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--list") {
      list = true;
    } else if (args[i] == "--journal" && i + 1 < args.size() && !args[i + 1].empty()) {
      // Has to happen before PlanUndo, which is not passed a folder. A trailing --journal, or one
      // with an empty value, fails the condition above and is reported as an unknown argument.
      SetJournalFolder(args[++i]);
    } else {
      return UsageError(kUndoUsage, "unknown argument " + args[i]);
    }
  }
  const auto plan = PlanUndo(kCliJournalBox);
  if (!plan) {
    std::fputs("pictavo-cli: no run to undo\n", stderr);
    return 1;
  }
  std::printf("run of %s (%zu outputs, %zu originals in the trash)\n", plan->run.time.c_str(),
              plan->run.outputs.size(), plan->run.trashed.size());
  if (!plan->run.damage.empty())
    std::fprintf(
        stderr,
        "pictavo-cli: the journal of this run is damaged: %s; undoing what it records before\n",
        plan->run.damage.c_str());
  // Tested before --list, so the steps of a run still going on are not listed either, and the
  // status is 1.
  if (plan->run.running) {
    std::fprintf(stderr, "pictavo-cli: %s\n", RunGoingOnMessage(plan->run).c_str());
    return 1;
  }
  if (list) {
    for (const UndoStep& step : plan->steps) std::printf("%s\n", DescribeUndoStep(step).c_str());
    return 0;
  }
  UndoResult result;
  try {
    // When this throws, result is not assigned, so the message is printed without any step lines.
    result = CarryOutUndo(*plan);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pictavo-cli: %s\n", e.what());
    return 1;
  }
  for (const UndoStep& step : result.impossible)
    std::fprintf(stderr, "%s\n", DescribeUndoStep(step).c_str());
  for (const UndoStep& step : result.done) std::printf("%s\n", DescribeUndoStep(step).c_str());
  for (const std::string& error : result.errors) std::fprintf(stderr, "%s\n", error.c_str());
  return result.Complete() ? 0 : 1;
}

}  // namespace pictavo::cli
