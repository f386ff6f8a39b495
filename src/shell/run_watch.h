// SPDX-License-Identifier: GPL-3.0-or-later
// What the window learns of a run of the desktop: how many files it wrote
// and how many failed, where it wrote, how long it took.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/processor_thread.h"

namespace pictavo {

struct RunSummary {
  QString box;           // the box's name
  int written = 0;       // files that went well
  int failed = 0;        // files with an error line
  QString outputFolder;  // where the first file that went well was written; "" for none
  std::chrono::steady_clock::duration took{};
};

// The observer of one run. It deletes itself when the run ends, after
// handing the summary to `ended` in the user-interface thread (nothing when
// `receiver` is gone by then).
class RunWatch : public IRunObserver {
 public:
  RunWatch(QObject* receiver, std::function<void(const RunSummary&)> ended, QString box,
           std::string outFolder, std::vector<std::string> files);

  void FileStarted(const std::string&) override {}
  void FileDone(std::size_t index, const std::vector<std::string>& errorLines) override;
  void RunEnded() override;

 private:
  QPointer<QObject> receiver_;
  std::function<void(const RunSummary&)> ended_;
  std::string outFolder_;
  std::vector<std::string> files_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  RunSummary summary_;
};

}  // namespace pictavo
