// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the desktop program's tests: a fresh data folder per test,
// drops, answers to message boxes, tiny pictures.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "engine/processor.h"
#include "engine/processor_thread.h"
#include "platform/ini_file.h"
#include "widgets/error_list.h"
#include "widgets/thin_progress_bar.h"

namespace pictavo::test {

// What a test saw of one run the window started.
struct StartedRun {
  std::string processorFile;
  std::vector<std::string> files;
  std::unique_ptr<TProcessor> processor;
  ThinProgressBar* bar = nullptr;
  ErrorList* errors = nullptr;
};

// Qt looks for its runtime folder while the application starts, before any
// test has made a TempHome; without $XDG_RUNTIME_DIR it would leave a
// "runtime-<user>" folder in the temporary folder. This one goes at exit.
inline const testing::TempDir kStartupRuntimeDir;
inline const bool kStartupRuntimeSet =
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(kStartupRuntimeDir.Path().string()));
// The welcome window would wait for an answer in the middle of a test; the
// tests of the welcome window itself switch this off.
inline const bool kNoWelcomeSet = qputenv("PICTAVO_NO_WELCOME", "1");

// A data folder of its own: $PICTAVO_HOME, $XDG_CONFIG_HOME,
// $XDG_RUNTIME_DIR and $XDG_DATA_HOME (the trash of the runs) all point into
// a temporary folder that goes with it.
class TempHome {
 public:
  TempHome() {
    QDir(Path()).mkpath(QStringLiteral("data/Settings"));
    QDir(Path()).mkpath(QStringLiteral("config"));
    QDir(Path()).mkpath(QStringLiteral("runtime"));
    // Qt takes a runtime folder open to others for none, and makes one in
    // the temporary folder instead.
    QFile::setPermissions(Path(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PICTAVO_HOME", Data().toUtf8());
    qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", Path(QStringLiteral("runtime")).toUtf8());
    qputenv("XDG_DATA_HOME", Path(QStringLiteral("share")).toUtf8());
  }
  QString Path(const QString& relative = QString()) const {
    const QString root = QString::fromStdString(dir_.Path().string());
    return relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
  }
  QString Data() const { return Path(QStringLiteral("data")); }
  QString Settings() const { return Path(QStringLiteral("data/Settings")); }

 private:
  testing::TempDir dir_;
};

// The language the next PrepareStart installs ("en", "zh_CN"), written as
// the setting "Language"; the other settings of "Pictavo.ini" stay.
inline void ChooseLanguage(const TempHome& home, const char* language) {
  IniFile(home.Data().toStdString() + "/Pictavo.ini").WriteString("Window", "Language", language);
}

inline void WriteText(const QString& path, const QByteArray& text) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  file.write(text);
}

inline QByteArray ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

// A picture of `w` × `h` in one colour, written by Qt's own writer.
inline QString MakePicture(const QString& path, int w, int h, QColor color = Qt::red) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  image.save(path);
  return path;
}

inline QMimeData* UriList(const QStringList& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data->setUrls(urls);
  return data;
}

// The full drop sequence on `target` at `pos`; returns whether the drop was
// taken and the action the target answered.
struct DropResult {
  bool enterAccepted = false;
  bool dropAccepted = false;
  Qt::DropAction action = Qt::IgnoreAction;
};

inline DropResult Drop(QWidget* target, QMimeData* data, QPoint pos,
                       Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
  std::unique_ptr<QMimeData> owned(data);
  DropResult result;
  QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
  enter.ignore();
  QApplication::sendEvent(target, &enter);
  result.enterAccepted = enter.isAccepted();
  if (!result.enterAccepted) return result;
  QDropEvent drop(QPointF(pos), actions, data, Qt::LeftButton, Qt::NoModifier);
  drop.ignore();
  QApplication::sendEvent(target, &drop);
  result.dropAccepted = drop.isAccepted();
  result.action = drop.dropAction();
  return result;
}

inline DropResult DropFiles(QWidget* target, const QStringList& paths,
                            QPoint pos = QPoint(20, 10)) {
  return Drop(target, UriList(paths), pos);
}

// Answers the next message box that opens: ticks its check box when asked
// and presses `button`. Reports the caption and text it saw.
class MessageBoxAnswer : public QObject {
 public:
  MessageBoxAnswer(QMessageBox::StandardButton button, bool tick = false)
      : button_(button), tick_(tick) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }
  bool Seen() const { return seen_; }
  QString Caption() const { return caption_; }
  QString Text() const { return text_; }
  QString InformativeText() const { return informativeText_; }
  QString CheckBoxText() const { return checkBoxText_; }
  QString ButtonText() const { return buttonText_; }

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    timer_.stop();
    seen_ = true;
    caption_ = box->windowTitle();
    text_ = box->text();
    informativeText_ = box->informativeText();
    if (box->checkBox()) checkBoxText_ = box->checkBox()->text();
    if (tick_ && box->checkBox()) box->checkBox()->setChecked(true);
    if (QAbstractButton* b = box->button(button_)) {
      buttonText_ = b->text();
      b->click();
    } else {
      box->reject();
    }
  }

  QMessageBox::StandardButton button_;
  bool tick_;
  QTimer timer_;
  bool seen_ = false;
  QString caption_;
  QString text_;
  QString informativeText_;
  QString checkBoxText_;
  QString buttonText_;  // the caption of the button pressed
};

// Waits until every run has ended, handling the calls they make into this
// thread meanwhile.
inline bool WaitForRuns(int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (TProcessorThread::ActiveRuns() > 0) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QCoreApplication::processEvents();
  return true;
}

}  // namespace pictavo::test
