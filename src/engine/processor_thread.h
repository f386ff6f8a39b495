// SPDX-License-Identifier: GPL-3.0-or-later
// A run: one processor over a list of dropped files in a worker thread. The
// run owns its state (the processor, the files, its cancel flag, the error
// lines of each file) and reaches the box only through the shared state and
// the host it was given, never through a widget.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_outcome.h"
#include "engine/run_host.h"

namespace pictavo {

class TProcessor;

// How one file of a run went, with what it took.
struct FileResult {
  FileStatus status = FileStatus::Failed;
  std::string output;                   // "" when not known
  std::vector<std::string> errorLines;  // also notes of a file written
  std::chrono::milliseconds time{0};
  uint64_t bytesIn = 0;   // the source's size before the file was treated
  uint64_t bytesOut = 0;  // the output's size, when written
};

// What a run tells about its files as it goes. Called in the run's worker
// threads, one call at a time.
class IRunObserver {
 public:
  virtual ~IRunObserver() = default;
  // A file is finished, whatever came of it; said as files finish, which
  // need not be their order. Files that a cancel left are never said.
  virtual void FileFinished(std::size_t /*index*/, const FileResult& /*result*/) {}
  // A file is about to be processed (not said of files skipped after No to
  // all, nor of those a cancel left).
  virtual void FileStarted(const std::string& path) = 0;
  // The error lines of file `index` (none when it went well), said in the
  // order of the files: a file is said once it and every one before it are
  // done.
  virtual void FileDone(std::size_t index, const std::vector<std::string>& errorLines) = 0;
  // The run has ended (after its bar and error list were told); the run
  // makes no call to the observer after this one.
  virtual void RunEnded() {}
};

struct RunOptions {
  // Files treated at once, each on its own copy of the processor; an
  // answer to all given for one file holds for the files started after it.
  unsigned jobs = 1;
  // The row-band threads one file may use (effects/parallel.h); 0: no cap.
  int threadsPerFile = 0;
  IRunObserver* observer = nullptr;  // not owned; may be null
  // The box the run is journaled under, so that it can be undone; "" for
  // none. A processor with KeepOriginals off is never journaled.
  std::string journalBox;
  // The journal's folder; "" for JournalFolder().
  std::string journalFolder;
  // False turns KeepOriginals off whatever the processor says (the desktop
  // program's own setting).
  bool keepOriginals = true;
};

class TProcessorThread {
 public:
  // Called in the user-interface thread. Takes `processor` over, or loads
  // `processorFile` into a new one when `processor` is null; prepares the
  // bar (may be null) and the error list (may be null) and starts the
  // worker, which ends by itself. `prompt` answers the overwrite question
  // (may be null: the answer is No). `host` and `prompt` must outlive the
  // run. The caller may keep the returned run or forget it.
  static std::shared_ptr<TProcessorThread> Start(const std::string& processorFile,
                                                 std::vector<std::string> files,
                                                 std::unique_ptr<TProcessor> processor,
                                                 std::shared_ptr<IProgressBar> bar,
                                                 std::shared_ptr<IErrorList> errors, IRunHost& host,
                                                 IOverwritePrompt* prompt, RunOptions options = {});

  // Asks the run to stop before its next file; the file under way is
  // finished, and the end of the run is carried out as after a click on
  // the bar.
  void Cancel() { stop_ = true; }
  bool Ended() const { return ended_; }
  // Waits for the run to end and joins its thread (never from the
  // user-interface thread of a host the run calls into: the run ends
  // through it).
  void Wait();

  // The number of runs not yet ended.
  static int ActiveRuns();
  // Cancels every run not yet ended.
  static void CancelAll();
  // Waits up to `limit` for every run to end and joins the threads of
  // those that have; true when none is left.
  static bool WaitForAll(std::chrono::milliseconds limit);

  ~TProcessorThread();
  TProcessorThread(const TProcessorThread&) = delete;
  TProcessorThread& operator=(const TProcessorThread&) = delete;

 private:
  TProcessorThread(std::unique_ptr<TProcessor> processor, std::vector<std::string> files,
                   std::shared_ptr<IProgressBar> bar, std::shared_ptr<IErrorList> errors,
                   IRunHost& host, RunOptions options);
  void Execute();
  // One worker: takes the next file until none is left or the run stops.
  void Work();
  // In the user-interface thread: the bar advances, and its tag says
  // whether to stop.
  void StepProgress();
  // The file unless No to all was answered, on a copy of the processor;
  // in the user-interface thread while the overwrite question is on.
  // `result` gets its status, output and sizes.
  void ProcessOne(std::size_t index, FileResult& result);
  // Tells the observer that a file is finished.
  void Finished(std::size_t index, FileResult& result);
  // Marks a file done and tells the observer what is now in order.
  void Done(std::size_t index);
  void EndOfRun();
  // The end of the run and the release of its state.
  void FinishRun();

  std::unique_ptr<TProcessor> Processor;  // answers to all are kept here
  std::vector<std::string> Files;
  std::shared_ptr<IProgressBar> ProgressBar;
  std::shared_ptr<IErrorList> ErrorList;
  IRunHost& host_;
  RunOptions options_;

  std::atomic<bool> stop_ = false;          // cancelled from outside
  std::atomic<bool> Cancelled = false;      // the run noticed a cancel
  std::atomic<std::size_t> next_ = 0;       // the next file to take
  std::mutex mutex_;                        // guards what follows and the observer calls
  std::vector<std::string> earlierErrors_;  // lines the processor came with
  std::vector<std::vector<std::string>> fileErrors_;
  std::vector<bool> done_;
  std::string journalError_;  // the run's journal could not be started
  std::size_t said_ = 0;      // files told to the observer

  std::mutex joinMutex_;
  std::thread thread_;
  std::atomic<bool> ended_ = false;
};

}  // namespace pictavo
