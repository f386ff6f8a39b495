// SPDX-License-Identifier: GPL-3.0-or-later
// The user-interface side of a run: synchronous calls into the
// user-interface thread, the overwrite question as a message box, and the
// end of the runs when the program ends.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

#include "engine/run_host.h"

namespace pictavo {

class QtRunHost : public IRunHost {
 public:
  // The host of the program's runs. Never destroyed: a run still busy when
  // the program leaves main() may call it once more, and is refused.
  static QtRunHost& Instance();

  // In the user-interface thread `fn` runs at once; from a worker it runs
  // there through a blocking queued call. An exception of `fn` reaches the
  // caller. After Shutdown nothing runs and the answer is false.
  bool RunOnMainThread(const std::function<void()>& fn) override;

  // The user-interface thread is ending: from now on no call runs, so no
  // run touches a window that is going or opens a question.
  void Shutdown();
  bool Closing() const { return closing_; }
  // Calls from workers posted but not yet answered.
  int CallsPending() const;

 private:
  mutable std::mutex mutex_;
  std::atomic<bool> closing_{false};
  int pending_ = 0;
};

// When the program ends: shuts `host` down, cancels every run and waits up
// to `limit` for them to end, answering (unrun) the calls they make
// meanwhile; then waits for the calls already posted, so that no worker is
// left inside Qt. A run still busy with a file after `limit` is left to the
// end of the process (its output is written to a temporary file first).
// True when every run has ended. Called in the user-interface thread.
bool EndRuns(QtRunHost& host, std::chrono::milliseconds limit);

class QtOverwritePrompt : public IOverwritePrompt {
 public:
  explicit QtOverwritePrompt(IRunHost& host) : host_(host) {}
  static QtOverwritePrompt& Instance();

  // "File " + path + " already exists. Do you want to replace it?" with
  // Yes (default), No (also Esc), Yes to all and No to all.
  OverwriteAnswer Ask(const std::string& path) override;

 private:
  IRunHost& host_;
};

}  // namespace pictavo
