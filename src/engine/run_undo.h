// SPDX-License-Identifier: GPL-3.0-or-later
// Taking back a run from the journal: its outputs go to the trash and its
// originals come back from it. Nothing is ever destroyed: an output changed
// since the run (the user edited it) stays, and its original comes back
// beside it under a free name; an output whose original the trash no longer
// holds stays too, as the only copy of the picture; and only the very file
// the run put in the trash is ever taken back.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/run_journal.h"

namespace pictavo {

enum class UndoAction {
  RemoveOutput,               // path: an output as the run wrote it; it goes to the trash
  KeepChangedOutput,          // path: an output changed since; it stays
  KeepOutputWithoutOriginal,  // path: an output whose original cannot come back; it stays
  Restore,                    // path: an original back in its place, from `from`
  RestoreBeside,              // path: an original back under a free name beside its place
  MissingFromTrash,           // path: an original no longer in the trash (restored or emptied)
};

struct UndoStep {
  UndoAction action;
  std::string path;
  std::string from;  // Restore, RestoreBeside: the file in the trash
  // False for what the undo cannot do (an original that cannot come back,
  // and the output kept for it).
  bool Possible() const;
};

struct UndoPlan {
  JournalRun run;
  // What cannot be done first, then the outputs, then the originals.
  std::vector<UndoStep> steps;
};

// What undoing the newest run on `box` would do; nullptr when the journal
// holds no run of that box. A run still going on is planned too
// (plan->run.running): CarryOutUndo refuses it.
std::unique_ptr<UndoPlan> PlanUndo(const std::string& box,
                                   const std::string& folder = JournalFolder());
// The same for a given run.
UndoPlan PlanUndo(const JournalRun& run);

// Carries the plan out against the files as they are now (the plan is made
// again; free names are chosen again) and, unless a step failed, takes the
// run out of the journal. Throws pictavo::Error without doing anything while
// the run is still going on.
struct UndoResult {
  std::vector<UndoStep> done;
  std::vector<UndoStep> impossible;  // steps that could not be done, said
  std::vector<std::string> errors;   // "Unable to ..." of the steps that failed
  bool Complete() const { return impossible.empty() && errors.empty(); }
};
UndoResult CarryOutUndo(const UndoPlan& plan);

// "The run of TIME is still going on: undo it once it has ended".
std::string RunGoingOnMessage(const JournalRun& run);

// One English line for a step, as the command-line tool prints it.
std::string DescribeUndoStep(const UndoStep& step);

// "stem (N).ext" with the lowest N from 1 that names no file; `taken`
// names are treated as existing too.
std::string FreeNameBeside(const std::string& path,
                           const std::unordered_set<std::string>& taken = {});

}  // namespace pictavo
