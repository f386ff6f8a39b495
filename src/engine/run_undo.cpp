// SPDX-License-Identifier: GPL-3.0-or-later
// Taking back a run from the journal.
#include "engine/run_undo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.h"

namespace pictavo {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool Contains(const std::vector<std::string>& list, const std::string& path) {
  return std::find(list.begin(), list.end(), path) != list.end();
}

// The journal's outputs in the order written, each once (a file written
// twice by one run counts as it was last written).
std::vector<JournalOutput> LastOfEach(const std::vector<JournalOutput>& outputs) {
  std::vector<JournalOutput> result;
  for (const JournalOutput& output : outputs) {
    auto same = std::find_if(result.begin(), result.end(),
                             [&](const JournalOutput& o) { return o.path == output.path; });
    if (same != result.end())
      same->stamp = output.stamp;
    else
      result.push_back(output);
  }
  return result;
}

}  // namespace

std::string FreeNameBeside(const std::string& path, const std::vector<std::string>& taken) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = hasExt ? path.substr(0, dot) : path;
  const std::string ext = hasExt ? path.substr(dot) : "";
  for (int n = 1;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
    if (!Exists(candidate) && !Contains(taken, candidate)) return candidate;
  }
}

UndoPlan PlanUndo(const JournalRun& run) {
  UndoPlan plan{run, {}};
  std::vector<std::string> stay;  // paths that still hold a file after the removals
  for (const JournalOutput& output : LastOfEach(run.outputs)) {
    const std::string now = FileStamp(output.path);
    if (now.empty()) continue;  // gone already: nothing to remove
    if (now == output.stamp) {
      plan.steps.push_back({UndoAction::RemoveOutput, output.path, ""});
    } else {
      plan.steps.push_back({UndoAction::KeepChangedOutput, output.path, ""});
      stay.push_back(output.path);
    }
  }
  std::vector<std::string> restored;
  // A place is free when nothing is there, or only an output this undo
  // removes.
  for (const TrashedFile& t : run.trashed) {
    if (!StillInTrash(t)) {
      plan.steps.push_back({UndoAction::MissingFromTrash, t.original, ""});
      continue;
    }
    const bool removed = std::any_of(plan.steps.begin(), plan.steps.end(), [&](const UndoStep& s) {
      return s.action == UndoAction::RemoveOutput && s.path == t.original;
    });
    const bool occupied = Contains(stay, t.original) || Contains(restored, t.original) ||
                          (Exists(t.original) && !removed);
    if (occupied) {
      const std::string beside = FreeNameBeside(t.original, restored);
      plan.steps.push_back({UndoAction::RestoreBeside, beside, t.file});
      restored.push_back(beside);
    } else {
      plan.steps.push_back({UndoAction::Restore, t.original, t.file});
      restored.push_back(t.original);
    }
  }
  return plan;
}

std::unique_ptr<UndoPlan> PlanUndo(const std::string& box) {
  const std::unique_ptr<JournalRun> run = LastRunOf(box);
  if (!run) return nullptr;
  return std::make_unique<UndoPlan>(PlanUndo(*run));
}

UndoResult CarryOutUndo(const UndoPlan& plan) {
  UndoResult result;
  const UndoPlan now = PlanUndo(plan.run);  // the files may have changed since the question
  for (const UndoStep& step : now.steps) {
    try {
      switch (step.action) {
        case UndoAction::RemoveOutput:
          if (::unlink(step.path.c_str()) != 0 && errno != ENOENT)
            throw Error("Unable to delete " + step.path + ": " + std::strerror(errno));
          break;
        case UndoAction::Restore:
        case UndoAction::RestoreBeside: {
          const auto t = std::find_if(plan.run.trashed.begin(), plan.run.trashed.end(),
                                      [&](const TrashedFile& f) { return f.file == step.from; });
          RestoreFromTrash(*t, step.path);
          break;
        }
        case UndoAction::KeepChangedOutput:
        case UndoAction::MissingFromTrash:
          break;
      }
      result.done.push_back(step);
    } catch (const std::exception& e) {
      result.errors.push_back(e.what());
    }
  }
  // A run whose undo failed in part stays, so that it can be tried again.
  if (result.errors.empty()) ForgetRun(plan.run.id);
  return result;
}

std::string DescribeUndoStep(const UndoStep& step) {
  switch (step.action) {
    case UndoAction::RemoveOutput:
      return "remove " + step.path;
    case UndoAction::KeepChangedOutput:
      return "keep " + step.path + " (changed since the run)";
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
