// The user-interface side of a run.
#include "shell/qt_run_host.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <chrono>
#include <exception>
#include <thread>

namespace pictavo {

namespace {

[[noreturn]] void SleepForever() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

bool OnMainThread() {
  return QCoreApplication::instance() &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

TQtRunHost& TQtRunHost::Instance() {
  static auto* host = new TQtRunHost;  // never destroyed, see the header
  return *host;
}

void TQtRunHost::RunOnMainThread(const std::function<void()>& fn) {
  if (OnMainThread()) {
    // Already in the user-interface thread: a blocking queued call to
    // ourselves would wait for ever.
    if (!closing_) fn();
    return;
  }
  if (closing_ || !QCoreApplication::instance()) SleepForever();
  bool ran = false;
  std::exception_ptr error;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        if (closing_) return;
        ran = true;
        try {
          fn();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  // A call dropped unrun means the application object is going away.
  if (!ran) SleepForever();
  if (error) std::rethrow_exception(error);
}

TQtOverwritePrompt& TQtOverwritePrompt::Instance() {
  static auto* prompt = new TQtOverwritePrompt(TQtRunHost::Instance());
  return *prompt;
}

OverwriteAnswer TQtOverwritePrompt::Ask(const std::string& path) {
  OverwriteAnswer answer = OverwriteAnswer::No;
  host_.RunOnMainThread([&] {
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Confirm"),
        QStringLiteral("File ") + QString::fromStdString(path) +
            QStringLiteral(" already exists. Do you want to replace it?"),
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
