// SPDX-License-Identifier: GPL-3.0-or-later
// A run: the worker loop over the dropped files, its progress steps, the
// cancel flag and the error lines handed back at the end; and the record of
// the runs not yet joined, so that the program can end them when it ends.
#include "engine/processor_thread.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "effects/parallel.h"
#include "engine/output_naming.h"
#include "engine/processor.h"

namespace pictavo {

namespace {

struct RunRecord {
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<std::shared_ptr<TProcessorThread>> runs;  // started, not yet joined
};

RunRecord& Runs() {
  // Never destroyed: a run still busy when the program leaves main() must
  // not meet a destroyed record.
  static auto* runs = new RunRecord;
  return *runs;
}

// Joins the threads of the runs that have ended and forgets them. The
// record's lock is held.
void JoinEnded(RunRecord& record) {
  std::erase_if(record.runs, [](const std::shared_ptr<TProcessorThread>& run) {
    if (!run->Ended()) return false;
    run->Wait();
    return true;
  });
}

uint64_t FileSize(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

std::string FailureLine(const std::string& file, const char* what) {
  return "Processing " + ExtractFileName(file) + " : " + what;
}

}  // namespace

TProcessorThread::TProcessorThread(std::unique_ptr<TProcessor> processor,
                                   std::vector<std::string> files,
                                   std::shared_ptr<IProgressBar> bar,
                                   std::shared_ptr<IErrorList> errors, IRunHost& host,
                                   RunOptions options)
    : Processor(std::move(processor)),
      Files(std::move(files)),
      ProgressBar(std::move(bar)),
      ErrorList(std::move(errors)),
      host_(host),
      options_(options),
      earlierErrors_(std::move(Processor->Errors)),
      fileErrors_(Files.size()),
      done_(Files.size(), false) {
  Processor->Errors.clear();
  // Outputs of an earlier run of the same processor may be replaced; those
  // of this run, by any of its copies, may not.
  Processor->Outputs.StartRun();
  if (!options_.keepOriginals) Processor->KeepOriginals = false;
  // The run is in the journal before it touches a file; a run that could
  // not be taken back does not start.
  if (!options_.journalBox.empty() && Processor->KeepOriginals) {
    try {
      if (options_.journalFolder.empty())
        Processor->Journal.Start(options_.journalBox);
      else
        Processor->Journal.Start(options_.journalBox, options_.journalFolder);
    } catch (const std::exception& e) {
      journalError_ = e.what();
    }
  }
}

TProcessorThread::~TProcessorThread() {
  // Runs are forgotten only once joined; this is for a thread that could
  // not be recorded.
  if (thread_.joinable()) thread_.detach();
}

std::shared_ptr<TProcessorThread> TProcessorThread::Start(const std::string& processorFile,
                                                          std::vector<std::string> files,
                                                          std::unique_ptr<TProcessor> processor,
                                                          std::shared_ptr<IProgressBar> bar,
                                                          std::shared_ptr<IErrorList> errors,
                                                          IRunHost& host, IOverwritePrompt* prompt,
                                                          RunOptions options) {
  if (!processor) {
    processor = std::make_unique<TProcessor>();
    processor->LoadFromFile(processorFile);
  }
  processor->OverwritePrompt = prompt;
  if (bar) {
    const int count = static_cast<int>(files.size());
    if (bar->Position() != 0) {
      bar->SetMax(bar->Max() + count);  // a run on this bar is under way
    } else {
      bar->SetVisible(true);
      bar->SetMax(count);
      if (errors) errors->Clear();
    }
  }
  std::shared_ptr<TProcessorThread> run(new TProcessorThread(
      std::move(processor), std::move(files), std::move(bar), std::move(errors), host, options));
  RunRecord& record = Runs();
  std::lock_guard lock(record.mutex);
  JoinEnded(record);
  // Started under the lock: the run cannot record its end before it is
  // recorded itself.
  run->thread_ = std::thread([raw = run.get()] { raw->Execute(); });
  record.runs.push_back(run);
  return run;
}

void TProcessorThread::Execute() {
  if (!journalError_.empty() && !Files.empty()) {
    // Said once, as the first file's line; no file is touched.
    {
      std::lock_guard lock(mutex_);
      fileErrors_[0].push_back(FailureLine(Files[0], journalError_.c_str()));
    }
    Cancelled = true;
    Done(0);
    FinishRun();
    return;
  }
  // Further workers share the files; when no thread is to be had the
  // workers that started take them all.
  const std::size_t workers =
      std::max<std::size_t>(1, std::min<std::size_t>(options_.jobs, Files.size()));
  std::vector<std::thread> helpers;
  for (std::size_t k = 1; k < workers; ++k) {
    try {
      helpers.emplace_back([this] { Work(); });
    } catch (const std::system_error& e) {
      std::fprintf(stderr, "pictavo: %zu of %zu workers started: %s\n", k, workers, e.what());
      break;
    }
  }
  Work();
  for (std::thread& helper : helpers) helper.join();
  // The journal lets go of the run: from now on it may be undone.
  try {
    Processor->Journal.Finish();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pictavo: %s\n", e.what());
  }
  FinishRun();
}

void TProcessorThread::FinishRun() {
  try {
    EndOfRun();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pictavo: the end of a run failed: %s\n", e.what());
  }
  if (options_.observer) options_.observer->RunEnded();
  // The run's state goes now; what the caller keeps is a handle.
  Processor.reset();
  ProgressBar.reset();
  ErrorList.reset();
  RunRecord& record = Runs();
  {
    std::lock_guard lock(record.mutex);
    ended_ = true;
  }
  record.ended.notify_all();
}

void TProcessorThread::Work() {
  std::optional<ThreadLimit> limit;
  if (options_.threadsPerFile > 0) limit.emplace(options_.threadsPerFile);
  for (std::size_t i = next_++; i < Files.size(); i = next_++) {
    const auto start = std::chrono::steady_clock::now();
    FileResult result;
    try {
      if (ProgressBar) StepProgress();
      if (stop_) Cancelled = true;
      if (Cancelled) break;
      ProcessOne(i, result);
    } catch (const std::exception& e) {
      // One file's trouble never ends the run; it becomes the file's line.
      std::lock_guard lock(mutex_);
      fileErrors_[i].push_back(FailureLine(Files[i], e.what()));
      result.status = FileStatus::Failed;
    } catch (...) {
      std::lock_guard lock(mutex_);
      fileErrors_[i].push_back(FailureLine(Files[i], "unexpected error"));
      result.status = FileStatus::Failed;
    }
    result.time = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    Finished(i, result);
    Done(i);
    std::this_thread::yield();
  }
}

void TProcessorThread::StepProgress() {
  bool tagged = false;
  const bool ran = host_.RunOnMainThread([&] {
    ProgressBar->SetPosition(ProgressBar->Position() + 1);
    tagged = ProgressBar->Tag() != 0;
  });
  // A host that no longer runs calls means the program is ending.
  if (!ran || tagged) Cancelled = true;
}

void TProcessorThread::ProcessOne(std::size_t index, FileResult& result) {
  const std::string& file = Files[index];
  std::optional<TProcessor> processor;
  {
    std::lock_guard lock(mutex_);
    if (Processor->Stopped) {  // No to all: the rest is skipped
      result.status = FileStatus::Skipped;
      return;
    }
    processor.emplace(*Processor);
    processor->RunNumber = static_cast<int>(index) + 1;
    if (options_.observer) options_.observer->FileStarted(file);
  }
  result.bytesIn = FileSize(file);  // before a source that the run deletes goes
  // With the question on, the whole file is treated in the user-interface
  // thread; after Yes to all the rest runs here.
  if (processor->AskOverwrite) {
    if (!host_.RunOnMainThread([&] { processor->ProcessFile(file); })) {
      Cancelled = true;
      result.status = FileStatus::Skipped;
      return;
    }
  } else {
    processor->ProcessFile(file);
  }
  result.status = processor->Outcome.status;
  result.output = processor->Outcome.output;
  if (result.status == FileStatus::Written) result.bytesOut = FileSize(result.output);
  std::lock_guard lock(mutex_);
  if (!processor->AskOverwrite) Processor->AskOverwrite = false;  // Yes to all
  if (processor->Stopped) Processor->Stopped = true;              // No to all
  auto& lines = fileErrors_[index];
  lines.insert(lines.end(), processor->Errors.begin(), processor->Errors.end());
}

void TProcessorThread::Finished(std::size_t index, FileResult& result) {
  std::lock_guard lock(mutex_);
  if (!options_.observer) return;
  result.errorLines = fileErrors_[index];
  options_.observer->FileFinished(index, result);
}

void TProcessorThread::Done(std::size_t index) {
  std::lock_guard lock(mutex_);
  done_[index] = true;
  for (; said_ < Files.size() && done_[said_]; ++said_)
    if (options_.observer) options_.observer->FileDone(said_, fileErrors_[said_]);
}

void TProcessorThread::EndOfRun() {
  if (!ProgressBar && !ErrorList) return;
  std::vector<std::string> lines = earlierErrors_;
  for (const auto& fileLines : fileErrors_)
    lines.insert(lines.end(), fileLines.begin(), fileLines.end());
  host_.RunOnMainThread([&] {
    if (ProgressBar) {
      if (ProgressBar->Position() >= ProgressBar->Max() || Cancelled)
        ProgressBar->SetVisible(false);
      if (!ProgressBar->Visible()) ProgressBar->SetPosition(0);
    }
    if (ErrorList) ErrorList->Append(lines);
  });
}

void TProcessorThread::Wait() {
  if (!ended_) {
    RunRecord& record = Runs();
    std::unique_lock lock(record.mutex);
    record.ended.wait(lock, [this] { return ended_.load(); });
  }
  // The thread has no more to do than to return; one caller joins it.
  std::lock_guard lock(joinMutex_);
  if (thread_.joinable()) thread_.join();
}

int TProcessorThread::ActiveRuns() {
  RunRecord& record = Runs();
  std::lock_guard lock(record.mutex);
  return static_cast<int>(std::count_if(record.runs.begin(), record.runs.end(),
                                        [](const auto& run) { return !run->Ended(); }));
}

void TProcessorThread::CancelAll() {
  RunRecord& record = Runs();
  std::lock_guard lock(record.mutex);
  for (const auto& run : record.runs) run->Cancel();
}

bool TProcessorThread::WaitForAll(std::chrono::milliseconds limit) {
  RunRecord& record = Runs();
  std::unique_lock lock(record.mutex);
  const bool all = record.ended.wait_for(lock, limit, [&] {
    return std::all_of(record.runs.begin(), record.runs.end(),
                       [](const auto& run) { return run->Ended(); });
  });
  JoinEnded(record);
  return all;
}

}  // namespace pictavo
