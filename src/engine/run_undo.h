// SPDX-License-Identifier: GPL-3.0-or-later
// Taking back a run from the journal: its outputs are removed and its
// originals come back from the trash. An output changed since the run (the
// user edited it) is left alone, and the original then comes back beside it
// under a free name, never over it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/run_journal.h"

namespace pictavo {

enum class UndoAction {
  RemoveOutput,       // path: an output as the run wrote it
  KeepChangedOutput,  // path: an output changed since; it stays
  Restore,            // path: an original back in its place, from `from`
  RestoreBeside,      // path: an original back under a free name beside its place
  MissingFromTrash,   // path: an original no longer in the trash (restored or emptied)
};

struct UndoStep {
  UndoAction action;
  std::string path;
  std::string from;  // Restore, RestoreBeside: the file in the trash
};

struct UndoPlan {
  JournalRun run;
  std::vector<UndoStep> steps;  // outputs first, then originals
};

// What undoing the newest run on `box` would do; nullptr when the journal
// holds no run of that box.
std::unique_ptr<UndoPlan> PlanUndo(const std::string& box);
// The same for a given run.
UndoPlan PlanUndo(const JournalRun& run);

// Carries the plan out against the files as they are now (the free names
// are chosen again) and takes the run out of the journal. Returns the steps
// done and the error lines of those that failed ("Unable to ...").
struct UndoResult {
  std::vector<UndoStep> done;
  std::vector<std::string> errors;
};
UndoResult CarryOutUndo(const UndoPlan& plan);

// One English line for a step, as the command-line tool prints it.
std::string DescribeUndoStep(const UndoStep& step);

// "stem (N).ext" with the lowest N from 1 that names no file; `taken`
// names are treated as existing too.
std::string FreeNameBeside(const std::string& path, const std::vector<std::string>& taken = {});

}  // namespace pictavo
