// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo: the desktop program's entry, in the order of start-up.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/data_folder.h"
#include "platform/error.h"
#include "platform/single_instance.h"
#include "shell/box_icons.h"
#include "shell/instance_wake.h"
#include "shell/main_window.h"
#include "shell/qt_run_host.h"
#include "shell/show_error.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  using namespace pictavo;
  // The window must be placed at exact screen positions and stay on top,
  // which only X11 allows: prefer it when a display is there.
  const char* display = std::getenv("DISPLAY");
  if (!std::getenv("QT_QPA_PLATFORM") && display && *display) setenv("QT_QPA_PLATFORM", "xcb", 1);

  // The application object comes first only so that a failing start can
  // say why in a message box; nothing is shown before the checks below.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pictavo"));
  QApplication::setQuitOnLastWindowClosed(false);

  AppState state;
  try {
    state = PrepareStart();
  } catch (const Error& e) {
    std::fprintf(stderr, "pictavo: %s\n", e.what());
    // Without a screen nobody could read the box, and it would never close.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
      QMessageBox::critical(nullptr, QStringLiteral("Pictavo"), QString::fromUtf8(e.what()));
    return 1;
  }

  // A second copy ends at once, silently; it first brings the running
  // window back on screen, which may be hidden where nothing else reaches it.
  SingleInstance instance;
  const QString runtime = QString::fromStdString(RuntimeFolder());
  if (!instance.Acquire(RuntimeFolder(), kInstanceLockName)) {
    InstanceWake::Knock(runtime, QLatin1String(kInstanceLockName));
    return 0;
  }
  InstanceWake wake(runtime, QLatin1String(kInstanceLockName));
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("pictavo"), QIcon(PaintBoxIcon(BoxIcon::Program, 32, 32))));

  auto* fmMain = new TfmMain(*state.settings, *state.confirmations);
  TfmShowError fmShowError;
  fmMain->SetErrorWindow(&fmShowError);
  QObject::connect(fmMain, &TfmMain::closed, &app, &QCoreApplication::quit);
  QObject::connect(&wake, &InstanceWake::wakeRequested, fmMain, &TfmMain::actShowExecute);
  fmMain->show();
  const int rc = app.exec();

  delete fmMain;
  // Runs still going are cancelled and joined; one busy with a large file
  // for longer than this is left to the end of the process.
  constexpr std::chrono::milliseconds kRunsLimit{2000};
  if (!EndRuns(QtRunHost::Instance(), kRunsLimit))
    std::fprintf(stderr, "pictavo: a run was still busy when the program ended\n");
  return rc;
}
