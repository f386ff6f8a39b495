// SPDX-License-Identifier: GPL-3.0-or-later
// The program among the desktop's others: its command line, files handed
// over by a second start and the menu that asks for a box, dropped folders
// searched off the user-interface thread, the notification at the end of a
// long run (through a fake notification service on a private session bus),
// "Open output folder", and the types the desktop entry claims.
#include <QDBusConnection>
#include <QDesktopServices>
#include <QMenu>
#include <QMimeDatabase>
#include <QProcess>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <future>

#include "gui_support.h"
#include "imaging/codecs.h"
#include "shell/command_line.h"
#include "shell/instance_wake.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/run_watch.h"
#include "shell/settings.h"
#include "shell/startup.h"

using namespace pictavo;
using namespace pictavo::test;

// The desktop's notification service as far as the program uses it: it
// records each call and can say that an action was chosen.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // Only the parts of a notification that the tests compare are kept.
  struct Call {
    QString app;
    QString summary;
    QString body;
    QStringList actions;
  };
  QList<Call> calls;

 public slots:
  // Qt matches a D-Bus call by name and argument types, so the unused parameters must stay in the
  // signature; without them the program's call would find no slot.
  uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap&, int) {
    calls << Call{app, summary, body, actions};
    // The fixed id links the two directions: the tests pass 41 back in ActionInvoked, as a real
    // service does for the notification it belongs to.
    return 41;
  }
  // Claims support for actions, so a program that asks has reason to offer its buttons.
  QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

 signals:
  // These signals reach the bus only if the object is registered with its signals exported, as
  // longRunOutOfSightIsNotified() does.
  void ActionInvoked(uint id, const QString& key);
  void NotificationClosed(uint id, uint reason);
};

// Stands in for the file manager: keeps the local addresses opened.
class FolderCatcher : public QObject {
  Q_OBJECT

 public:
  // From here on QDesktopServices sends file addresses to Open(), which it calls by name, so that
  // method must remain a slot. No real file manager starts.
  FolderCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  // Must be undone here, or QDesktopServices would keep a handler that belongs to a destroyed
  // object.
  ~FolderCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened << url; }
};

// One session bus serves the whole class, while home, state, window and the list of recorded runs
// are made anew for each test. Most tests do not process pictures: a recording run starter takes
// the place of the real one, and they check what it was given.
class TstDesktop : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A private session bus, set before anything in this process uses one.
    bus_.setProgram(QStringLiteral("dbus-daemon"));
    // Without forking, the daemon stays the direct child of this process and kill() reaches it. It
    // prints its address to standard output, where the first line is read.
    bus_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    bus_.start();
    // Each wait is limited to 5 seconds. If either fails the address stays empty, and the tests
    // that need the bus skip themselves instead of failing.
    if (bus_.waitForStarted(5000) && bus_.waitForReadyRead(5000))
      busAddress_ = QString::fromUtf8(bus_.readLine().trimmed());
    if (!busAddress_.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress_.toUtf8());
  }
  void cleanupTestCase() {
    bus_.kill();
    // Waits for the end of the daemon, since a QProcess must not be destroyed while its program
    // still runs.
    bus_.waitForFinished();
  }

  // Sets up two boxes that the tests tell apart by name: box1 of type 0, shown as "Resize", and
  // box2 of type 4, shown by its description "Web pictures". All files are written before
  // PrepareStart() and the window, which load them.
  void init() {
    home_ = std::make_unique<TempHome>();
    out_ = home_->Path(QStringLiteral("out"));
    pics_ = home_->Path(QStringLiteral("pics"));
    QDir().mkpath(out_);
    QDir().mkpath(pics_);
    WriteText(home_->Settings() + "/box.dat",
              "[General]\nBoxCount=2\nCounter=2\n"
              "[Box_0]\nDockPos=0\nSettingFile=box1.dat\nVisible=1\nBoxType=0\nBoxName=box1\n"
              "[Box_1]\nDockPos=50\nSettingFile=box2.dat\nVisible=1\nBoxType=4\nBoxName=box2\n");
    // The output folder lies in the temporary home, and AskOverwrite=0 keeps a real run from
    // stopping at a question.
    WriteText(home_->Settings() + "/box1.dat",
              "[General]\nOutFolder=" + out_.toUtf8() + "\nAskOverwrite=0\n");
    WriteText(home_->Settings() + "/box2.dat", "[General]\nDescription=Web pictures\n");
    state_ = std::make_unique<AppState>(PrepareStart());
    main_ = std::make_unique<TfmMain>(*state_->settings, *state_->confirmations);
    runs_ = std::make_shared<std::vector<StartedRun>>();
    // Puts the recorder in place of the program's run starter. The lambda holds its own shared
    // pointer to the list, so the list lives as long as the starter does, even after runs_ is
    // given a new one.
    main_->SetRunStarter([runs = runs_](const std::string& file, std::vector<std::string> files,
                                        std::unique_ptr<TProcessor> processor, ThinProgressBar* bar,
                                        ErrorList* errors) {
      // Files and processor are moved into the record, which from then on owns the processor and
      // keeps it for the checks.
      runs->push_back(StartedRun{file, std::move(files), std::move(processor), bar, errors});
    });
  }
  void cleanup() {
    // Runs must have ended before the window, the state and the folder are taken away, in that
    // order: the window was built on the state, and the state on the files in the home.
    QVERIFY(WaitForRuns());
    main_.reset();
    state_.reset();
    home_.reset();
  }

  void commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("box");
    const int window = int(StartRequest::Action::Window);
    const int error = int(StartRequest::Action::Error);
    QTest::newRow("no arguments") << QStringList{} << window << QStringList{} << QString();
    QTest::newRow("help") << QStringList{"--help"} << int(StartRequest::Action::Help)
                          << QStringList{} << QString();
    QTest::newRow("version") << QStringList{"-v"} << int(StartRequest::Action::Version)
                             << QStringList{} << QString();
    // Relative names are resolved against /w/d, the folder passed in: "../b c.png" becomes "/w/b
    // c.png". An absolute path passes unchanged.
    QTest::newRow("relative files made absolute")
        << QStringList{"a.jpg", "../b c.png", "/x/y.tif"} << window
        << QStringList{"/w/d/a.jpg", "/w/b c.png", "/x/y.tif"} << QString();
    QTest::newRow("box with files") << QStringList{"--box", "Resize", "a.jpg"} << window
                                    << QStringList{"/w/d/a.jpg"} << QStringList{"Resize"}.first();
    // The name alone is valid syntax, but a box without files to work on is an error.
    QTest::newRow("box without files")
        << QStringList{"--box=Resize"} << error << QStringList{} << QString("Resize");
    QTest::newRow("box without a name")
        << QStringList{"--box"} << error << QStringList{} << QString();
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << error << QStringList{} << QString();
  }
  // Runs once for each row above.
  void commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QStringList, files);
    QFETCH(QString, box);
    // The first entry stands for the program's name, as in the argument list of a real start.
    const StartRequest request =
        ParseCommandLine(QStringList{QStringLiteral("pictavo")} + arguments, "/w/d");
    QCOMPARE(int(request.action), action);
    // For errors it is enough that there is a message. The files and box columns of those rows are
    // not compared.
    if (action == int(StartRequest::Action::Error)) {
      QVERIFY(!request.error.isEmpty());
      return;
    }
    QCOMPARE(request.files, files);
    QCOMPARE(request.box, box);
  }

  void helpAndVersionSayWhatTheyShould() {
    QVERIFY(HelpText().contains(QLatin1String("--box")));
    QVERIFY(VersionText().startsWith(QLatin1String("pictavo ")));
    // qVersion() is the version of the Qt library loaded at run time, which may differ from the
    // one compiled against.
    QVERIFY(VersionText().contains(QLatin1String("Qt ") + QLatin1String(qVersion())));
  }

  // The program itself on a terminal: help and version need no display;
  // a Wayland session without XWayland, or no display at all, is said in
  // words and ends with status 1 (Qt alone would abort).
  void programAnswersOnTheTerminal_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("help") << QStringList{"--help"} << ""
                          << "" << 0 << "--box";
    QTest::newRow("version") << QStringList{"--version"} << ""
                             << "" << 0 << "Qt ";
    // A wrong option ends with status 2, which sets it apart from the missing display with status
    // 1.
    QTest::newRow("wrong option") << QStringList{"--frobnicate"} << ""
                                  << "" << 2 << "pictavo --help";
    QTest::newRow("wayland without xwayland") << QStringList{} << ""
                                              << "wayland-9" << 1 << "XWayland";
    // DISPLAY is set here but is meant to have no server behind it, so looking only at whether the
    // variable exists would not be enough.
    QTest::newRow("x server gone") << QStringList{"a.jpg"} << ":987"
                                   << "wayland-9" << 1 << "XWayland";
    QTest::newRow("no display") << QStringList{} << ""
                                << "" << 1 << "No display";
  }
  void programAnswersOnTheTerminal() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(int, status);
    QFETCH(QString, said);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Takes out what the test's own session has set, so that the row alone decides which display
    // the program finds. A QT_QPA_PLATFORM left over from the test run could let it start without
    // one.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
      env.remove(QLatin1String(name));
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    if (!wayland.isEmpty()) env.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(PICTAVO_APP), arguments);
    QVERIFY(program.waitForFinished(20000));
    // Checked before the exit code, because the code means nothing after a crash, and an abort
    // counts as one.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    // Answers that were asked for go to standard output, and complaints to standard error.
    const QString out = QString::fromUtf8(status == 0 ? program.readAllStandardOutput()
                                                      : program.readAllStandardError());
    QVERIFY2(out.contains(said), qPrintable(out));
  }

  // A second `pictavo a b` while the strip runs: the files cross the
  // channel, the menu asks at the pointer, and the chosen box runs them.
  void handedFilesOpenTheMenuAndTheChosenBoxRuns() {
    const QString runtime = home_->Path(QStringLiteral("runtime"));
    InstanceWake wake(runtime, QStringLiteral("QuernpadSemaphore"));
    wake.SetOpenHandler([this](const QStringList& files, const QString& box) {
      return main_->OpenFiles(files, box);
    });
    // The second name contains a line break, so the channel cannot separate names by lines without
    // splitting this one.
    const QStringList files{pics_ + "/a.jpg", pics_ + "/line\nbreak.jpg"};
    // Hand() waits for an answer that this thread has to give, so it runs on a thread of its own.
    auto handed = std::async(std::launch::async, [&] {
      return InstanceWake::Hand(runtime, QStringLiteral("QuernpadSemaphore"), files, QString());
    });
    // Asks with a wait of zero and lets events run between the tries. Blocking on the future here
    // would stop the event loop that the open handler may need.
    QTRY_VERIFY(handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    const InstanceWake::HandResult result = handed.get();
    QVERIFY(result.answered);
    QCOMPARE(result.error, QString());

    QMenu* menu = main_->mnuProcessWith;
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    // The test never shows the window itself; handing files over has to bring it up.
    QVERIFY(main_->isVisible());
    QStringList captions;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) captions << action->text();
    // First comes the heading with the number of files, then the user's boxes in column order.
    QCOMPARE(captions.mid(0, 3),
             (QStringList{"Process 2 pictures with", "Resize", "Web pictures"}));
    QVERIFY(captions.contains(QStringLiteral("Rotate Left")));
    QVERIFY(captions.contains(QStringLiteral("Red-eye fixer")));
    // The heading is an action too, and being disabled keeps it from being chosen.
    QVERIFY(!menu->actions().first()->isEnabled());

    // The actions are found by object name, which is a fixed prefix followed by the box name.
    menu->findChild<QAction*>(QStringLiteral("actProcessWith_box1"))->trigger();
    QCOMPARE(runs_->size(), std::size_t(1));
    QCOMPARE(runs_->front().processorFile, SettingsFolder() + "box1.dat");
    // The order of the command line is kept, unlike in a drop on a box, where receiveFiles gives
    // the paths reversed.
    QCOMPARE(runs_->front().files,
             (std::vector<std::string>{files[0].toStdString(), files[1].toStdString()}));
  }

  // A box can be named in four ways. The caption row has "resize" for "Resize", so case does not
  // count there.
  void boxNamedOnTheCommandLineRunsAtOnce_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("processorFile");
    QTest::newRow("caption") << "resize"
                             << "box1.dat";
    QTest::newRow("file name") << "box2.dat"
                               << "box2.dat";
    QTest::newRow("box name") << "box2"
                              << "box2.dat";
    QTest::newRow("description") << "Web pictures"
                                 << "box2.dat";
  }
  void boxNamedOnTheCommandLineRunsAtOnce() {
    QFETCH(QString, name);
    QFETCH(QString, processorFile);
    // An empty return text means that the files were accepted; otherwise it holds the refusal, as
    // in unknownBoxIsRefused().
    QCOMPARE(main_->OpenFiles({pics_ + "/a.jpg"}, name), QString());
    // The run starts only once the event loop turns again, so a second program waiting for the
    // answer is not held up by it.
    QVERIFY(runs_->empty());  // the caller hears first
    QTRY_COMPARE(runs_->size(), std::size_t(1));
    QCOMPARE(runs_->front().processorFile, SettingsFolder() + processorFile.toStdString());
    // The menu may not have been created yet, so a null pointer is fine here as well.
    QVERIFY(!main_->mnuProcessWith || !main_->mnuProcessWith->isVisible());
  }

  void quickOperationByNameAsksFirst() {
    // Must exist before the event loop runs, since the question comes up while the test waits for
    // the run.
    MessageBoxAnswer yes(QMessageBox::Yes);
    QCOMPARE(main_->OpenFiles({pics_ + "/a.jpg"}, QStringLiteral("Rotate Left")), QString());
    QTRY_COMPARE(runs_->size(), std::size_t(1));
    QVERIFY(yes.Seen());
    // A quick operation has no box file to load its steps from, so the run must bring a ready
    // processor along.
    QVERIFY(runs_->front().processor);
    const TImageProc* rotate = runs_->front().processor->ImageProcs.Find("Rotate");
    QVERIFY(rotate && rotate->Enabled);
    // A turn to the left is passed on as an angle of 270.
    QCOMPARE(rotate->Params.GetStr("Angle", "?"), std::string("270"));
  }

  void unknownBoxIsRefused() {
    const QString refusal = main_->OpenFiles({pics_ + "/a.jpg"}, QStringLiteral("Nothing"));
    QCOMPARE(refusal, QStringLiteral("There is no box named \"Nothing\"."));
    // Accepted files start their run later from the event loop, so an immediate check could pass
    // too early. The wait gives a wrong start time to show.
    QTest::qWait(50);
    QVERIFY(runs_->empty());
  }

  // 20,000 files in nested folders: the drop returns before the search
  // ends, the window keeps handling events meanwhile, and the run gets the
  // pictures in name order.
  void droppedFolderIsSearchedWithoutBlocking() {
    namespace fs = std::filesystem;
    // Even numbers go into the album itself and odd ones into b-inner, 10,000 each. Joining with
    // an empty path adds no folder.
    const fs::path root = fs::path(pics_.toStdString()) / "album";
    fs::create_directories(root / "b-inner");
    for (int i = 0; i < 20000; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%05d.jpg", i);
      std::ofstream(root / (i % 2 ? "b-inner" : "") / name);
    }
    // Neither this text file nor the hidden picture below may be counted; with either of them the
    // run would get more than 20,000 files.
    std::ofstream(root / "a.txt");
    std::ofstream(root / ".hidden.jpg");
    TPicBoxWindow* box = main_->FindBoxWindow(QStringLiteral("box1"));

    QElapsedTimer clock;
    clock.start();
    DropFiles(box, {QString::fromStdString(root.string())});
    // Nothing has run the event loop since the drop, so an empty list shows that the search was
    // not done inside the drop itself.
    QVERIFY(runs_->empty());
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    // The timer fires only when this thread handles events. A search that held the thread until
    // the end would leave the count at 0.
    tick.start(5);
    // Allows 20 seconds in place of the usual 5, as the folders may lie on a slow disk.
    QTRY_COMPARE_WITH_TIMEOUT(runs_->size(), std::size_t(1), 20000);
    qInfo("20,000 files searched and handed to the run in %lld ms, %d timer ticks meanwhile",
          clock.elapsed(), ticks);
    QVERIFY(ticks > 0);
    const std::vector<std::string>& files = runs_->front().files;
    QCOMPARE(files.size(), std::size_t(20000));
    QCOMPARE(files.front(), (root / "00000.jpg").string());  // "00000" sorts before "b-inner"
    // The even numbers from 0 to 19998 fill the places 0 to 9999, so the last of them stands at
    // 9999 and the inner folder starts at 10000 with its lowest odd number.
    QCOMPARE(files[9999], (root / "19998.jpg").string());
    QCOMPARE(files[10000], (root / "b-inner" / "00001.jpg").string());
    QCOMPARE(files.back(), (root / "b-inner" / "19999.jpg").string());
    // The bar shown during the search is a child of the box and has to go. It may disappear a
    // little after the run starts, so the check waits.
    QTRY_VERIFY(!box->findChild<ThinProgressBar*>(QStringLiteral("ProgListing")));
  }

  void searchingCanBeSwitchedOff() {
    QDir().mkpath(pics_ + "/album");
    MakePicture(pics_ + "/album/a.png", 2, 2);
    QVERIFY(main_->actSearchFolders->isChecked());
    // Triggering the checked action unchecks it and stores the choice in the settings straight
    // away.
    main_->actSearchFolders->trigger();
    QCOMPARE(state_->settings->ReadSearchDroppedFolders(), false);
    DropFiles(main_->FindBoxWindow(QStringLiteral("box1")), {pics_ + "/album"});
    // Compared without waiting: with no search to do, the run starts within the drop, and the
    // folder is passed on as a single entry.
    QCOMPARE(runs_->size(), std::size_t(1));  // the folder itself, as before
    QCOMPARE(runs_->front().files, (std::vector<std::string>{(pics_ + "/album").toStdString()}));
  }

  void longRunOutOfSightIsNotified() {
    if (busAddress_.isEmpty()) QSKIP("dbus-daemon could not start a session bus");
    // A separately named connection makes the fake service a bus client of its own, apart from the
    // program's session connection.
    QDBusConnection service = QDBusConnection::connectToBus(busAddress_, QStringLiteral("fake"));
    FakeNotifications fake;
    // The object is registered before the service name, so whoever sees the name on the bus also
    // finds the object behind it.
    QVERIFY(service.registerObject(
        QStringLiteral("/org/freedesktop/Notifications"), &fake,
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    FolderCatcher fileManager;

    // The window was never shown: out of sight.
    RunSummary summary{QStringLiteral("box1"), 480, 2, out_ + "/", std::chrono::seconds(11)};
    main_->RunFinished(summary);
    // The call comes in over the bus and is delivered by the event loop, so the test has to wait
    // for it.
    QTRY_COMPARE(fake.calls.size(), 1);
    QCOMPARE(fake.calls[0].app, QStringLiteral("Pictavo"));
    QCOMPARE(fake.calls[0].summary, QStringLiteral("Box Resize: 480 pictures written, 2 failed"));
    // The list holds pairs of key and caption. The keys "open" and "undo" are what the service
    // sends back when a button is chosen.
    QCOMPARE(fake.calls[0].actions, (QStringList{"open", "Open folder", "undo", "Undo"}));

    emit fake.ActionInvoked(41, QStringLiteral("open"));
    QTRY_COMPARE(fileManager.opened.size(), 1);
    QCOMPARE(fileManager.opened[0], QUrl::fromLocalFile(out_ + "/"));
    // "Undo" takes back the box's last run, after its question; this box
    // has none in the journal.
    MessageBoxAnswer answer(QMessageBox::Ok);
    emit fake.ActionInvoked(41, QStringLiteral("undo"));
    QTRY_VERIFY(answer.Seen());
    QCOMPARE(answer.Text(), QStringLiteral("There is no run of this box to undo."));
    emit fake.NotificationClosed(41, 2);

    // A short run says nothing.
    summary.took = std::chrono::seconds(3);
    main_->RunFinished(summary);
    // Gives an unwanted call time to cross the bus before the count is compared.
    QTest::qWait(200);
    QCOMPARE(fake.calls.size(), 1);
    // Gives up the name so that the next test can claim it for its own fake, and so that
    // noServiceNoNotificationNoWait() finds none.
    service.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
  }

  // A real run through the program's own starter: the watch counts it.
  void realRunEndsInANotification() {
    if (busAddress_.isEmpty()) QSKIP("dbus-daemon could not start a session bus");
    QDBusConnection service = QDBusConnection::connectToBus(busAddress_, QStringLiteral("fake2"));
    FakeNotifications fake;
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    // A new window without SetRunStarter() uses the program's own starter. It is built before the
    // assignment destroys the old one.
    main_ = std::make_unique<TfmMain>(*state_->settings, *state_->confirmations);
    // With a limit of zero even this tiny run is long enough to be notified.
    main_->NotifyAfter = std::chrono::milliseconds(0);
    MakePicture(pics_ + "/a.png", 4, 2);
    // The name passes for a picture but the content cannot be decoded, which gives the one failure
    // in the summary. The picture before it gives the singular "1 picture written".
    WriteText(pics_ + "/b.png", "no picture");
    DropFiles(main_->FindBoxWindow(QStringLiteral("box1")), {pics_ + "/a.png", pics_ + "/b.png"});
    QVERIFY(WaitForRuns());
    QTRY_COMPARE(fake.calls.size(), 1);
    QCOMPARE(fake.calls[0].summary, QStringLiteral("Box Resize: 1 picture written, 1 failed"));
    QCOMPARE(fake.calls[0].body, out_ + "/");
    service.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake2"));
  }

  // Finishing a run must not hold up the window when nobody answers on the bus. The limit of zero
  // makes sure that the run's length is not what keeps the notification away.
  void noServiceNoNotificationNoWait() {
    main_->NotifyAfter = std::chrono::milliseconds(0);
    QElapsedTimer clock;
    clock.start();
    main_->RunFinished(RunSummary{QStringLiteral("box1"), 1, 0, out_ + "/", {}});
    QVERIFY(clock.elapsed() < 1000);
  }

  void popupOpensTheLastOutputFolder() {
    FolderCatcher fileManager;
    TPicBoxWindow* box = main_->FindBoxWindow(QStringLiteral("box1"));
    auto* item = main_->BoxPopup->findChild<QAction*>(QStringLiteral("actOpenOutputFolder"));
    QVERIFY(item);
    // Sending the signal directly takes the place of a right click on the box and opens the menu
    // through the same path.
    emit box->popupRequested(box, QPoint(10, 10));
    QVERIFY(!item->isEnabled());  // no run yet
    // The menu is closed and opened again because the item's state is checked anew for each
    // opening.
    main_->BoxPopup->hide();
    // This is what gives the box a last output folder; no picture has to be processed for it.
    main_->RunFinished(RunSummary{QStringLiteral("box1"), 1, 0, out_ + "/", {}});
    emit box->popupRequested(box, QPoint(10, 10));
    QVERIFY(item->isEnabled());
    item->trigger();
    main_->BoxPopup->hide();
    QCOMPARE(fileManager.opened, QList<QUrl>{QUrl::fromLocalFile(out_ + "/")});
  }

  // Every type a box takes is claimed by the desktop entry, so that "Open
  // with" offers it.
  void desktopEntryClaimsEveryTypeRead() {
    // Read by hand: QSettings takes ";" for the start of a comment.
    QString exec;
    QStringList claimed;
    for (const QString& line :
         QString::fromUtf8(
             ReadText(QStringLiteral(PICTAVO_SOURCE_DIR "/resources/pictavo.desktop")))
             .split(QLatin1Char('\n'))) {
      if (line.startsWith(QLatin1String("Exec="))) exec = line;
      if (line.startsWith(QLatin1String("MimeType=")))
        claimed = line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    // %F makes the desktop pass all chosen files to a single start, which suits a program that
    // takes a list.
    QCOMPARE(exec, QStringLiteral("Exec=pictavo %F"));
    QMimeDatabase types;
    for (const Codec& codec : kCodecs) {
      for (const CodecExtension& ext : codec.extensions) {
        // Skips empty places in the table of extensions and those listed for another use than
        // processing.
        if (!ext.ext || ext.use != ExtensionUse::Process) continue;
        // Goes by the name alone, so no such file has to exist.
        const QMimeType type = types.mimeTypeForFile(QStringLiteral("x") + QLatin1String(ext.ext),
                                                     QMimeDatabase::MatchExtension);
        if (type.isDefault()) continue;  // unknown to this desktop's database
        // The desktop entry may use an alias for a type where the database has another main name,
        // so any one of the names is enough.
        const QStringList names = QStringList{type.name()} + type.aliases();
        QVERIFY2(std::any_of(names.begin(), names.end(),
                             [&](const QString& n) { return claimed.contains(n); }),
                 qPrintable(type.name() + " (" + ext.ext + ") is not in MimeType"));
      }
    }
  }

 private:
  QProcess bus_;
  QString busAddress_;
  // Declared before the state and the window, so that members left over at the end are destroyed
  // in the same order as in cleanup().
  std::unique_ptr<TempHome> home_;
  std::unique_ptr<AppState> state_;
  std::unique_ptr<TfmMain> main_;
  // Shared with the run starter set in init(), which may still hold the list when this pointer is
  // replaced.
  std::shared_ptr<std::vector<StartedRun>> runs_;
  QString out_;
  QString pics_;
};

QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
