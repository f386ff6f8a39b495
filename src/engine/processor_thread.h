// A run: one processor over a list of dropped files in a worker thread,
// with the box's progress bar, cancel flag and error list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/run_host.h"

namespace pictavo {

class TProcessor;

class TProcessorThread {
 public:
  // Called in the user-interface thread. Takes `processor` over, or loads
  // `processorFile` into a new one when `processor` is null; prepares the
  // bar (may be null) and the error list (may be null) and starts the
  // worker, which frees itself at the end. `prompt` answers the overwrite
  // question (may be null: the answer is No).
  static void Start(const std::string& processorFile, std::vector<std::string> files,
                    std::unique_ptr<TProcessor> processor, IProgressBar* bar, IErrorList* errors,
                    IRunHost& host, IOverwritePrompt* prompt);

  // The number of runs not yet ended, and a wait for all of them to end
  // (never from the user-interface thread: the runs end through it).
  static int ActiveRuns();
  static void WaitForAll();
};

}  // namespace pictavo
