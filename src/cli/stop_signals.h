// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT and SIGTERM (Ctrl-C; what Slurm and Kubernetes send before they
// kill) stop a run cleanly: no new file is taken, the files under way may
// finish for a while, and only then is the process ended.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace pictavo {
class TProcessorThread;
}

namespace pictavo::cli {

class StopSignals {
 public:
  // Blocks SIGINT and SIGTERM in this thread and in the threads it starts
  // from here on, so that they arrive here alone; make it before any thread.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Watches for the signals while `run` goes: the first cancels the run;
  // when it has not ended `grace` later, or a second signal comes,
  // `abandon` is called with the first signal's number, in the watching
  // thread, and must end the process.
  void Watch(std::shared_ptr<TProcessorThread> run, std::chrono::milliseconds grace,
             std::function<void(int signal)> abandon);
  // The run has ended: the watching stops. Returns the signal that stopped
  // the run, or 0.
  int RunEnded();

 private:
  void WatchLoop(std::chrono::milliseconds grace);

  int signalFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::shared_ptr<TProcessorThread> run_;
  std::function<void(int)> abandon_;
  std::thread watcher_;
  int signal_ = 0;  // written by the watcher, read after it is joined
};

}  // namespace pictavo::cli
