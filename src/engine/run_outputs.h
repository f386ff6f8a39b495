// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs a run has written, claimed for the whole process so that no
// run replaces a file that it or another run still going on has written.
#pragma once

#include <memory>
#include <string>

namespace pictavo {

class RunOutputs {
 public:
  RunOutputs();
  // Copies of a processor, such as those a run makes for the files it
  // treats at once, share the run's outputs; its claims go when the last
  // copy does.
  RunOutputs(const RunOutputs&) = default;
  RunOutputs& operator=(const RunOutputs&) = default;
  // Bookkeeping of a run, not part of what a processor does.
  bool operator==(const RunOutputs&) const { return true; }

  // A new run from here on, with no outputs yet (for this object only).
  void StartRun();
  // Throws pictavo::Error when `path` was changed after StartRun, by
  // another process or another run: such a file is never replaced
  // without a question. Outside a started run it does nothing.
  void CheckUnchangedSinceStart(const std::string& path) const;
  // Claims `output` for `source` before it is written; throws pictavo::Error
  // naming the source whose output it already is, when a run has written or
  // is writing it.
  void Claim(const std::string& output, const std::string& source);
  // Gives up a claim whose file was not written after all.
  void Release(const std::string& output);
  // True the first time a folder is met in this run (for the clean-up of
  // what killed runs left there).
  bool FirstVisit(const std::string& folder);

 private:
  struct Run;
  std::shared_ptr<Run> run_;
};

}  // namespace pictavo
