// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo-cli undo: takes back the last run of "process", from the journal
// and the trash.
#include <cstdio>

#include "cli/commands.h"
#include "engine/run_journal.h"
#include "engine/run_undo.h"

namespace pictavo::cli {

const char* const kUndoUsage =
    "usage: pictavo-cli undo [--list] [--journal DIR]\n"
    "\n"
    "Takes back the last run of 'pictavo-cli process' that kept its originals:\n"
    "removes the files it wrote and puts back from the desktop's trash the files\n"
    "it replaced or deleted. An output changed since the run is kept, and its\n"
    "original is put back beside it under a free name (\"photo (1).jpg\").\n"
    "Prints one line a step.\n"
    "  --list         print what would be done, and do nothing\n"
    "  --journal DIR  the journal that 'process --journal DIR' kept\n"
    "Exit 0 when all went well, 1 when a step failed or there is no run to undo.\n";

int RunUndo(const Args& args) {
  bool list = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--list") {
      list = true;
    } else if (args[i] == "--journal" && i + 1 < args.size() && !args[i + 1].empty()) {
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
  if (list) {
    for (const UndoStep& step : plan->steps) std::printf("%s\n", DescribeUndoStep(step).c_str());
    return 0;
  }
  const UndoResult result = CarryOutUndo(*plan);
  for (const UndoStep& step : result.done) std::printf("%s\n", DescribeUndoStep(step).c_str());
  for (const std::string& error : result.errors) std::fprintf(stderr, "%s\n", error.c_str());
  return result.errors.empty() ? 0 : 1;
}

}  // namespace pictavo::cli
