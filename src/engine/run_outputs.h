// The outputs a run has written, claimed for the whole process so that no
// run replaces a file that it or another run still going on has written.
#pragma once

#include <set>
#include <string>

namespace pictavo {

class RunOutputs {
 public:
  RunOutputs() = default;
  // A copied processor makes a run of its own, with no outputs yet.
  RunOutputs(const RunOutputs&) {}
  // A processor given new contents starts a new run.
  RunOutputs& operator=(const RunOutputs&);
  ~RunOutputs();
  // Bookkeeping of a run, not part of what a processor does.
  bool operator==(const RunOutputs&) const { return true; }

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
  void ReleaseAll();

  std::set<std::string> claimed_;  // keys of the process-wide table
  std::set<std::string> folders_;
};

}  // namespace pictavo
