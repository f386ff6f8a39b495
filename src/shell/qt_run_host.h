// The user-interface side of a run: synchronous calls into the
// user-interface thread, and the overwrite question as a message box.
#pragma once

#include <atomic>

#include "engine/run_host.h"

namespace pictavo {

class TQtRunHost : public IRunHost {
 public:
  // The one host of the program. It is never destroyed, so a run that is
  // still going when the program ends never meets a dead host.
  static TQtRunHost& Instance();

  // In the user-interface thread `fn` runs at once; from a worker it runs
  // there through a blocking queued call. An exception of `fn` reaches the
  // caller.
  void RunOnMainThread(const std::function<void()>& fn) override;

  // The user-interface thread is ending: from now on a worker's call never
  // returns (the worker sleeps until the process ends), and calls made in
  // the user-interface thread do nothing, so no run touches a window that
  // is being destroyed.
  void Shutdown() { closing_ = true; }
  bool Closing() const { return closing_; }

 private:
  std::atomic<bool> closing_{false};
};

class TQtOverwritePrompt : public IOverwritePrompt {
 public:
  explicit TQtOverwritePrompt(IRunHost& host) : host_(host) {}
  static TQtOverwritePrompt& Instance();

  // "File " + path + " already exists. Do you want to replace it?" with
  // Yes (default), No (also Esc), Yes to all and No to all.
  OverwriteAnswer Ask(const std::string& path) override;

 private:
  IRunHost& host_;
};

}  // namespace pictavo
