// SPDX-License-Identifier: GPL-3.0-or-later
// The summary of a run of the desktop.
#include "shell/run_watch.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include "engine/output_naming.h"

namespace pictavo {

RunWatch::RunWatch(QObject* receiver, std::function<void(const RunSummary&)> ended, QString box,
                   std::string outFolder, std::vector<std::string> files)
    : receiver_(receiver),
      ended_(std::move(ended)),
      outFolder_(std::move(outFolder)),
      files_(std::move(files)) {
  summary_.box = std::move(box);
}

void RunWatch::FileDone(std::size_t index, const std::vector<std::string>& errorLines) {
  std::lock_guard lock(mutex_);
  if (!errorLines.empty()) {
    ++summary_.failed;
    return;
  }
  ++summary_.written;
  if (summary_.outputFolder.isEmpty() && index < files_.size()) {
    try {
      summary_.outputFolder = QFile::decodeName(OutputFolderOf(outFolder_, files_[index]).c_str());
    } catch (const std::exception&) {  // the file's own error line says why
    }
  }
}

void RunWatch::RunEnded() {
  RunSummary summary;
  {
    std::lock_guard lock(mutex_);
    summary = summary_;
  }
  summary.took = std::chrono::steady_clock::now() - start_;
  // Posted to the application, which outlives the windows; the receiver
  // is looked at there, in its own thread.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app,
        [receiver = receiver_, ended = ended_, summary] {
          if (receiver) ended(summary);
        },
        Qt::QueuedConnection);
  delete this;
}

}  // namespace pictavo
