// SPDX-License-Identifier: GPL-3.0-or-later
// The user-interface side of a run.
#include "shell/qt_run_host.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <chrono>
#include <exception>

#include "engine/processor_thread.h"

namespace pictavo {

namespace {

bool OnMainThread() {
  return QCoreApplication::instance() &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

QtRunHost& QtRunHost::Instance() {
  static auto* host = new QtRunHost;  // never destroyed, see the header
  return *host;
}

bool QtRunHost::RunOnMainThread(const std::function<void()>& fn) {
  bool here = false;
  {
    std::lock_guard lock(mutex_);
    if (closing_ || !QCoreApplication::instance()) return false;
    here = OnMainThread();
    if (!here) ++pending_;  // the application object stays until it is answered
  }
  if (here) {
    // Already in the user-interface thread: a blocking queued call to
    // ourselves would wait for ever.
    fn();
    return true;
  }
  bool ran = false;
  std::exception_ptr error;
  // A call still queued when the application object goes is dropped, which
  // releases this thread as well.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        if (closing_) return;
        ran = true;
        try {
          fn();
        } catch (...) {
          error = std::current_exception();  // handed to the worker below
        }
      },
      Qt::BlockingQueuedConnection);
  {
    std::lock_guard lock(mutex_);
    --pending_;
  }
  if (error) std::rethrow_exception(error);
  return ran;
}

void QtRunHost::Shutdown() {
  std::lock_guard lock(mutex_);
  closing_ = true;
}

int QtRunHost::CallsPending() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

bool EndRuns(QtRunHost& host, std::chrono::milliseconds limit) {
  using namespace std::chrono_literals;
  host.Shutdown();
  TProcessorThread::CancelAll();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool ended = false;
  for (;;) {
    // Answers the calls the runs posted; each is refused, and its run stops.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ended = TProcessorThread::WaitForAll(10ms);
    if (ended || std::chrono::steady_clock::now() >= deadline) break;
  }
  while (host.CallsPending() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return ended;
}

QtOverwritePrompt& QtOverwritePrompt::Instance() {
  static auto* prompt = new QtOverwritePrompt(QtRunHost::Instance());
  return *prompt;
}

OverwriteAnswer QtOverwritePrompt::Ask(const std::string& path) {
  OverwriteAnswer answer = OverwriteAnswer::No;
  host_.RunOnMainThread([&] {
    QMessageBox box(
        QMessageBox::Question, QCoreApplication::translate("OverwritePrompt", "Confirm"),
        QCoreApplication::translate("OverwritePrompt",
                                    "File %1 already exists. Do you want to replace it?")
            .arg(QString::fromStdString(path)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::NoToAll);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
      case QMessageBox::Yes:
        answer = OverwriteAnswer::Yes;
        break;
      case QMessageBox::YesToAll:
        answer = OverwriteAnswer::YesToAll;
        break;
      case QMessageBox::NoToAll:
        answer = OverwriteAnswer::NoToAll;
        break;
      default:
        answer = OverwriteAnswer::No;
        break;
    }
  });
  return answer;
}

}  // namespace pictavo
