// SPDX-License-Identifier: GPL-3.0-or-later
// The quick box: which button a drop position hits, the don't-ask-again
// confirmations with their remembered answers, and its one-procedure runs.
#include <QtTest>

#include "editor/processor_editor.h"
#include "engine/processor.h"
#include "gui_support.h"
#include "platform/user_store.h"
#include "redeye/redeye_fixer.h"
#include "shell/box_kinds.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/quick_box.h"
#include "shell/startup.h"
#include "widgets/dont_ask_again.h"
#include "widgets/error_list.h"
#include "widgets/thin_progress_bar.h"

using namespace pictavo;
using namespace pictavo::test;

namespace {

// The centre of a button, in the box's own coordinates.
QPoint At(const char* button) {
  // The table holds rectangles without the box's frame, while a drop is given in coordinates of
  // the whole box, so the border is added. The first button covers 0 to 24 and its centre (12, 12)
  // becomes 12 plus the border both ways.
  for (const QuickButton& b : kQuickButtons)
    if (QByteArray(b.name) == button)
      return b.rect.center() + QPoint(TPicBoxWindow::kBorder, TPicBoxWindow::kBorder);
  // A name missing from the table gives the point (0, 0), so callers must spell the names exactly
  // as in kQuickButtons.
  return {};
}

}  // namespace

// Each test drives a full main window by dropping files on the quick box. The fixture swaps the
// run starter for a recorder, so tests can inspect what would have been run; the last test builds
// a window without the recorder and lets pictures be processed.
class TstQuickBox : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    // Chinese hints; the captions of the confirmations stay English.
    ChooseLanguage(*home_, "zh_CN");
    // Made after the language is stored, so that the start picks it up. The window below is built
    // from this state's settings and confirmations, so the state has to outlive it.
    state_ = std::make_unique<AppState>(PrepareStart());
    main_ = std::make_unique<TfmMain>(*state_->settings, *state_->confirmations);
    // Borrowed from the window, so it has to be fetched again whenever main_ is rebuilt.
    quick_ = main_->BoxQuickProcessor;
    runs_ = std::make_shared<std::vector<StartedRun>>();
    // The lambda captures this copy of the shared pointer and not the fixture, so the list stays
    // valid for as long as the window keeps the starter.
    auto runs = runs_;
    main_->SetRunStarter([runs](const std::string& file, std::vector<std::string> files,
                                std::unique_ptr<TProcessor> processor, ThinProgressBar* bar,
                                ErrorList* errors) {
      runs->push_back(StartedRun{file, std::move(files), std::move(processor), bar, errors});
    });
  }
  void cleanup() {
    // Runs may still use the window's progress bars, so they have to end before the window is
    // destroyed.
    QVERIFY(WaitForRuns());
    main_.reset();
    state_.reset();
    home_.reset();
  }

  // The points leave out the frame. Buttons are 25 pixels wide with a gap of one: 0 to 24, then 26
  // to 50, so x 25 belongs to none. The rows cover y 0 to 24 and 30 to 54, and the progress bars
  // lie between them.
  void hitTest_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("button");
    QTest::newRow("top left corner") << QPoint(0, 0) << "imgRotateLeft";
    QTest::newRow("right and bottom edges included") << QPoint(24, 24) << "imgRotateLeft";
    QTest::newRow("between the first two") << QPoint(25, 10) << "";
    QTest::newRow("left edge of the second") << QPoint(26, 0) << "imgRotateRight";
    QTest::newRow("rotate 180") << QPoint(64, 12) << "imgRotate180";
    QTest::newRow("flip horizontal") << QPoint(90, 12) << "imgHFlip";
    QTest::newRow("flip vertical, far edge") << QPoint(128, 24) << "imgVFlip";
    QTest::newRow("beyond the last") << QPoint(129, 12) << "";
    QTest::newRow("between the rows") << QPoint(10, 27) << "";
    QTest::newRow("on a bar") << QPoint(10, 26) << "";
    QTest::newRow("auto level") << QPoint(0, 30) << "imgAutoLevel";
    QTest::newRow("auto contrast") << QPoint(50, 54) << "imgAutoContrast";
    QTest::newRow("red eye") << QPoint(52, 30) << "imgRedEye";
    QTest::newRow("between red eye and custom") << QPoint(77, 40) << "";
    QTest::newRow("custom, wide") << QPoint(128, 54) << "imgCustomBox";
    QTest::newRow("below everything") << QPoint(60, 55) << "";
    QTest::newRow("left of the box") << QPoint(-1, 5) << "";
  }
  void hitTest() {
    QFETCH(QPoint, point);
    QFETCH(QString, button);
    const int hit = QuickBoxHit(point);
    // A negative hit means no button, so it is tested before the cast to an unsigned index.
    QCOMPARE(hit < 0 ? QString() : QString::fromUtf8(kQuickButtons[std::size_t(hit)].name), button);
  }

  void faceHasButtonsAndBars() {
    QCOMPARE(quick_->objectName(), QStringLiteral("BoxQuickProcessor"));
    QCOMPARE(quick_->ClientHeight(), 60);
    for (const QuickButton& b : kQuickButtons) {
      QWidget* picture = quick_->findChild<QWidget*>(QString::fromUtf8(b.name));
      QVERIFY2(picture, b.name);
      // The widget's position includes the frame and the table's does not, so the border is taken
      // off before comparing.
      QCOMPARE(picture->geometry().translated(-TPicBoxWindow::kBorder, -TPicBoxWindow::kBorder),
               b.rect);
      QCOMPARE(picture->toolTip(), BoxText(b.hint));
      // Buttons that start no run of their own from here have no bar, and their entry is null.
      if (!b.bar) continue;
      auto* bar = quick_->findChild<ThinProgressBar*>(QString::fromUtf8(b.bar));
      QVERIFY2(bar, b.bar);
      QCOMPARE(bar->toolTip(), QStringLiteral("点击此处取消当前处理"));
      // Stands for a click by the user. Tag 1 is the mark that asks a run to stop.
      emit bar->clicked();
      QCOMPARE(bar->Tag(), 1);
    }
    // No error list, no marker, no pop-up menu.
    QVERIFY(!FindBoxControl(quick_, QStringLiteral("lsterr")));
    QVERIFY(!FindBoxControl(quick_, QStringLiteral("imgerr")));
  }

  void dropBetweenButtonsDoesNothing() {
    // Would answer Yes, so a wrongly raised question would also leave a recorded run behind.
    MessageBoxAnswer watch(QMessageBox::Yes);
    DropFiles(quick_, {QStringLiteral("/p/a.jpg")}, QPoint(25 + TPicBoxWindow::kBorder, 10));
    QTest::qWait(50);
    QVERIFY(!watch.Seen());
    QCOMPARE(runs_->size(), std::size_t(0));
  }

  // Turns are given clockwise, so a turn to the left is an angle of 270. Both flips belong to the
  // "Rotate" procedure as well, and the two automatic corrections share "BC".
  void eachButtonRunsItsOwnProcessor_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QStringList>("params");
    QTest::newRow("rotate left") << "imgRotateLeft"
                                 << "Rotate Left"
                                 << "Rotate" << QStringList{"Rotate=True", "Angle=270"};
    QTest::newRow("rotate right") << "imgRotateRight"
                                  << "Rotate Right"
                                  << "Rotate" << QStringList{"Rotate=True", "Angle=90"};
    QTest::newRow("rotate 180") << "imgRotate180"
                                << "Rotate 180"
                                << "Rotate" << QStringList{"Rotate=True", "Angle=180"};
    QTest::newRow("flip horizontal") << "imgHFlip"
                                     << "Flip Horizontal"
                                     << "Rotate" << QStringList{"HFlip=True", "VFlip=False"};
    QTest::newRow("flip vertical") << "imgVFlip"
                                   << "Flip Vertical"
                                   << "Rotate" << QStringList{"HFlip=False", "VFlip=True"};
    QTest::newRow("auto level") << "imgAutoLevel"
                                << "Auto Level"
                                << "BC" << QStringList{"AutoLevel=True"};
    QTest::newRow("auto contrast") << "imgAutoContrast"
                                   << "Auto Contrast"
                                   << "BC" << QStringList{"AutoContrast=True"};
  }
  void eachButtonRunsItsOwnProcessor() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, procedure);
    QFETCH(QStringList, params);
    // Cutting "img" off the button's name leads to its bar: imgHFlip becomes ProgHFlip.
    auto* bar = quick_->findChild<ThinProgressBar*>(QStringLiteral("Prog") + button.mid(3));
    // Leaves a stop mark as if an earlier run had been cancelled; the check for Tag 0 below proves
    // that a new run clears it.
    bar->SetTag(1);
    MessageBoxAnswer yes(QMessageBox::Yes);
    DropFiles(quick_, {QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")},
              At(button.toUtf8().constData()));
    QVERIFY(yes.Seen());
    QCOMPARE(yes.Caption(), caption);
    QCOMPARE(
        yes.Text(),
        QStringLiteral("This process will overwrite the original files\nDo you want to continue?"));
    QCOMPARE(runs_->size(), std::size_t(1));
    const StartedRun& run = runs_->front();
    QCOMPARE(run.processorFile, std::string());
    // The box hands over the files in the reverse of the order in which they were dropped.
    QCOMPARE(run.files, (std::vector<std::string>{"/p/b.jpg", "/p/a.jpg"}));
    QCOMPARE(run.bar, bar);
    QCOMPARE(bar->Tag(), 0);
    QVERIFY(run.errors == nullptr);  // the quick box keeps no errors
    QVERIFY(run.processor);
    // The user has already agreed to overwriting, so the run must not ask again for each file.
    QCOMPARE(run.processor->AskOverwrite, false);
    QCOMPARE(run.processor->OutFolder, std::string("<SrcFolder>"));
    // Adds up the flags as 0 or 1, to make sure that no second procedure is switched on beside the
    // expected one.
    int enabled = 0;
    for (const TImageProc& proc : run.processor->ImageProcs.Items) enabled += proc.Enabled;
    QCOMPARE(enabled, 1);
    const TImageProc* proc = run.processor->ImageProcs.Find(procedure.toStdString());
    QVERIFY(proc->Enabled);
    for (const QString& p : params) {
      const QStringList kv = p.split(QLatin1Char('='));
      // The "?" stands in for a missing parameter, so an absent value fails the comparison.
      QCOMPARE(proc->Params.GetStr(kv[0].toStdString(), "?"), kv[1].toStdString());
    }
  }

  void answerNoRunsNothing() {
    MessageBoxAnswer no(QMessageBox::No);
    DropFiles(quick_, {QStringLiteral("/p/a.jpg")}, At("imgAutoLevel"));
    QVERIFY(no.Seen());
    QCOMPARE(runs_->size(), std::size_t(0));
  }

  void rememberedYesServesAllRotateButtons() {
    {
      MessageBoxAnswer yes(QMessageBox::Yes, /*tick=*/true);
      DropFiles(quick_, {QStringLiteral("/p/a.jpg")}, At("imgRotateLeft"));
      QVERIFY(yes.Seen());
    }
    // Opened after the answer was given, so it reads what the program has already written to disk.
    UserStore store(UserStore::DefaultPath());
    QCOMPARE(store.ReadInteger("Software\\Pictavo\\DSA1\\Rotate", "DSA_State", 0), 1);
    QCOMPARE(store.ReadInteger("Software\\Pictavo\\DSA1\\Rotate", "LastResult", 0), 6);
    {
      MessageBoxAnswer watch(QMessageBox::Yes);
      // Neither button was used before in this test, yet both stay silent because turns and flips
      // share one stored answer.
      DropFiles(quick_, {QStringLiteral("/p/b.jpg")}, At("imgHFlip"));
      DropFiles(quick_, {QStringLiteral("/p/c.jpg")}, At("imgRotate180"));
      QTest::qWait(50);
      QVERIFY(!watch.Seen());
    }
    QCOMPARE(runs_->size(), std::size_t(3));
    // Auto level has a question of its own.
    MessageBoxAnswer asked(QMessageBox::No);
    DropFiles(quick_, {QStringLiteral("/p/d.jpg")}, At("imgAutoLevel"));
    QVERIFY(asked.Seen());
    // Still the three runs from the turns and the flip, since the last question was answered No.
    QCOMPARE(runs_->size(), std::size_t(3));
  }

  void rememberedNoStopsLaterDrops() {
    {
      MessageBoxAnswer no(QMessageBox::No, /*tick=*/true);
      DropFiles(quick_, {QStringLiteral("/p/a.jpg")}, At("imgVFlip"));
      QVERIFY(no.Seen());
    }
    MessageBoxAnswer watch(QMessageBox::Yes);
    // Another button of the same group. If the stored No were ignored, the watcher's Yes would
    // produce a run.
    DropFiles(quick_, {QStringLiteral("/p/a.jpg")}, At("imgRotateRight"));
    QTest::qWait(50);
    QVERIFY(!watch.Seen());
    QCOMPARE(runs_->size(), std::size_t(0));
    // The answers live in the user store: a new start remembers them.
    main_.reset();
    // The window went first because it was built from the old state. The fresh state has to learn
    // the answer from the store.
    state_ = std::make_unique<AppState>(PrepareStart());
    // Question 1 is the one shared by turns and flips, ticked above; question 2 was not answered
    // in this test and stays open.
    QVERIFY(state_->confirmations->Suppressed(1));
    QVERIFY(!state_->confirmations->Suppressed(2));
  }

  // The red-eye button opens a fixer window per drop, without a question
  // and without a run; the custom button opens the processor editor, and
  // cancelling it runs nothing and asks nothing.
  void redEyeOpensAFixerAndACancelledCustomRunDoesNothing() {
    MessageBoxAnswer watch(QMessageBox::Yes);
    DropFiles(quick_, {QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")}, At("imgRedEye"));
    DropFiles(quick_, {QStringLiteral("/p/c.jpg")}, At("imgRedEye"));
    // The fixers are children of the main window and are listed in the order of creation, so index
    // 0 belongs to the first drop.
    const auto fixers = main_->findChildren<TfmRedEyeFixer*>();
    QCOMPARE(fixers.size(), 2);
    for (TfmRedEyeFixer* fixer : fixers) {
      QVERIFY(fixer->isVisible());
      QVERIFY(fixer->isWindow());
      QVERIFY(!fixer->isModal());
    }
    // The box hands over the paths in the reverse of the drop's order.
    QCOMPARE(fixers[0]->FileList, QStringList({"/p/b.jpg", "/p/a.jpg"}));
    QCOMPARE(fixers[1]->FileList, QStringList({"/p/c.jpg"}));
    bool editorShown = false;
    // Scheduled before the drop, because the editor is modal and holds up DropFiles() until it is
    // closed. The timer fires inside the editor's own event loop, and without it the test would
    // hang there.
    QTimer::singleShot(50, [&editorShown] {
      if (auto* editor = qobject_cast<TfmProcessor*>(QApplication::activeModalWidget())) {
        editorShown = true;
        editor->Button2Click();
      }
    });
    // A picture that exists: the editor previews the dropped files, and a
    // missing one would rightly report that it cannot be read.
    const QString picture = home_->Path(QStringLiteral("custom.png"));
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    DropFiles(quick_, {picture}, At("imgCustomBox"));
    QVERIFY(editorShown);
    QTest::qWait(50);
    QVERIFY(!watch.Seen());
    QCOMPARE(runs_->size(), std::size_t(0));
  }

  void realRunsOverwriteTheirSources() {
    // Rebuilding the window drops the recorder, so from here on runs are real. The state is kept,
    // and the quick box pointer is renewed with the window.
    main_.reset();
    main_ = std::make_unique<TfmMain>(*state_->settings, *state_->confirmations);
    quick_ = main_->BoxQuickProcessor;
    const QString pics = home_->Path(QStringLiteral("pics"));
    QDir().mkpath(pics);
    // Left half red, right half blue.
    QImage image(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) image.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const QStringList files{pics + "/a.png", pics + "/b.png", pics + "/c.png"};
    for (const QString& f : files) QVERIFY(image.save(f));
    // Not a readable picture. As the drop order is reversed, it reaches the second run ahead of
    // the three pictures, which must still be processed.
    WriteText(pics + "/notes.txt", "no picture");

    auto* bar = quick_->findChild<ThinProgressBar*>(QStringLiteral("ProgHFlip"));
    {
      // The tick stores the Yes, so the later flip and the turn go ahead without a question.
      MessageBoxAnswer yes(QMessageBox::Yes, /*tick=*/true);
      DropFiles(quick_, files, At("imgHFlip"));
      QVERIFY(yes.Seen());
    }
    emit bar->clicked();  // before the run starts its first file
    QVERIFY(WaitForRuns());
    // The top left pixel is still red, so the cancelled run has not written a flipped picture to
    // any of the files.
    for (const QString& f : files) QCOMPARE(QImage(f).pixel(0, 0), qRgb(255, 0, 0));
    QVERIFY(!bar->Visible());

    // The next drop on the same button processes every file.
    DropFiles(quick_, QStringList(files) << pics + "/notes.txt", At("imgHFlip"));
    // The stop mark left by the click is gone as soon as the new run is set up; otherwise this run
    // would end like the first.
    QCOMPARE(bar->Tag(), 0);
    QVERIFY(WaitForRuns());
    for (const QString& f : files) {
      const QImage flipped(f);
      QCOMPARE(flipped.size(), QSize(4, 2));
      // Mirrored, column 0 takes its colour from column 3 and the other way round, so blue is now
      // on the left and red on the right.
      QCOMPARE(flipped.pixel(0, 0), qRgb(0, 0, 255));
      QCOMPARE(flipped.pixel(3, 1), qRgb(255, 0, 0));
    }
    QVERIFY(!bar->Visible());
    QCOMPARE(bar->Position(), 0);

    DropFiles(quick_, {files[0]}, At("imgRotateRight"));
    QVERIFY(WaitForRuns());
    // A quarter turn swaps the sides: 4 by 2 becomes 2 by 4.
    QCOMPARE(QImage(files[0]).size(), QSize(2, 4));
  }

 private:
  std::unique_ptr<TempHome> home_;
  std::unique_ptr<AppState> state_;
  std::unique_ptr<TfmMain> main_;
  // Not owned: it points into main_ and is of no use once that window is gone.
  TPicBoxWindow* quick_ = nullptr;
  // What the recorder has collected, in the order of the starts; shared with the lambda set in
  // init().
  std::shared_ptr<std::vector<StartedRun>> runs_;
};

QTEST_MAIN(TstQuickBox)
#include "tst_quick_box.moc"
