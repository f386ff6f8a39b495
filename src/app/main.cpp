// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo: the desktop program's entry, in the order of start-up.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/data_folder.h"
#include "platform/error.h"
#include "platform/single_instance.h"
#include "shell/box_icons.h"
#include "shell/command_line.h"
#include "shell/display_check.h"
#include "shell/instance_wake.h"
#include "shell/language.h"
#include "shell/main_window.h"
#include "shell/qt_run_host.h"
#include "shell/settings.h"
#include "shell/show_error.h"
#include "shell/startup.h"

namespace {

using namespace pictavo;

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  if (!text.endsWith(QLatin1Char('\n'))) std::fputc('\n', stream);
}

// Help, version, a wrong command line and a missing display are answered
// on the terminal, in the user's language, without any window.
int AnswerOnTerminal(int argc, char** argv, const StartRequest& request, DisplayCheck display) {
  QCoreApplication core(argc, argv);
  InstallLanguage(ResolveLanguage(ReadLanguageSetting(), QLocale::system().uiLanguages()));
  switch (request.action) {
    case StartRequest::Action::Help:
      Print(stdout, HelpText());
      return 0;
    case StartRequest::Action::Version:
      Print(stdout, VersionText());
      return 0;
    case StartRequest::Action::Error:
      Print(stderr, QStringLiteral("pictavo: ") + request.error + QLatin1Char('\n') +
                        QCoreApplication::translate("CommandLine", "Try 'pictavo --help'."));
      return 2;
    case StartRequest::Action::Window:
      break;
  }
  Print(stderr, QStringLiteral("pictavo: ") + DisplayProblem(display));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const StartRequest request = ParseCommandLine(arguments, QDir::currentPath());
  const DisplayCheck display = request.action == StartRequest::Action::Window
                                   ? ChooseDisplay()
                                   : DisplayCheck::PlatformChosen;
  if (request.action != StartRequest::Action::Window || display == DisplayCheck::WaylandOnly ||
      display == DisplayCheck::None)
    return AnswerOnTerminal(argc, argv, request, display);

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

  // A second copy ends at once; it first brings the running window back on
  // screen, which may be hidden where nothing else reaches it, or hands it
  // its files.
  SingleInstance instance;
  const QString runtime = QString::fromStdString(RuntimeFolder());
  const QString lockName = QLatin1String(kInstanceLockName);
  if (!instance.Acquire(RuntimeFolder(), kInstanceLockName)) {
    if (request.files.isEmpty()) {
      InstanceWake::Knock(runtime, lockName);
      return 0;
    }
    const InstanceWake::HandResult handed =
        InstanceWake::Hand(runtime, lockName, request.files, request.box);
    if (!handed.answered) {
      Print(stderr, QStringLiteral("pictavo: ") +
                        QCoreApplication::translate("CommandLine",
                                                    "The running Pictavo did not take the files."));
      return 1;
    }
    if (!handed.error.isEmpty()) {
      Print(stderr, QStringLiteral("pictavo: ") + handed.error);
      return 1;
    }
    return 0;
  }
  InstanceWake wake(runtime, lockName);
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("pictavo"), QIcon(PaintBoxIcon(BoxIcon::Program, 32, 32))));

  auto* fmMain = new TfmMain(*state.settings, *state.confirmations);
  TfmShowError fmShowError;
  fmMain->SetErrorWindow(&fmShowError);
  QObject::connect(fmMain, &TfmMain::closed, &app, &QCoreApplication::quit);
  QObject::connect(&wake, &InstanceWake::wakeRequested, fmMain, &TfmMain::actShowExecute);
  wake.SetOpenHandler([fmMain](const QStringList& files, const QString& box) {
    return fmMain->OpenFiles(files, box);
  });
  if (!request.files.isEmpty()) {
    // The files of this start, once the strip is on screen.
    QObject::connect(
        fmMain, &TfmMain::ready, fmMain,
        [fmMain, request] {
          const QString refusal = fmMain->OpenFiles(request.files, request.box);
          if (!refusal.isEmpty()) Print(stderr, QStringLiteral("pictavo: ") + refusal);
        },
        Qt::SingleShotConnection);
  }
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
