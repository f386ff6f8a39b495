// SPDX-License-Identifier: GPL-3.0-or-later
// Drops on the adjustment and custom boxes: values stored before the run,
// the run's bar and error list, the shared-bar and cancel protocol with
// real runs, the error markers and the error window, and the Qt host.
#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/box_state.h"
#include "engine/processor.h"
#include "engine/processor_thread.h"
#include "gui_support.h"
#include "platform/ini_file.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/qt_run_host.h"
#include "shell/settings.h"
#include "shell/show_error.h"
#include "shell/startup.h"
#include "widgets/error_list.h"
#include "widgets/thin_progress_bar.h"

using namespace pictavo;
using namespace pictavo::test;

namespace {}  // namespace

// Exercises file drops on the boxes of a real main window that is built afresh for each test in a
// temporary home folder with five stored boxes. Some tests swap the run starter for a recorder
// through WatchRuns, which has to happen before the drop, and then inspect the recorded arguments
// and the settings file. The others let real worker threads run, look at the bar and the list
// while the workers still wait for this thread, and then let them finish with WaitForRuns.
// Pictures, NotAPicture and OutputOf supply inputs and tell where the result of each is expected.
// The last tests use the host and the overwrite prompt from a worker thread of their own.
class TstDispatch : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test function and every data row. The order matters: files first, then the
  // state, then the window built from it, and the pointers into that window last.
  void init() {
    home_ = std::make_unique<TempHome>();
    out_ = home_->Path(QStringLiteral("out"));
    QDir().mkpath(out_);
    pics_ = home_->Path(QStringLiteral("pics"));
    QDir().mkpath(pics_);
    // BoxType does not follow the order of the boxes: box2, box3 and box4 have types 3, 2 and 1.
    // The tests rely on box1 for resizing, box2 for brightness and contrast, box3 for hue, box4
    // for colour balance and box5 as the custom box.
    WriteText(home_->Settings() + "/box.dat",
              "[General]\nBoxCount=5\nCounter=5\n"
              "[Box_0]\nDockPos=0\nSettingFile=box1.dat\nVisible=1\nBoxType=0\nBoxName=box1\n"
              "[Box_1]\nDockPos=50\nSettingFile=box2.dat\nVisible=1\nBoxType=3\nBoxName=box2\n"
              "[Box_2]\nDockPos=90\nSettingFile=box3.dat\nVisible=1\nBoxType=2\nBoxName=box3\n"
              "[Box_3]\nDockPos=130\nSettingFile=box4.dat\nVisible=1\nBoxType=1\nBoxName=box4\n"
              "[Box_4]\nDockPos=170\nSettingFile=box5.dat\nVisible=1\nBoxType=4\nBoxName=box5\n");
    // The Resize box writes into a folder of its own without asking.
    WriteText(home_->Settings() + "/box1.dat",
              "[General]\nOutFolder=" + out_.toUtf8() + "\nAskOverwrite=0\n");
    // Chinese captions; the messages built in code stay English.
    ChooseLanguage(*home_, "zh_CN");
    state_ = std::make_unique<AppState>(PrepareStart());
    // The boxes are looked up right after this construction, so box.dat has to be on disk by now.
    main_ = std::make_unique<TfmMain>(*state_->settings, *state_->confirmations);
    errorWindow_ = std::make_unique<TfmShowError>();
    // Only a plain pointer is handed over; errorWindow_ stays the owner, so cleanup destroys the
    // main window before the error window.
    main_->SetErrorWindow(errorWindow_.get());
    resize_ = main_->FindBoxWindow(QStringLiteral("box1"));
    QVERIFY(resize_);
    // The lookup takes the name without the box's own suffix; the full object names end in the box
    // name, as in ProgAdvanceBoxbox5. A wrong type or a missing control gives null, which the
    // check below turns into a failed init.
    bar_ = qobject_cast<ThinProgressBar*>(FindBoxControl(resize_, QStringLiteral("ProgResize")));
    errors_ = qobject_cast<ErrorList*>(FindBoxControl(resize_, QStringLiteral("lsterrresize")));
    QVERIFY(bar_ && errors_);
    // A new box never enlarges; these runs blow 4x2 pictures up to 8x6.
    if (auto* shrink = qobject_cast<QAbstractButton*>(
            FindBoxControl(resize_, QStringLiteral("btnOnlyShrink"))))
      shrink->setChecked(false);
    // Goes through resize_, so it can only come after the box was found. Tests that compare output
    // sizes count on this 8x6.
    SetSize(8, 6);
  }

  // Runs must end before anything is freed, since they call back into this thread and write into
  // the home folder. If the wait fails, QVERIFY leaves the function and nothing below is reset.
  // After that the objects go in reverse order of their dependence: window, error window, state,
  // folder.
  void cleanup() {
    QVERIFY(WaitForRuns());
    main_.reset();
    errorWindow_.reset();
    state_.reset();
    home_.reset();
  }

  void resizeDropStoresTheShownValuesFirst() {
    std::vector<StartedRun> runs = WatchRuns();
    SetSize(1024, 768);
    qobject_cast<QToolButton*>(FindBoxControl(resize_, QStringLiteral("btnProportional")))
        ->setChecked(true);
    // Stands for a cancel request left over from an earlier click; the drop on the idle bar has to
    // clear it to 0.
    bar_->SetTag(1);
    DropFiles(resize_, {QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")});
    QCOMPARE(bar_->Tag(), 0);
    QCOMPARE(runs_->size(), std::size_t(1));
    const StartedRun& run = runs_->front();
    QCOMPARE(run.processorFile, SettingsFolder() + "box1.dat");
    // The list reaches the run in reverse: a.jpg and b.jpg are dropped, b.jpg comes first.
    QCOMPARE(run.files, (std::vector<std::string>{"/p/b.jpg", "/p/a.jpg"}));
    // No ready-made processor is passed; the run gets the path of the settings file instead, which
    // is why the shown values must be stored before it starts.
    QVERIFY(!run.processor);
    QCOMPARE(run.bar, bar_);
    QCOMPARE(run.errors, errors_);
    // Opened only after the drop, so it reads what the drop has written.
    IniFile file(SettingsFolder() + "box1.dat");
    QCOMPARE(file.ReadString("ImageProc", "Resize", ""), std::string("1"));
    QCOMPARE(file.ReadString("PRM_Resize", "Width", ""), std::string("1024"));
    QCOMPARE(file.ReadString("PRM_Resize", "Height", ""), std::string("768"));
    QCOMPARE(file.ReadString("PRM_Resize", "KeepRatio", ""), std::string("True"));
    QCOMPARE(file.ReadString("PRM_Resize", "AutoCrop", ""), std::string("False"));
    QCOMPARE(file.ReadString("PRM_Resize", "Filter", ""), std::string("5"));
    // What the box does not show stays as it was.
    QCOMPARE(file.ReadString("General", "OutFolder", ""), out_.toStdString());
  }

  // Labels and keys are paired by index, so both lists of a row need the same length and order.
  // The last two rows store under the same procedure, Color, and differ only in their keys.
  void labelBoxesStoreTheirValues_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("brightness and contrast")
        << "box2" << QStringList{"lblBrightness", "lblContrast"} << "BC"
        << QStringList{"Brightness", "Contrast"};
    QTest::newRow("hue, saturation, lightness")
        << "box3" << QStringList{"lblHue", "lblSat", "lblLight"} << "Color"
        << QStringList{"Hue", "Saturation", "Lightness"};
    QTest::newRow("colour balance") << "box4" << QStringList{"lblRed", "lblGreen", "lblBlue"}
                                    << "Color" << QStringList{"Red", "Green", "Blue"};
  }
  void labelBoxesStoreTheirValues() {
    QFETCH(QString, box);
    QFETCH(QStringList, labels);
    QFETCH(QString, procedure);
    QFETCH(QStringList, keys);
    WatchRuns();
    TPicBoxWindow* window = main_->FindBoxWindow(box);
    // Each label gets a value of its own, so swapped keys would show: i = 0, 1, 2 gives -30, -5
    // and 20. The negative ones also check that the sign survives the way into the file.
    for (int i = 0; i < labels.size(); ++i)
      qobject_cast<QLabel*>(FindBoxControl(window, labels[i]))
          ->setText(QString::number(-30 + 25 * i));
    DropFiles(window, {QStringLiteral("/p/a.jpg")});
    QCOMPARE(runs_->size(), std::size_t(1));
    QCOMPARE(runs_->front().processorFile, SettingsFolder() + box.toStdString() + ".dat");
    IniFile file(SettingsFolder() + box.toStdString() + ".dat");
    QCOMPARE(file.ReadString("ImageProc", procedure.toStdString(), ""), std::string("1"));
    for (int i = 0; i < keys.size(); ++i)
      QCOMPARE(file.ReadString("PRM_" + procedure.toStdString(), keys[i].toStdString(), ""),
               std::to_string(-30 + 25 * i));
    // Object names end in the box name, which proves that the bar and the list belong to the box
    // that received the drop and not to a neighbour.
    QVERIFY(runs_->front().bar->objectName().endsWith(box));
    QVERIFY(runs_->front().errors->objectName().endsWith(box));
  }

  // A custom box has no shown values to store, so the drop must pass on the path and leave the
  // file alone. init writes no box5.dat, hence its absence at the end shows that nothing was
  // stored.
  void customBoxRunsItsFileAsItIs() {
    WatchRuns();
    TPicBoxWindow* custom = main_->FindBoxWindow(QStringLiteral("box5"));
    DropFiles(custom, {QStringLiteral("/p/a.jpg")});
    QCOMPARE(runs_->size(), std::size_t(1));
    QCOMPARE(runs_->front().processorFile, SettingsFolder() + "box5.dat");
    QCOMPARE(runs_->front().bar->objectName(), QStringLiteral("ProgAdvanceBoxbox5"));
    QCOMPARE(runs_->front().errors->objectName(), QStringLiteral("lstErrCustombox5"));
    QVERIFY(!QFile::exists(home_->Settings() + "/box5.dat"));
  }

  void runShowsProgressAndEndsHidden() {
    // Left on the list beforehand so that the count of 0 after the drop proves the clearing;
    // without it the list would be empty anyway.
    errors_->Append({"an old error"});
    const QStringList files = Pictures(3);
    DropFiles(resize_, files);
    // The run waits for this thread before its first file.
    QVERIFY(bar_->Visible());
    QVERIFY(!bar_->isHidden());  // the widget shows what the run set
    QCOMPARE(bar_->Max(), 3);
    QCOMPARE(bar_->Position(), 0);
    QCOMPARE(errors_->count(), 0);
    QVERIFY(WaitForRuns());
    QVERIFY(!bar_->Visible());
    QVERIFY(bar_->isHidden());
    // Back to 0 and not left at 3: the end of the last run resets the position along with hiding
    // the bar.
    QCOMPARE(bar_->Position(), 0);
    QCOMPARE(errors_->count(), 0);
    for (const QString& f : files) QCOMPARE(QImage(OutputOf(f)).size(), QSize(8, 6));
  }

  void resizeBarLeavesThePresetCaptionWhole() {
    // The bar shown during a run lies below the preset caption, and the
    // caption's label holds its whole line (underline included), so the bar
    // covers nothing of it.
    auto* preset = qobject_cast<QLabel*>(FindBoxControl(resize_, QStringLiteral("lblSizePreset")));
    QVERIFY(preset);
    DropFiles(resize_, Pictures(3));
    QVERIFY(!bar_->isHidden());
    const QFontMetrics metrics(preset->font());
    QVERIFY2(preset->height() >= metrics.height(),
             qPrintable(QStringLiteral("%1 < %2").arg(preset->height()).arg(metrics.height())));
    // The width is checked against the text as laid out in the label's own font, so a longer
    // translated caption would fail here if it were cut off.
    QVERIFY(preset->width() >= metrics.horizontalAdvance(preset->text()));
    QVERIFY(!preset->geometry().intersects(bar_->geometry()));
    QVERIFY(bar_->geometry().top() > preset->geometry().bottom());
    QVERIFY(WaitForRuns());
  }

  void removedBoxIsFreedWhileItsRunGoesOn() {
    QStringList files = Pictures(3);
    // The unreadable file makes the run report an error after the list widget is gone, so the
    // shared error lines are written to without their widget.
    files << NotAPicture(QStringLiteral("bad.txt"));
    QPointer<TPicBoxWindow> box(resize_);
    QPointer<ThinProgressBar> bar(bar_);
    QPointer<ErrorList> list(errors_);
    // Weak pointers watch the shared state without keeping it alive; a shared pointer here would
    // make the expiry checks at the end fail.
    std::weak_ptr<BoxProgress> progress = bar_->State();
    std::weak_ptr<BoxErrors> lines = errors_->State();
    DropFiles(resize_, files);
    // The run waits for this thread before its first file.
    QCOMPARE(TProcessorThread::ActiveRuns(), 1);
    main_->Remove1Click(resize_);
    // The box and its controls are about to be destroyed, so the borrowed pointers are cleared
    // before anything can use them. The QPointers above take over the watching, as they turn null
    // by themselves.
    resize_ = nullptr;
    bar_ = nullptr;
    errors_ = nullptr;
    // The test function runs outside an event loop that would handle deferred deletes, so they are
    // delivered by hand. Only this event type is sent; the run's waiting calls stay untouched and
    // the run is still active below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(box.isNull());
    QVERIFY(bar.isNull());
    QVERIFY(list.isNull());
    QCOMPARE(TProcessorThread::ActiveRuns(), 1);
    QVERIFY(!progress.expired() && !lines.expired());  // held by the run alone
    QVERIFY(WaitForRuns());
    for (const QString& f : files.mid(0, 3)) QCOMPARE(QImage(OutputOf(f)).size(), QSize(8, 6));
    // The run took its state with it when it ended.
    QVERIFY(progress.expired());
    QVERIFY(lines.expired());
  }

  void endingTheProgramCancelsAndJoinsABusyRun() {
    QtRunHost host;  // the program's own host stays open for the other tests
    auto progress = std::make_shared<BoxProgress>();
    // The processor is set up in code and moved into the run, so this run needs neither a box nor
    // a stored file.
    auto processor = std::make_unique<TProcessor>();
    processor->SetRotate(90);
    processor->OutFolder = out_.toStdString();
    std::vector<std::string> files;
    for (const QString& f : Pictures(3)) files.push_back(f.toStdString());
    TProcessorThread::Start("", files, std::move(processor), progress, nullptr, host, nullptr);
    // The worker's first step waits in a call to this thread, which is
    // handling no events.
    for (int i = 0; i < 4000 && host.CallsPending() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QCOMPARE(host.CallsPending(), 1);
    // Must return within its time limit although the worker is blocked on this very thread: the
    // pending call has to be released before the worker can be joined.
    QVERIFY(EndRuns(host, std::chrono::seconds(20)));
    QCOMPARE(TProcessorThread::ActiveRuns(), 0);
    QCOMPARE(host.CallsPending(), 0);
    // The call was refused, not run: nothing was counted nor written.
    QCOMPARE(progress->Position(), 0);
    QCOMPARE(QDir(out_).entryList(QDir::Files).size(), 0);
    bool ran = false;
    // Once ended, the host stays closed: a later call returns false and drops the function, even
    // from this thread.
    QVERIFY(!host.RunOnMainThread([&] { ran = true; }));
    QVERIFY(!ran);
  }

  void secondDropSharesTheBarAndTheList() {
    // The first run asks before replacing its outputs; while its question
    // is open the run is under way (position 1) and a second drop comes.
    WriteText(home_->Settings() + "/box1.dat",
              "[General]\nOutFolder=" + out_.toUtf8() + "\nAskOverwrite=1\n");
    QStringList first = Pictures(2);
    // Puts a 1x1 picture where each result will go, so the run has something to ask about. The
    // size also tells old from new, as a replaced output measures 8x6.
    for (const QString& f : first) MakePicture(OutputOf(f), 1, 1);
    first << NotAPicture(QStringLiteral("one.txt"));
    QStringList second = Pictures(1, QStringLiteral("late"));
    second << NotAPicture(QStringLiteral("two.txt"));

    // -1 means that the timer never met the question; both checks after the wait would then fail.
    int positionSeen = -1;
    int maxSeen = -1;
    QTimer poll;
    poll.setInterval(10);
    // The question is modal and has an event loop of its own, so a timer is the way to act while
    // it is open. Ticks without a message box just return and try again 10 ms later.
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // Stopped before the drop, so that no further tick can drop the second list again or answer
      // twice.
      poll.stop();
      positionSeen = bar_->Position();
      errors_->Append({"kept"});  // a drop on a busy bar does not empty the list
      DropFiles(resize_, second);
      maxSeen = bar_->Max();
      // Answers for the rest of the run as well. A plain yes would bring a second question for the
      // other picture, and with the timer stopped nobody would answer it.
      box->button(QMessageBox::YesToAll)->click();
    });
    poll.start();
    DropFiles(resize_, first);
    QVERIFY(WaitForRuns());
    QVERIFY(positionSeen >= 1);
    // The second drop adds to the maximum instead of replacing it: two pictures and one.txt make
    // 3, late0.png and two.txt make 2 more.
    QCOMPARE(maxSeen, 5);
    QVERIFY(!bar_->Visible());
    QCOMPARE(bar_->Position(), 0);
    const QStringList lines = errors_->Lines();
    // The line added by hand plus one error from each run; had the second drop emptied the list,
    // "kept" would be missing.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.count(QStringLiteral("kept")), 1);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Processing one\\.txt ?: "))).size(),
             1);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Processing two\\.txt ?: "))).size(),
             1);
    for (const QString& f : first.mid(0, 2)) QCOMPARE(QImage(OutputOf(f)).size(), QSize(8, 6));
    QCOMPARE(QImage(OutputOf(second[0])).size(), QSize(8, 6));
  }

  void clickOnTheBarCancelsEveryRunOfTheBox() {
    const QStringList files = Pictures(4);
    DropFiles(resize_, files);
    DropFiles(resize_, Pictures(2, QStringLiteral("more")));
    // Both runs share the one bar, so a single click sets the Tag that each of them looks at. They
    // still wait for this thread, which is why none of the six outputs appears.
    emit bar_->clicked();  // before the runs have started their first files
    QCOMPARE(bar_->Tag(), 1);
    QVERIFY(WaitForRuns());
    QVERIFY(!bar_->Visible());
    QCOMPARE(bar_->Position(), 0);
    QCOMPARE(QDir(out_).entryList(QDir::Files).size(), 0);
    // The next drop clears the request and runs normally.
    DropFiles(resize_, files);
    QCOMPARE(bar_->Tag(), 0);
    QVERIFY(WaitForRuns());
    QCOMPARE(QDir(out_).entryList(QDir::Files).size(), 4);
  }

  void aDropWithdrawsAnUnnoticedCancel() {
    DropFiles(resize_, Pictures(2));
    emit bar_->clicked();
    // The other stem keeps the names apart: pic0, pic1, b0 and b1 make four outputs, while a
    // repeated stem would give only two. All four must appear, because the drop resets the Tag
    // before either run has seen the request.
    DropFiles(resize_, Pictures(2, QStringLiteral("b")));
    QCOMPARE(bar_->Tag(), 0);
    QVERIFY(WaitForRuns());
    QCOMPARE(QDir(out_).entryList(QDir::Files).size(), 4);
  }

  void markersFollowTheErrorLists() {
    QWidget* marker = FindBoxControl(resize_, QStringLiteral("imgerr"));
    QVERIFY(marker->isHidden());
    DropFiles(resize_, {NotAPicture(QStringLiteral("bad.txt"))});
    QVERIFY(WaitForRuns());
    QCOMPARE(errors_->count(), 1);
    QVERIFY(marker->isHidden());  // until the next tick
    // Calls the timer's handler directly, so the test need not wait for the real tick. The marker
    // depends on the list's content at the tick, not on the moment an error arrives.
    main_->tmrTimerTimer();
    QVERIFY(!marker->isHidden());
    // Another box's marker stays hidden.
    QVERIFY(FindBoxControl(main_->FindBoxWindow(QStringLiteral("box2")), QStringLiteral("imgerr"))
                ->isHidden());
    // A drop on the idle bar empties the list; the marker goes at the next tick.
    DropFiles(resize_, Pictures(1));
    main_->tmrTimerTimer();
    QVERIFY(marker->isHidden());
    QVERIFY(WaitForRuns());
    main_->tmrTimerTimer();
    QVERIFY(marker->isHidden());
    // The timer runs on its own, every 200 ms.
    errors_->Append({"x"});
    QTRY_VERIFY_WITH_TIMEOUT(!marker->isHidden(), 1000);
  }

  void errorWindowShowsACopyAndTheTotal() {
    errors_->Append({"Processing a : one", "Processing b : two", "Processing c : three"});
    main_->tmrTimerTimer();
    QWidget* marker = FindBoxControl(resize_, QStringLiteral("imgerr"));
    QVERIFY(!marker->isHidden());
    QTest::mouseClick(marker, Qt::LeftButton);
    QVERIFY(errorWindow_->isVisible());
    QCOMPARE(errorWindow_->windowTitle(), QStringLiteral("错误"));
    QCOMPARE(errorWindow_->lst->count(), 3);
    QCOMPARE(errorWindow_->lst->item(1)->text(), QStringLiteral("Processing b : two"));
    QCOMPARE(errorWindow_->lblTotalError->text(), QStringLiteral("Total Error: 3"));
    // Added after the window was opened; the count of 3 below shows that the window holds a copy
    // and is not tied to the list of the box.
    errors_->Append({"later"});
    QCOMPARE(errorWindow_->lst->count(), 3);
    errorWindow_->Button1->click();
    QVERIFY(!errorWindow_->isVisible());
  }

  // The path repeats a 14-character piece 12 times and contains no space, so the line is far wider
  // than the window and has to break inside the path as well.
  void longErrorLinesWrap() {
    // The reason at the end of a long line shows within the window.
    const QString line = QStringLiteral("Processing ") +
                         QString(QStringLiteral("/a/long/folder")).repeated(12) +
                         QStringLiteral("/photo.jpg : Unknown image format .xyz");
    errorWindow_->lst->addItem(line);
    errorWindow_->show();
    // Item rectangles are only meaningful once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(errorWindow_.get()));
    QListWidget* list = errorWindow_->lst;
    const QRect item = list->visualItemRect(list->item(list->count() - 1));
    QVERIFY2(
        item.right() <= list->viewport()->width(),
        qPrintable(QStringLiteral("%1 > %2").arg(item.right()).arg(list->viewport()->width())));
    // More than two text lines high, so the text was really wrapped and not just cut at the edge.
    QVERIFY(item.height() > 2 * list->fontMetrics().height());
    QVERIFY(!list->horizontalScrollBar()->isVisible());
  }

  void hostRunsCallsInTheUserInterfaceThread() {
    QtRunHost& host = QtRunHost::Instance();
    const std::thread::id uiThread = std::this_thread::get_id();
    std::thread::id ranOn;
    // A call from the user interface thread itself has to run at once; queueing it and waiting
    // would block the only thread able to serve it.
    host.RunOnMainThread([&] { ranOn = std::this_thread::get_id(); });  // no self-deadlock
    QCOMPARE(ranOn, uiThread);

    bool done = false;
    bool rethrown = false;
    std::thread worker([&] {
      host.RunOnMainThread([&] { ranOn = std::this_thread::get_id(); });
      try {
        // The exception is thrown in the user interface thread but has to come out in the worker
        // that made the call, so that a run can handle its own failures.
        host.RunOnMainThread([] { throw std::runtime_error("boom"); });
      } catch (const std::runtime_error&) {
        rethrown = true;
      }
      done = true;
    });
    // Keeps handling events while it waits, which is what lets the worker's calls run. Joining
    // first would hang: this thread would wait for the worker and the worker for this thread.
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    worker.join();
    QCOMPARE(ranOn, uiThread);
    QVERIFY(rethrown);
  }

  // Buttons and answers travel as plain ints, and the button is cast back in the test. Each row
  // pairs one of the four buttons with the answer of the same meaning.
  void overwriteQuestion_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes) << int(OverwriteAnswer::Yes);
    QTest::newRow("no") << int(QMessageBox::No) << int(OverwriteAnswer::No);
    QTest::newRow("yes to all") << int(QMessageBox::YesToAll) << int(OverwriteAnswer::YesToAll);
    QTest::newRow("no to all") << int(QMessageBox::NoToAll) << int(OverwriteAnswer::NoToAll);
  }
  void overwriteQuestion() {
    QFETCH(int, button);
    QFETCH(int, answer);
    // Set up before the worker starts, so it is in place when the question opens, and kept to the
    // end because it also holds the text that was shown.
    MessageBoxAnswer reply(static_cast<QMessageBox::StandardButton>(button));
    OverwriteAnswer got = OverwriteAnswer::Yes;
    bool done = false;
    // Asked from a worker, as a run does; shown in this thread.
    std::thread worker([&] {
      got = QtOverwritePrompt::Instance().Ask("/pics/a b.jpg");
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    worker.join();
    QCOMPARE(int(got), answer);
    QCOMPARE(reply.Text(),
             QStringLiteral("File /pics/a b.jpg already exists. Do you want to replace it?"));
  }

 private:
  // Replaces the real starter, so drops are recorded and no thread starts. The lambda holds its
  // own share of the list, so the list lives as long as the starter does. Results are read from
  // runs_, which begins empty on every call.
  std::vector<StartedRun> WatchRuns() {
    runs_ = std::make_shared<std::vector<StartedRun>>();
    auto runs = runs_;
    main_->SetRunStarter([runs](const std::string& file, std::vector<std::string> files,
                                std::unique_ptr<TProcessor> processor, ThinProgressBar* bar,
                                ErrorList* errors) {
      runs->push_back(StartedRun{file, std::move(files), std::move(processor), bar, errors});
    });
    return {};
  }

  // Enters the size through the spin boxes as a user would, since a drop stores what the box
  // shows. A spin box limits a value to its own range.
  void SetSize(int w, int h) {
    qobject_cast<QSpinBox*>(FindBoxControl(resize_, QStringLiteral("txtResizeWidth")))->setValue(w);
    qobject_cast<QSpinBox*>(FindBoxControl(resize_, QStringLiteral("txtResizeHeight")))
        ->setValue(h);
  }

  // Makes n pictures of 4x2, numbered from 0: two with the default stem are pic0.png and pic1.png.
  // Calling it again with the same stem yields the same paths.
  QStringList Pictures(int n, const QString& stem = QStringLiteral("pic")) {
    QStringList files;
    for (int i = 0; i < n; ++i)
      files << MakePicture(pics_ + QStringLiteral("/%1%2.png").arg(stem).arg(i), 4, 2);
    return files;
  }

  QString NotAPicture(const QString& name) {
    WriteText(pics_ + QLatin1Char('/') + name, "not a picture");
    return pics_ + QLatin1Char('/') + name;
  }

  // Expects a result under the unchanged file name in the output folder. Sources of the same name
  // would share one output, so tests with several drops use different stems.
  QString OutputOf(const QString& source) {
    return out_ + QLatin1Char('/') + QFileInfo(source).fileName();
  }

  std::unique_ptr<TempHome> home_;
  std::unique_ptr<AppState> state_;
  std::unique_ptr<TfmMain> main_;
  std::unique_ptr<TfmShowError> errorWindow_;
  // Set only by WatchRuns; tests with real runs do not use it.
  std::shared_ptr<std::vector<StartedRun>> runs_;
  // This pointer and the two below are borrowed from main_, set anew by init and valid only as
  // long as the box exists.
  TPicBoxWindow* resize_ = nullptr;
  ThinProgressBar* bar_ = nullptr;
  ErrorList* errors_ = nullptr;
  QString out_;
  QString pics_;
};

QTEST_MAIN(TstDispatch)
#include "tst_dispatch.moc"
