// SPDX-License-Identifier: GPL-3.0-or-later
// Runs against a fake user-interface thread: the test thread itself, which
// carries out the runs' calls one at a time when it pumps them.
#include "engine/processor_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "engine/output_naming.h"
#include "engine/processor.h"
#include "engine_fixtures.h"

namespace pictavo {
namespace {

using testing::Exists;
using testing::ScriptedPrompt;
using testing::TempDir;
using testing::WritePicture;
using Lines = std::vector<std::string>;

class FakeBar : public IProgressBar {
 public:
  int Position() const override { return position; }
  void SetPosition(int p) override {
    position = p;
    positions.push_back(p);
  }
  int Max() const override { return max; }
  void SetMax(int m) override { max = m; }
  bool Visible() const override { return visible; }
  void SetVisible(bool v) override { visible = v; }
  int Tag() const override { return tag; }
  void SetTag(int t) override { tag = t; }

  int position = 0, max = 0, tag = 0;
  bool visible = false;
  std::vector<int> positions;
};

class FakeErrorList : public IErrorList {
 public:
  void Clear() override { lines.clear(); }
  void Append(const std::vector<std::string>& more) override {
    lines.insert(lines.end(), more.begin(), more.end());
  }
  Lines lines;
};

// Queues the runs' calls; the test thread carries them out with Pump.
class PumpedHost : public IRunHost {
 public:
  bool RunOnMainThread(const std::function<void()>& fn) override {
    std::unique_lock lock(mutex_);
    bool done = false;
    queue_.push_back({&fn, &done});
    changed_.notify_all();
    changed_.wait(lock, [&] { return done; });
    return true;
  }

  // Carries out the next call, waiting for one to arrive; false on timeout.
  bool Pump() {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(10), [&] { return !queue_.empty(); }))
      return false;
    Call call = queue_.front();
    queue_.pop_front();
    lock.unlock();
    (*call.fn)();
    lock.lock();
    *call.done = true;
    ++calls;
    changed_.notify_all();
    return true;
  }

  // Pumps until every run has ended.
  void Finish() {
    while (TProcessorThread::ActiveRuns() > 0) {
      std::unique_lock lock(mutex_);
      const bool any =
          changed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return !queue_.empty(); });
      lock.unlock();
      if (any) Pump();
    }
  }

  int calls = 0;

 private:
  struct Call {
    const std::function<void()>* fn;
    bool* done;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Call> queue_;
};

class ProcessorThreadTest : public ::testing::Test {
 protected:
  std::vector<std::string> Pictures(int count, const std::string& prefix = "p") {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
      files.push_back(dir.File(prefix + std::to_string(i) + ".png"));
      WritePicture(files.back());
    }
    return files;
  }
  // A processor that writes a half turn of each picture into "out".
  std::unique_ptr<TProcessor> Rotator(bool ask = false) {
    auto processor = std::make_unique<TProcessor>();
    processor->SetRotate(90);
    processor->OutFolder = "<SrcFolder>out";
    processor->AskOverwrite = ask;
    return processor;
  }
  std::string Output(const std::string& file) {
    return dir.File("out/" + std::filesystem::path(file).filename().string());
  }
  void TearDown() override { host.Finish(); }

  TempDir dir;
  PumpedHost host;
  // Shared with the runs, as a box shares its state with its runs.
  std::shared_ptr<FakeBar> barState = std::make_shared<FakeBar>();
  std::shared_ptr<FakeErrorList> errorsState = std::make_shared<FakeErrorList>();
  FakeBar& bar = *barState;
  FakeErrorList& errors = *errorsState;
};

TEST_F(ProcessorThreadTest, BarCountsFilesAndHidesAtTheEnd) {
  const auto files = Pictures(3);
  errors.lines = {"old line"};
  TProcessorThread::Start("", files, Rotator(), barState, errorsState, host, nullptr);
  EXPECT_TRUE(bar.visible);
  EXPECT_EQ(bar.max, 3);
  EXPECT_TRUE(errors.lines.empty());
  host.Finish();
  EXPECT_EQ(bar.positions, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_FALSE(bar.visible);
  for (const std::string& f : files) EXPECT_TRUE(Exists(Output(f)));
}

TEST_F(ProcessorThreadTest, RenamingNumbersTheFilesInTheirOrder) {
  const auto files = Pictures(3);
  WritePicture(files[2], 6, 2);  // told apart by its size
  auto processor = Rotator();
  processor->Rename = true;
  processor->RenFilename = "pic_/c2";
  RunOptions options;
  options.jobs = 2;
  TProcessorThread::Start("", {files[2], files[0], files[1]}, std::move(processor), barState,
                          errorsState, host, nullptr, options);
  host.Finish();
  EXPECT_TRUE(errors.lines.empty());
  for (const char* name : {"pic_01.png", "pic_02.png", "pic_03.png"})
    EXPECT_TRUE(Exists(dir.File(std::string("out/") + name))) << name;
  // The first file given is number 1, whichever worker took it.
  EXPECT_EQ(LoadImageFile(dir.File("out/pic_01.png")).Height(), 6);
}

TEST_F(ProcessorThreadTest, SecondRunSharesTheBar) {
  const auto first = Pictures(3, "a");
  const auto second = Pictures(2, "b");
  TProcessorThread::Start("", first, Rotator(), barState, errorsState, host, nullptr);
  ASSERT_TRUE(host.Pump());  // the first run's first step
  EXPECT_EQ(bar.position, 1);
  errors.lines = {"earlier error"};
  TProcessorThread::Start("", second, Rotator(), barState, errorsState, host, nullptr);
  EXPECT_EQ(bar.max, 5);
  EXPECT_EQ(errors.lines, Lines{"earlier error"});
  host.Finish();
  EXPECT_FALSE(bar.visible);
  EXPECT_EQ(bar.position, 0);
  // Five steps; whichever run ends last resets the bar.
  EXPECT_EQ(std::count_if(bar.positions.begin(), bar.positions.end(), [](int p) { return p > 0; }),
            5);
  EXPECT_EQ(bar.positions.back(), 0);
}

TEST_F(ProcessorThreadTest, CancelIsNoticedBeforeTheNextFile) {
  const auto files = Pictures(10);
  TProcessorThread::Start("", files, Rotator(), barState, errorsState, host, nullptr);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(host.Pump());
  bar.tag = 1;  // the click while file 4 is processed
  host.Finish();
  EXPECT_EQ(bar.positions, (std::vector<int>{1, 2, 3, 4, 5, 0}));
  EXPECT_FALSE(bar.visible);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Exists(Output(files[i]))) << i;
  for (int i = 4; i < 10; ++i) EXPECT_FALSE(Exists(Output(files[i]))) << i;
}

TEST_F(ProcessorThreadTest, NoToAllSkipsTheRestWithoutErrors) {
  const auto files = Pictures(6);
  std::filesystem::create_directory(dir.File("out"));
  for (const std::string& f : files) testing::WriteFile(Output(f), "old");
  ScriptedPrompt prompt({OverwriteAnswer::Yes, OverwriteAnswer::NoToAll});
  TProcessorThread::Start("", files, Rotator(true), barState, errorsState, host, &prompt);
  host.Finish();
  EXPECT_EQ(prompt.asked.size(), 2u);
  EXPECT_NE(testing::ReadFile(Output(files[0])), "old");
  for (int i = 1; i < 6; ++i) EXPECT_EQ(testing::ReadFile(Output(files[i])), "old") << i;
  EXPECT_TRUE(errors.lines.empty());
  EXPECT_EQ(bar.positions.back(), 0);
  EXPECT_EQ(bar.positions.size(), 7u);
}

TEST_F(ProcessorThreadTest, YesToAllMovesTheWorkToTheWorker) {
  const auto files = Pictures(5);
  std::filesystem::create_directory(dir.File("out"));
  for (const std::string& f : files) testing::WriteFile(Output(f), "old");
  ScriptedPrompt prompt({OverwriteAnswer::YesToAll});
  TProcessorThread::Start("", files, Rotator(true), barState, errorsState, host, &prompt);
  host.Finish();
  EXPECT_EQ(prompt.asked.size(), 1u);
  for (const std::string& f : files) EXPECT_NE(testing::ReadFile(Output(f)), "old");
  // Five steps, one file treated in the user-interface thread, the end.
  EXPECT_EQ(host.calls, 7);
}

TEST_F(ProcessorThreadTest, ErrorLinesAreAppendedAtTheEnd) {
  auto files = Pictures(2);
  testing::WriteFile(dir.File("bad.png"), "not a picture");
  files.insert(files.begin() + 1, dir.File("bad.png"));
  errors.lines = {};
  TProcessorThread::Start("", files, Rotator(), barState, errorsState, host, nullptr);
  host.Finish();
  EXPECT_EQ(errors.lines, Lines{"Processing bad.png : Unknown Image File!"});
}

TEST_F(ProcessorThreadTest, ProcessorFileIsLoadedOrDefaulted) {
  const auto files = Pictures(1);
  Rotator()->SaveToFile(dir.File("box.dat"));
  TProcessorThread::Start(dir.File("box.dat"), files, nullptr, nullptr, errorsState, host, nullptr);
  host.Finish();
  EXPECT_TRUE(Exists(Output(files[0])));
  // A missing file gives the defaults: nothing enabled, so nothing to do,
  // which the file's line says (the picture is not re-encoded over itself).
  const std::string before = testing::ReadFile(files[0]);
  TProcessorThread::Start(dir.File("none.dat"), files, nullptr, nullptr, errorsState, host,
                          nullptr);
  host.Finish();
  EXPECT_EQ(errors.lines, Lines{"Processing " + ExtractFileName(files[0]) +
                                " : Nothing to do: the processor has no procedure to run and "
                                "keeps the source's format"});
  EXPECT_EQ(testing::ReadFile(files[0]), before);
}

}  // namespace
}  // namespace pictavo

namespace pictavo {
namespace {

// Asking about file 0 is where the program ends: every run is cancelled
// while that file is being treated, and the answer lets it be replaced.
class CancellingPrompt : public IOverwritePrompt {
 public:
  OverwriteAnswer Ask(const std::string&) override {
    TProcessorThread::CancelAll();
    return OverwriteAnswer::Yes;
  }
};

// A user-interface thread stand-in for runs with several workers: calls run
// in the calling thread, one at a time.
class SerialHost : public IRunHost {
 public:
  bool RunOnMainThread(const std::function<void()>& fn) override {
    std::lock_guard lock(mutex_);
    fn();
    return true;
  }

 private:
  std::mutex mutex_;
};

// What a run said about its files, in the order it said it.
class RecordingObserver : public IRunObserver {
 public:
  void FileStarted(const std::string& path) override { started.push_back(path); }
  void FileDone(std::size_t index, const std::vector<std::string>& lines) override {
    done.push_back(index);
    doneLines.insert(doneLines.end(), lines.begin(), lines.end());
  }
  std::vector<std::string> started;
  std::vector<std::size_t> done;
  Lines doneLines;
};

TEST_F(ProcessorThreadTest, CancelAllEndsRunsAfterTheirCurrentFileAndJoinsThem) {
  const auto files = Pictures(4);
  std::filesystem::create_directory(dir.File("out"));
  for (const std::string& f : files) testing::WriteFile(Output(f), "old");
  CancellingPrompt prompt;
  InPlaceRunHost inPlace;
  TProcessorThread::Start("", files, Rotator(true), barState, errorsState, inPlace, &prompt);
  ASSERT_TRUE(TProcessorThread::WaitForAll(std::chrono::seconds(20)));
  EXPECT_EQ(TProcessorThread::ActiveRuns(), 0);
  // The file under way is finished; the step that notices the cancel counts.
  EXPECT_NE(testing::ReadFile(Output(files[0])), "old");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(testing::ReadFile(Output(files[i])), "old") << i;
  EXPECT_EQ(bar.positions, (std::vector<int>{1, 2, 0}));
  EXPECT_FALSE(bar.visible);
  EXPECT_TRUE(errors.lines.empty());
}

TEST_F(ProcessorThreadTest, FilesAtOnceAreToldAndListedInFileOrder) {
  std::vector<std::string> files = Pictures(5);
  for (int at : {1, 3}) {
    const std::string bad = dir.File("bad" + std::to_string(at) + ".png");
    testing::WriteFile(bad, "not a picture");
    files.insert(files.begin() + at, bad);
  }
  RecordingObserver observer;
  RunOptions options;
  options.jobs = 3;
  options.threadsPerFile = 1;
  options.observer = &observer;
  SerialHost serial;
  TProcessorThread::Start("", files, Rotator(), barState, errorsState, serial, nullptr, options)
      ->Wait();
  const Lines expected{"Processing bad1.png : Unknown Image File!",
                       "Processing bad3.png : Unknown Image File!"};
  EXPECT_EQ(observer.done, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(observer.doneLines, expected);
  EXPECT_EQ(errors.lines, expected);
  EXPECT_EQ(observer.started.size(), files.size());
  EXPECT_EQ(bar.max, 7);
  EXPECT_EQ(bar.positions.back(), 0);
  EXPECT_FALSE(bar.visible);
  for (const std::string& f : files) {
    if (f.find("bad") == std::string::npos) {
      EXPECT_TRUE(Exists(Output(f))) << f;
    }
  }
}

}  // namespace
}  // namespace pictavo
