// A run: the worker loop over the dropped files, its progress steps, the
// cancel flag and the error lines handed back at the end.
#include "engine/processor_thread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/processor.h"

namespace pictavo {

namespace {

struct RunCounter {
  std::mutex mutex;
  std::condition_variable ended;
  int active = 0;
};

RunCounter& Runs() {
  static RunCounter runs;
  return runs;
}

struct Run {
  std::unique_ptr<TProcessor> processor;
  std::vector<std::string> files;
  IProgressBar* bar;
  IErrorList* errors;
  IRunHost& host;

  void Execute() {
    bool cancelled = false;
    for (const std::string& file : files) {
      try {
        if (bar) {
          host.RunOnMainThread([&] {
            bar->SetPosition(bar->Position() + 1);
            cancelled = bar->Tag() != 0;
          });
        }
        if (cancelled) break;
        if (!processor->Stopped) {
          // With the question on, the whole file is treated in the
          // user-interface thread; after Yes to all the rest runs here.
          if (processor->AskOverwrite)
            host.RunOnMainThread([&] { processor->ProcessFile(file); });
          else
            processor->ProcessFile(file);
        }
      } catch (...) {
        // One file's trouble never ends the run.
      }
      std::this_thread::yield();
    }
    host.RunOnMainThread([&] {
      if (bar) {
        if (bar->Position() >= bar->Max() || cancelled) bar->SetVisible(false);
        if (!bar->Visible()) bar->SetPosition(0);
      }
      if (errors) errors->Append(processor->Errors);
    });
  }
};

}  // namespace

void TProcessorThread::Start(const std::string& processorFile, std::vector<std::string> files,
                             std::unique_ptr<TProcessor> processor, IProgressBar* bar,
                             IErrorList* errors, IRunHost& host, IOverwritePrompt* prompt) {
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
  auto run = std::make_unique<Run>(Run{std::move(processor), std::move(files), bar, errors, host});
  {
    std::lock_guard lock(Runs().mutex);
    ++Runs().active;
  }
  std::thread([run = std::move(run)]() mutable {
    run->Execute();
    run.reset();
    RunCounter& runs = Runs();
    {
      std::lock_guard lock(runs.mutex);
      --runs.active;
    }
    runs.ended.notify_all();
  }).detach();
}

int TProcessorThread::ActiveRuns() {
  std::lock_guard lock(Runs().mutex);
  return Runs().active;
}

void TProcessorThread::WaitForAll() {
  std::unique_lock lock(Runs().mutex);
  Runs().ended.wait(lock, [] { return Runs().active == 0; });
}

}  // namespace pictavo
