// SPDX-License-Identifier: GPL-3.0-or-later
// Taking back a run from the journal.
#include "engine/run_undo.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>

#include "platform/error.h"
#include "platform/trash.h"

namespace pictavo {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The journal's outputs in the order written, each once (a file written
// twice by one run counts as it was last written).
std::vector<JournalOutput> LastOfEach(const std::vector<JournalOutput>& outputs) {
  std::vector<JournalOutput> result;
  std::unordered_map<std::string, std::size_t> at;
  for (const JournalOutput& output : outputs) {
    const auto [it, added] = at.try_emplace(output.path, result.size());
    if (added)
      result.push_back(output);
    else
      result[it->second] = output;
  }
  return result;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

bool IsRestore(const UndoStep& step) {
  return step.action == UndoAction::Restore || step.action == UndoAction::RestoreBeside;
}

}  // namespace

bool UndoStep::Possible() const {
  return action != UndoAction::KeepOutputWithoutOriginal && action != UndoAction::MissingFromTrash;
}

std::string FreeNameBeside(const std::string& path, const std::unordered_set<std::string>& taken) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = hasExt ? path.substr(0, dot) : path;
  const std::string ext = hasExt ? path.substr(dot) : "";
  for (int n = 1;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
    if (!Exists(candidate) && !taken.contains(candidate)) return candidate;
  }
}

UndoPlan PlanUndo(const JournalRun& run) {
  UndoPlan plan{run, {}};
  // The originals that can no longer come back, by their place and by the
  // source whose treatment trashed them: the outputs made from them stay.
  std::vector<bool> inTrash;
  std::unordered_set<std::string> lostPlaces, lostSources;
  for (const JournalTrashed& t : run.trashed) {
    inTrash.push_back(StillInTrash(t.file));
    if (inTrash.back()) continue;
    lostPlaces.insert(t.file.original);
    if (!t.source.empty()) lostSources.insert(t.source);
  }
  std::unordered_set<std::string> removed, stay;  // places an output leaves, or keeps
  for (const JournalOutput& output : LastOfEach(run.outputs)) {
    const std::string now = FileStamp(output.path);
    if (now.empty()) continue;  // gone already: nothing to remove
    UndoAction action = UndoAction::RemoveOutput;
    if (now != output.stamp)
      action = UndoAction::KeepChangedOutput;
    else if (lostPlaces.contains(output.path) ||
             (!output.source.empty() && lostSources.contains(output.source)))
      action = UndoAction::KeepOutputWithoutOriginal;
    plan.steps.push_back({action, output.path, ""});
    (action == UndoAction::RemoveOutput ? removed : stay).insert(output.path);
  }
  // A place is free when nothing is there, or only an output this undo
  // removes.
  std::unordered_set<std::string> restored;
  for (std::size_t i = 0; i < run.trashed.size(); ++i) {
    const TrashedFile& t = run.trashed[i].file;
    if (!inTrash[i]) {
      plan.steps.push_back({UndoAction::MissingFromTrash, t.original, ""});
      continue;
    }
    const bool occupied = stay.contains(t.original) || restored.contains(t.original) ||
                          (!removed.contains(t.original) && Exists(t.original));
    const std::string place = occupied ? FreeNameBeside(t.original, restored) : t.original;
    plan.steps.push_back(
        {occupied ? UndoAction::RestoreBeside : UndoAction::Restore, place, t.file});
    restored.insert(place);
  }
  std::stable_partition(plan.steps.begin(), plan.steps.end(),
                        [](const UndoStep& s) { return !s.Possible(); });
  return plan;
}

std::unique_ptr<UndoPlan> PlanUndo(const std::string& box, const std::string& folder) {
  const std::unique_ptr<JournalRun> run = LastRunOf(box, folder);
  if (!run) return nullptr;
  return std::make_unique<UndoPlan>(PlanUndo(*run));
}

std::string RunGoingOnMessage(const JournalRun& run) {
  return "The run of " + run.time + " is still going on: undo it once it has ended";
}

UndoResult CarryOutUndo(const UndoPlan& plan) {
  if (RunIsGoingOn(plan.run.file)) throw Error(RunGoingOnMessage(plan.run));
  UndoResult result;
  const UndoPlan now = PlanUndo(plan.run);  // the files may have changed since the question
  std::unordered_map<std::string, const TrashedFile*> byFile;
  for (const JournalTrashed& t : plan.run.trashed) byFile.emplace(t.file.file, &t.file);
  // Outputs first, into the trash, so that their places are free; one that
  // cannot go keeps its place, and its original then comes back beside it.
  std::unordered_set<std::string> kept, restored;
  for (const UndoStep& step : now.steps) {
    if (!step.Possible()) {
      result.impossible.push_back(step);
    } else if (step.action == UndoAction::RemoveOutput) {
      try {
        TrashEntry entry(step.path);
        entry.Move();
        entry.Commit();
        result.done.push_back(step);
      } catch (const std::exception& e) {
        result.errors.push_back(e.what());
        kept.insert(step.path);
      }
    } else if (step.action == UndoAction::KeepChangedOutput) {
      result.done.push_back(step);
    }
  }
  for (const UndoStep& planned : now.steps) {
    if (!IsRestore(planned)) continue;
    UndoStep step = planned;
    if (kept.contains(step.path))
      step = {UndoAction::RestoreBeside, FreeNameBeside(step.path, restored), step.from};
    try {
      RestoreFromTrash(*byFile.at(step.from), step.path);
      restored.insert(step.path);
      result.done.push_back(step);
    } catch (const std::exception& e) {
      result.errors.push_back(e.what());
    }
  }
  // A run whose undo failed in part stays, so that it can be tried again;
  // what could never be done is said, and does not keep it.
  if (result.errors.empty()) ForgetRun(plan.run.id, FolderOf(plan.run.file));
  return result;
}

std::string DescribeUndoStep(const UndoStep& step) {
  switch (step.action) {
    case UndoAction::RemoveOutput:
      return "remove " + step.path + " (into the trash)";
    case UndoAction::KeepChangedOutput:
      return "keep " + step.path + " (changed since the run)";
    case UndoAction::KeepOutputWithoutOriginal:
      return "keep " + step.path + ": its original is no longer in the trash to take its place";
    case UndoAction::Restore:
      return "restore " + step.path + " from the trash";
    case UndoAction::RestoreBeside:
      return "restore " + step.path + " from the trash (beside a file that took its place)";
    case UndoAction::MissingFromTrash:
      return "cannot restore " + step.path + ": it is no longer in the trash";
  }
  return "";
}

}  // namespace pictavo
