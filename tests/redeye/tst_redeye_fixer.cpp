// SPDX-License-Identifier: GPL-3.0-or-later
// The red-eye fixer window: walking the list, removal and undo, saving,
// the questions about changes, zoom, unreadable files, and removals that
// match pictavo-cli's for the same ellipse.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "effects/redeye.h"
#include "engine/run_journal.h"
#include "engine/run_undo.h"
#include "imaging/image_file.h"
#include "platform/user_store.h"
#include "redeye/redeye_fixer.h"
#include "support/private_trash.h"
#include "support/qt_runtime_dir.h"
#include "support/synthetic_dng.h"
#include "support/temp_dir.h"
#include "widgets/dont_ask_again.h"
#include "widgets/image_viewer.h"

namespace pictavo {

namespace {

// R 200, G 100, B 100: red enough for every pass to change it, so the
// changed pixels are exactly the selected ones.
constexpr ColorRef kRed = 0x006464C8;

// Answers the next message boxes in turn, one button each (ticking the
// check box when asked), and remembers what they said.
class AnswerBoxes : public QObject {
 public:
  // Polling starts at construction, so the object has to exist before the click that raises a box.
  // The click blocks while the box is up, and the timer still fires inside the box's event loop
  // and answers it. Give at least one button: Poll reads the first entry without a check.
  explicit AnswerBoxes(std::vector<QMessageBox::StandardButton> buttons, bool tick = false)
      : buttons_(std::move(buttons)), tick_(tick) {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }
  bool Seen() const { return !texts_.isEmpty(); }
  int Count() const { return static_cast<int>(texts_.size()); }
  QString Text(int i = 0) const { return texts_.value(i); }

 private:
  // Runs on each tick. It handles at most one box per call, and tells a new box from one already
  // answered by comparing it with last_.
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box that was just answered can still be the active modal widget on the next tick. Without
    // this check it would be counted twice and use up the next answer.
    if (!box || box == last_) return;
    last_ = box;
    texts_ << box->text();
    // The text was appended just above, so the first box reads index 0, the second index 1, and so
    // on.
    const QMessageBox::StandardButton button = buttons_[texts_.size() - 1];
    // Stopping after the last planned answer keeps the index above within buttons_. A further box
    // would stay unanswered.
    if (texts_.size() == static_cast<qsizetype>(buttons_.size())) timer_.stop();
    // The tick has to come before the click, because the click closes the box and its check box is
    // read with the answer.
    if (tick_ && box->checkBox()) box->checkBox()->setChecked(true);
    // A box without the wanted button is rejected, so that the test goes on to a failed check
    // instead of hanging in a modal loop.
    box->button(button) ? box->button(button)->click() : box->reject();
  }

  std::vector<QMessageBox::StandardButton> buttons_;
  bool tick_;
  QTimer timer_;
  // A QPointer turns null when the box is destroyed, so a later box allocated at the same address
  // is not mistaken for the old one.
  QPointer<QMessageBox> last_;
  QStringList texts_;
};

// Holds what one test needs: a directory, a settings store inside it and the window under test.
// Because the store is the fixture's own, an answer remembered in one test does not reach the
// next.
class Fixture {
 public:
  // The question registered here as RedEye keeps its state under Software\Pictavo\DSA1\RedEye, the
  // key that the test of the remembered answer reads back.
  Fixture() : store_(Path("UserStore.ini").toStdString()), dsa_(store_, "Software\\Pictavo\\DSA1") {
    dsa_.Register(4, "RedEye", "RedEye");
  }
  // An empty name gives the directory itself with a trailing slash, which the tests use to make
  // folders in it. A name may hold a subfolder, but that folder must exist before a picture is
  // saved there.
  QString Path(const QString& name) const {
    return QString::fromStdString(dir_.Path().string()) + QLatin1Char('/') + name;
  }
  // A picture of one colour saved in the format of the name's extension.
  QString Picture(const QString& name, int w = 40, int h = 30, ColorRef color = kRed) {
    Image image(w, h);
    image.Fill(color);
    SaveImageFile(Path(name).toStdString(), image);
    return Path(name);
  }
  // Opening again replaces the window of the earlier call, and references to that one then dangle.
  TfmRedEyeFixer& Open(const QStringList& files) {
    window_ = std::make_unique<TfmRedEyeFixer>(dsa_);
    // The unique_ptr owns the window. Deleting on close would free it a second time, and tests
    // still read the window after closing it.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->SetFileList(files);
    window_->show();
    return *window_;
  }
  UserStore& Store() { return store_; }

 private:
  // Members are destroyed in reverse order, so the window goes before the settings it was built
  // with, and the directory goes last, after the store whose file lies in it.
  testing::TempDir dir_;
  UserStore store_;
  DontAskAgain dsa_;
  std::unique_ptr<TfmRedEyeFixer> window_;
};

Image Read(const QString& path) { return LoadImageFile(path.toStdString()); }

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `button` is the one that caused the event and `buttons` are those held afterwards: a drag's move
// has no causing button but the left one held, its release the reverse. sendEvent delivers at
// once, so the effect can be checked on return.
void Mouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

void Drag(QWidget* target, QPoint from, QPoint to) {
  Mouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  Mouse(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  Mouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Selects a small ellipse near the middle of the shown picture, `shift`
// view pixels to the right, and removes.
void SelectAndRemove(TfmRedEyeFixer& w, int shift = 0) {
  // The drag spans 10 by 8 view pixels. Both end pixels count, so at 100 % the selection is 11 by
  // 9 picture pixels.
  const QPoint middle = w.imgView->viewport()->rect().center() + QPoint(shift, 0);
  Drag(w.imgView->viewport(), middle - QPoint(5, 4), middle + QPoint(5, 4));
  // A failed QVERIFY returns from this helper, not from the test that called it, which then runs
  // on with the failure recorded.
  QVERIFY(w.imgView->HasSelection());
  // Timer1Timer brings the buttons up to date with the selection. Calling it directly avoids
  // waiting for the window's timer, and a click on a button that is still disabled would do
  // nothing.
  w.Timer1Timer();
  QVERIFY(w.btnRemoveRedEye->isEnabled());
  w.btnRemoveRedEye->click();
}

}  // namespace

// Qt Test runs each private slot as a test of its own. A slot with a twin named _data runs once
// for each row that the twin adds, fetching the columns by name.
class TestRedEyeFixer : public QObject {
  Q_OBJECT

 private slots:
  void theLabelAndTheButtonsFollowThePlaceInTheList() {
    Fixture f;
    const QStringList files{f.Picture("a.png"), f.Picture("b.png"), f.Picture("c.png")};
    TfmRedEyeFixer& w = f.Open(files);
    QCOMPARE(w.size(), QSize(692, 550));
    QCOMPARE(w.minimumSize(), QSize(640, 460));
    struct Place {
      QString label;
      bool prev, next;
    };
    const Place places[] = {{QStringLiteral(" Image 1 of 3 "), false, true},
                            {QStringLiteral(" Image 2 of 3 "), true, true},
                            {QStringLiteral(" Image 3 of 3 "), true, false}};
    for (int i = 0; i < 3; ++i) {
      // The first round checks the picture shown on opening, so Next is clicked twice in all and
      // the walk ends at the last entry.
      if (i > 0) w.btnNext->click();
      w.Timer1Timer();
      QCOMPARE(w.lblImageCount->text(), places[i].label);
      QCOMPARE(w.txtImgFile->text(), files[i]);
      QCOMPARE(w.btnPrev->isEnabled(), places[i].prev);
      QCOMPARE(w.btnNext->isEnabled(), places[i].next);
    }
    w.btnPrev->click();
    QCOMPARE(w.FileIndex, 1);

    // With a list of one, the first place is also the last, so both directions are off.
    Fixture single;
    TfmRedEyeFixer& one = single.Open({single.Picture("only.png")});
    one.Timer1Timer();
    QCOMPARE(one.lblImageCount->text(), QStringLiteral(" Image 1 of 1 "));
    QVERIFY(!one.btnPrev->isEnabled());
    QVERIFY(!one.btnNext->isEnabled());
    QVERIFY(!one.btnUndo->isEnabled());
    QVERIFY(!one.btnSave->isEnabled());
    QVERIFY(!one.btnRemoveRedEye->isEnabled());  // no selection yet
  }

  // `left` is the number of undo steps still kept after the undos: 3 removals less 1 undo leave 2,
  // while 11 removals overrun the limit of 10 and lose the oldest step.
  void removalsAndUndoSteps_data() {
    QTest::addColumn<int>("removals");
    QTest::addColumn<int>("undos");
    QTest::addColumn<int>("left");
    QTest::newRow("three removals, one undo") << 3 << 1 << 2;
    QTest::newRow("eleven removals keep ten") << 11 << 0 << 10;
  }
  void removalsAndUndoSteps() {
    QFETCH(int, removals);
    QFETCH(int, undos);
    QFETCH(int, left);
    Fixture f;
    TfmRedEyeFixer& w = f.Open({f.Picture("a.png", 80, 40)});
    const Image original = w.imgView->GetImage();
    std::vector<Image> before;
    // Each removal on fresh pixels, so every step changes the picture.
    for (int i = 0; i < removals; ++i) {
      // Entry i is the picture before removal i, so entry 0 equals the original. For eleven
      // removals the shift runs from -15 to 15; with 5 pixels either side the drags stay within 20
      // of the middle of a picture 80 wide.
      before.push_back(w.imgView->GetImage());
      SelectAndRemove(w, (i - 5) * 3);
    }
    QVERIFY(w.imgView->GetImage() != original);
    for (int i = 0; i < undos; ++i) w.btnUndo->click();
    QCOMPARE(w.imgView->Undo().Count(), left);
    w.Timer1Timer();
    QVERIFY(w.btnSave->isEnabled());
    QVERIFY(w.btnUndo->isEnabled());
    // Undoing every kept step gives the picture before the oldest kept
    // removal, exactly.
    while (w.btnUndo->isEnabled()) {
      w.btnUndo->click();
      // The loop condition reads the button, so its state has to be refreshed after each undo for
      // the loop to end when no step is left.
      w.Timer1Timer();
    }
    // The index is the number of steps dropped from the history. For 3 removals, 2 left and 1
    // undone it is 0, the original; for 11 removals with 10 left it is 1, the picture after the
    // first removal.
    QVERIFY(w.imgView->GetImage() == before[static_cast<std::size_t>(removals - left - undos)]);
  }

  void aOnePixelPictureTakesNoUndoStep() {
    Fixture f;
    TfmRedEyeFixer& w = f.Open({f.Picture("dot.png", 1, 1)});
    // A single pixel is too small to drag over reliably, so the selection is set directly and the
    // click handler is called without going through the button.
    w.imgView->SetSelection(Rect{0, 0, 1, 1});
    w.btnRemoveRedEyeClick();
    QVERIFY(!w.HasChanges());
    // The file still holds the untouched colour, so a difference shows that the pixel was changed
    // even though no change is counted.
    QVERIFY(w.imgView->GetImage() != Read(f.Path("dot.png")));
  }

  void saveWritesOverTheFileAndClearsTheChanges() {
    Fixture f;
    const QString path = f.Picture("a.png");
    TfmRedEyeFixer& w = f.Open({path});
    SelectAndRemove(w);
    w.btnSave->click();
    w.Timer1Timer();
    QVERIFY(!w.btnSave->isEnabled());
    QVERIFY(!w.btnUndo->isEnabled());
    // PNG is lossless, so the file read back can be compared with the shown picture pixel for
    // pixel.
    QVERIFY(Read(path) == w.imgView->GetImage());
    // The selection stays for the next removal, which enables them again.
    w.btnRemoveRedEye->click();
    w.Timer1Timer();
    QVERIFY(w.btnSave->isEnabled());
  }

  void saveUpdatesTheExifOfAJpeg() {
    // As a run's output: the camera's data stay, the embedded thumbnail (the
    // old red eyes in a file manager) goes and the software is named. (It
    // kept the EXIF block as it was before.)
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
      QSKIP("exiftool is not installed");
    Fixture f;
    const QString path = f.Path("canon.jpg");
    QVERIFY(QFile::copy(QStringLiteral(PICTAVO_TESTDATA "/imaging/jpeg/exiv2-canon-eos-300d.jpg"),
                        path));
    // QFile::copy takes over the permissions of the source, and test data may be read-only. The
    // save below has to write to this copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Runs exiftool with short tag names (-s) and unformatted values (-n). simplified() squeezes
    // the column padding and line ends into single spaces, which gives text such as "Make : Canon"
    // to search for.
    const auto tags = [&path] {
      QProcess tool;
      tool.start(QStringLiteral("exiftool"),
                 {QStringLiteral("-s"), QStringLiteral("-n"), QStringLiteral("-EXIF:Make"),
                  QStringLiteral("-EXIF:Software"), QStringLiteral("-EXIF:ThumbnailLength"),
                  QStringLiteral("-EXIF:ExifImageWidth"), path});
      tool.waitForFinished();
      return QString::fromUtf8(tool.readAllStandardOutput()).simplified();
    };
    const QString before = tags();
    // The thumbnail has to be there to begin with, or its absence after the save would prove
    // nothing.
    QVERIFY2(before.contains(QStringLiteral("ThumbnailLength")), qPrintable(before));
    TfmRedEyeFixer& w = f.Open({path});
    const int width = w.imgView->GetImage().Width();
    w.imgView->SetSelection(Rect{10, 10, 60, 50});
    w.btnRemoveRedEyeClick();
    QVERIFY(w.HasChanges());
    w.btnSaveClick();
    QVERIFY(!w.HasChanges());
    const QString after = tags();
    QVERIFY2(after.contains(QStringLiteral("Make : Canon")), qPrintable(after));
    QVERIFY2(after.contains(QStringLiteral("Software : Pictavo")), qPrintable(after));
    QVERIFY2(after.contains(QStringLiteral("ExifImageWidth : %1").arg(width)), qPrintable(after));
    QVERIFY2(!after.contains(QStringLiteral("ThumbnailLength")), qPrintable(after));
  }

  void saveGoesThroughTheTrashAndTheJournal() {
    // The original goes to the trash and the save into the run journal of
    // the quick box, whose "Undo last run" puts the original back.
    Fixture f;
    const QString path = f.Picture("a.png");
    const QByteArray original = Bytes(path);
    TfmRedEyeFixer& w = f.Open({path});
    // The name given here is the one under which the run is journaled, so LastRunOf and PlanUndo
    // below have to ask for the same.
    w.SetKeepOriginals(true, QStringLiteral("BoxQuickProcessor"));
    SelectAndRemove(w);
    w.btnSave->click();
    QVERIFY(Read(path) == w.imgView->GetImage());
    const std::unique_ptr<JournalRun> run = LastRunOf("BoxQuickProcessor");
    QVERIFY(run);
    QCOMPARE(run->outputs.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(run->outputs[0].path), path);
    QCOMPARE(run->trashed.size(), std::size_t(1));
    // The trashed file is compared byte for byte, which shows that it is the original itself and
    // not a picture encoded again.
    QCOMPARE(Bytes(QString::fromStdString(run->trashed[0].file.file)), original);
    const std::unique_ptr<UndoPlan> plan = PlanUndo("BoxQuickProcessor");
    QVERIFY(plan);
    QVERIFY(CarryOutUndo(*plan).errors.empty());
    QCOMPARE(Bytes(path), original);
    // Without keeping originals the file is replaced for good, unjournaled.
    TfmRedEyeFixer& again = f.Open({path});
    again.SetKeepOriginals(false, QStringLiteral("BoxQuickProcessor"));
    SelectAndRemove(again);
    again.btnSave->click();
    // Null here also shows that the undo above took its own run out of the journal, for otherwise
    // that run would be found.
    QVERIFY(!LastRunOf("BoxQuickProcessor"));
  }

  // Both answers move on to the next picture and leave no pending changes; they differ in what the
  // first file holds afterwards.
  void movingOnWithChangesAsks_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Yes saves") << QMessageBox::Yes << true;
    QTest::newRow("No drops the changes") << QMessageBox::No << false;
  }
  void movingOnWithChangesAsks() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, saved);
    Fixture f;
    const QString first = f.Picture("a.png");
    const Image original = Read(first);
    TfmRedEyeFixer& w = f.Open({first, f.Picture("b.png")});
    SelectAndRemove(w);
    const Image changed = w.imgView->GetImage();
    AnswerBoxes box({answer});
    w.btnNext->click();
    QVERIFY(box.Seen());
    QCOMPARE(
        box.Text(),
        QStringLiteral("You have made some changes to current image\nDo you want to save it?"));
    QCOMPARE(w.FileIndex, 1);
    QVERIFY(!w.HasChanges());
    QVERIFY(Read(first) == (saved ? changed : original));
    // Without changes nothing is asked.
    AnswerBoxes none({QMessageBox::Yes});
    w.btnPrev->click();
    // Five polling intervals of 10 ms, enough for a box that is up to be noticed.
    QTest::qWait(50);
    QVERIFY(!none.Seen());
    QCOMPARE(w.FileIndex, 0);
  }

  void theRememberedAnswerIsTakenWithoutAsking_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes: always saved") << QMessageBox::Yes;
    QTest::newRow("No: never saved") << QMessageBox::No;
  }
  void theRememberedAnswerIsTakenWithoutAsking() {
    QFETCH(QMessageBox::StandardButton, answer);
    Fixture f;
    const QString a = f.Picture("a.png"), b = f.Picture("b.png");
    const Image original = Read(a);
    TfmRedEyeFixer& w = f.Open({a, b});
    SelectAndRemove(w);
    {
      AnswerBoxes box({answer}, /*tick=*/true);
      w.btnNext->click();
      QVERIFY(box.Seen());
    }
    // The state is 1 for Yes as well as for No: it records that the question is settled, not which
    // answer was given.
    QCOMPARE(f.Store().ReadInteger("Software\\Pictavo\\DSA1\\RedEye", "DSA_State", 0), 1);
    // The window now shows b.png, so this makes a second set of changes, which the step back must
    // settle by the remembered answer.
    SelectAndRemove(w);
    const Image changed = w.imgView->GetImage();
    AnswerBoxes none({QMessageBox::Yes});
    w.btnPrev->click();
    QTest::qWait(50);
    QVERIFY(!none.Seen());
    QCOMPARE(w.FileIndex, 0);
    // `original` was read from a.png, but both pictures have the same size and colour, so it
    // stands for an untouched b.png too.
    QVERIFY(Read(b) == (answer == QMessageBox::Yes ? changed : original));
  }

  void zoomButtonsAndList() {
    Fixture f;
    TfmRedEyeFixer& w = f.Open({f.Picture("a.png")});
    QCOMPARE(w.imgView->Zoom(), 100.0);
    w.Timer1Timer();
    QCOMPARE(w.cbZoom->currentText(), QStringLiteral("100%"));
    w.TBXItem4->click();
    QCOMPARE(w.imgView->Zoom(), 120.0);
    // Each click takes off 20 points, so five lead from 120 % down to 20 %.
    for (int i = 0; i < 5; ++i) w.TBXItem3->click();
    QCOMPARE(w.imgView->Zoom(), 20.0);
    w.TBXItem3->click();  // 20 % or below stays
    QCOMPARE(w.imgView->Zoom(), 20.0);
    // A zoom below the lowest step must stay as it is too, not be raised to 20 %.
    w.imgView->SetZoom(12.5);
    w.TBXItem3->click();
    QCOMPARE(w.imgView->Zoom(), 12.5);
    w.Timer1Timer();
    QCOMPARE(w.cbZoom->currentText(), QStringLiteral("12.5%"));
    w.cbZoom->setCurrentIndex(w.cbZoom->findText(QStringLiteral("300%")));
    // setCurrentIndex does not emit textActivated, which is kept for a choice made by the user, so
    // the test emits it by hand.
    emit w.cbZoom->textActivated(w.cbZoom->currentText());
    QCOMPARE(w.imgView->Zoom(), 300.0);
    // The zoom stays when the next picture loads.
    w.LoadImage(w.FileList[0]);
    QCOMPARE(w.imgView->Zoom(), 300.0);
  }

  // Expected rectangles worked out by hand: the pixel under a viewport
  // point is floor((point + scroll) * 100 / zoom).
  void theSelectionChangesWhatTheCommandLineChanges_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QString>("ellipse");
    // At 50 % the press lies at ((30 + 100) * 2, (40 + 60) * 2) = (260, 200) and the release at
    // (360, 260). Both end pixels count, so the size is 101 by 61.
    QTest::newRow("50%") << 50.0 << QPoint(100, 60) << QPoint(30, 40) << QPoint(80, 70)
                         << QStringLiteral("260,200,101,61");
    QTest::newRow("100%") << 100.0 << QPoint(300, 250) << QPoint(20, 30) << QPoint(45, 50)
                          << QStringLiteral("320,280,26,21");
    // At 300 % the division is not exact: the press (1510 / 3, 1220 / 3) falls to (503, 406) and
    // the release (1570 / 3, 1250 / 3) to (523, 416), which gives 21 by 11.
    QTest::newRow("300%") << 300.0 << QPoint(1500, 1200) << QPoint(10, 20) << QPoint(70, 50)
                          << QStringLiteral("503,406,21,11");
  }
  void theSelectionChangesWhatTheCommandLineChanges() {
    QFETCH(double, zoom);
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QString, ellipse);
    Fixture f;
    // Large enough that even at 50 % the picture overflows the view.
    const QString path = f.Picture("big.png", 1400, 1200);
    // Saving overwrites the opened file, so the command line needs its own copy of the untouched
    // picture, made beforehand.
    QVERIFY(QFile::copy(path, f.Path("source.png")));
    TfmRedEyeFixer& w = f.Open({path});
    w.imgView->SetZoom(zoom);
    w.imgView->SetScrollPos(scroll);
    // A scroll position cut down to the valid range would move the selection, and the ellipse
    // worked out by hand would no longer match.
    QCOMPARE(w.imgView->ScrollPos(), scroll);
    Drag(w.imgView->viewport(), press, release);
    w.Timer1Timer();
    w.btnRemoveRedEye->click();
    w.btnSave->click();

    QProcess cli;
    cli.start(QStringLiteral(PICTAVO_CLI), {QStringLiteral("redeye"), QStringLiteral("--ellipse"),
                                            ellipse, f.Path("source.png"), f.Path("cli.png")});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    const Image fixed = Read(path), byCli = Read(f.Path("cli.png"));
    // Without this check two results that both left the picture unchanged would pass as equal.
    QVERIFY(fixed != Read(f.Path("source.png")));
    QVERIFY(fixed == byCli);
  }

  void unreadableEntriesShowWhyAndTheWalkGoesOn() {
    Fixture f;
    QDir(f.Path(QString())).mkdir(QStringLiteral("folder"));
    QFile junk(f.Path("junk.png"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture at all");
    junk.close();
    // The three unreadable entries lie between two good ones, at indexes 1 to 3, so the walk has
    // to enter and leave them; the reason for entry i is at i - 1.
    const QStringList files{f.Picture("a.png"), f.Path("folder"), f.Path("junk.png"),
                            f.Path("missing.png"), f.Picture("b.png")};
    TfmRedEyeFixer& w = f.Open(files);
    const QStringList reasons{QStringLiteral("folder"), QStringLiteral("Unknown Image File!"),
                              QStringLiteral("No such file")};
    for (int i = 1; i <= 3; ++i) {
      w.btnNext->click();
      w.Timer1Timer();
      QCOMPARE(w.FileIndex, i);
      QVERIFY(!w.imgView->HasImage());
      QVERIFY2(w.imgView->Message().contains(files[i]), qPrintable(w.imgView->Message()));
      QVERIFY2(w.imgView->Message().contains(reasons[i - 1]), qPrintable(w.imgView->Message()));
      // Nothing to select, fix or save; the walk goes on both ways.
      Drag(w.imgView->viewport(), QPoint(10, 10), QPoint(60, 60));
      w.Timer1Timer();
      QVERIFY(!w.btnRemoveRedEye->isEnabled());
      QVERIFY(!w.btnSave->isEnabled());
      QVERIFY(w.btnPrev->isEnabled());
      QVERIFY(w.btnNext->isEnabled());
    }
    w.btnNext->click();
    QVERIFY(w.imgView->HasImage());
    // Passing over a missing entry must not create a file in its place.
    QVERIFY(!QFileInfo::exists(f.Path("missing.png")));
  }

  void aFailedSaveKeepsTheChanges() {
    Fixture f;
    QDir(f.Path(QString())).mkdir(QStringLiteral("gone"));
    const QString path = f.Picture("gone/a.png");
    TfmRedEyeFixer& w = f.Open({path, f.Picture("b.png")});
    SelectAndRemove(w);
    const Image changed = w.imgView->GetImage();
    // With its folder gone the file cannot be written, which makes the save fail. The changes then
    // exist in the window alone.
    QVERIFY(QDir(f.Path("gone")).removeRecursively());
    {
      AnswerBoxes error({QMessageBox::Ok});
      w.btnSave->click();
      QVERIFY(error.Seen());
      QVERIFY2(error.Text().contains(path), qPrintable(error.Text()));
      QVERIFY2(error.Text().contains(QStringLiteral("No such file")), qPrintable(error.Text()));
    }
    QVERIFY(w.HasChanges());
    {
      // Moving on with Yes while the save fails stays on the picture.
      AnswerBoxes boxes({QMessageBox::Yes, QMessageBox::Ok});
      w.btnNext->click();
      // The first box asks whether to save and is answered Yes; the second reports that the save
      // failed.
      QCOMPARE(boxes.Count(), 2);
    }
    QCOMPARE(w.FileIndex, 0);
    QVERIFY(w.imgView->GetImage() == changed);
    // A file deleted while shown (its folder still there) is written anew.
    QVERIFY(QDir().mkpath(f.Path("gone")));
    w.btnSave->click();
    QVERIFY(Read(path) == changed);
  }

  // A camera RAW is shown (developed) but never written: Save says so and
  // offers a JPEG file beside it, under a name no file has.
  void aRawFileIsSavedBesideAsJpeg() {
    Fixture f;
    // Developed: red 200, green and blue 100 (linear 0.578 and 0.127 of the
    // white level through the sRGB curve).
    testing::SyntheticDng dng;
    // The sRGB curve gives the figures above: 200 / 255 is 0.784, and ((0.784 + 0.055) / 1.055) ^
    // 2.4 is 0.578. The samples 2367 and 520 stand in the same ratio as 0.578 and 0.127.
    dng.width = 40;
    dng.height = 30;
    dng.Fill(2367, 520, 520);
    const QString raw = f.Path("IMG_0001.CR2");
    QFile file(raw);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const std::string bytes = dng.Bytes();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    // Its width of 8 tells this file from the 40 wide picture saved later, so the checks at the
    // end can see whether it was overwritten.
    f.Picture("IMG_0001.jpg", 8, 8, 0);  // already there: kept
    TfmRedEyeFixer& w = f.Open({raw});
    QVERIFY(w.imgView->HasImage());
    QCOMPARE(w.imgView->GetImage().Width(), 40);
    SelectAndRemove(w);
    {
      AnswerBoxes no({QMessageBox::No});
      w.btnSave->click();
      QVERIFY(no.Seen());
      QVERIFY2(no.Text().contains(QStringLiteral("IMG_0001 (1).jpg")), qPrintable(no.Text()));
    }
    // Declining the offer counts as not saved: the changes stay pending and no file appears.
    QVERIFY(w.HasChanges());
    QVERIFY(!QFileInfo::exists(f.Path("IMG_0001 (1).jpg")));
    {
      AnswerBoxes yes({QMessageBox::Yes});
      w.btnSave->click();
      QVERIFY(yes.Seen());
    }
    QVERIFY(!w.HasChanges());
    QCOMPARE(Read(f.Path("IMG_0001 (1).jpg")).Width(), 40);
    QCOMPARE(Read(f.Path("IMG_0001.jpg")).Width(), 8);
    // The raw file has to keep its size, since the save goes to the JPEG beside it.
    QCOMPARE(QFileInfo(raw).size(), static_cast<qint64>(bytes.size()));
  }

  void closingAsksAboutChanges_data() {
    // The close button, the title bar and Escape close alike (the close
    // button left the window open, the title bar dropped the changes).
    QTest::addColumn<int>("way");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    const char* ways[] = {"close button", "title bar", "Escape"};
    // Three ways with three answers each make nine rows. The expected result depends on the answer
    // alone, so the ways have to behave alike.
    for (int way = 0; way < 3; ++way) {
      QTest::addRow("%s, Yes saves and closes", ways[way])
          << way << QMessageBox::Yes << true << true;
      QTest::addRow("%s, No closes without saving", ways[way])
          << way << QMessageBox::No << true << false;
      QTest::addRow("%s, Cancel stays", ways[way]) << way << QMessageBox::Cancel << false << false;
    }
  }
  void closingAsksAboutChanges() {
    QFETCH(int, way);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    Fixture f;
    const QString path = f.Picture("a.png");
    const QByteArray original = Bytes(path);
    TfmRedEyeFixer& w = f.Open({path});
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The ways are numbered as in the data rows. The QVERIFY inside returns from this lambda, not
    // from the test.
    const auto close = [&w, way] {
      if (way == 0) w.BitBtn4->click();
      if (way == 1) w.close();
      if (way == 2) {
        // Escape is sent as a key press, so the window has to be active first to receive it as it
        // would from a user.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_Escape);
      }
    };
    {
      // No changes: it closes at once.
      AnswerBoxes none({QMessageBox::Yes});
      close();
      QTest::qWait(50);
      QVERIFY(!none.Seen());
      QVERIFY(!w.isVisible());
    }
    // The window was closed above but still exists, because deletion on close is switched off, so
    // it can be shown again for the second half.
    w.show();
    SelectAndRemove(w);
    const Image changed = w.imgView->GetImage();
    {
      AnswerBoxes boxes({answer});
      close();
      QVERIFY(boxes.Seen());
      QVERIFY2(boxes.Text().contains(QStringLiteral("Do you want to save it?")),
               qPrintable(boxes.Text()));
    }
    QCOMPARE(!w.isVisible(), closed);
    // Comparing the bytes with those read before opening catches a write to the file whatever the
    // picture in it looks like.
    QCOMPARE(Bytes(path) != original, saved);
    if (saved) QVERIFY(Read(path) == changed);
    if (!closed) QVERIFY(w.HasChanges());
  }

  void helpAsksForItsTopic() {
    Fixture f;
    TfmRedEyeFixer& w = f.Open({f.Picture("a.png")});
    QSignalSpy help(&w, &TfmRedEyeFixer::helpRequested);
    w.BitBtn1->click();
    QCOMPARE(help.count(), 1);
    // The topic number is the first argument of the signal, and the spy keeps one list of
    // arguments per emission.
    QCOMPARE(help[0][0].toInt(), 110);
    // F1 with the focus anywhere in the window opens the same topic.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.cbZoom->setFocus();
    // The key goes to the widget that holds the focus, not to the window, so the request has to
    // work from inside a child control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(help.count(), 2);
    QCOMPARE(help[1][0].toInt(), 110);
  }
};

}  // namespace pictavo

// Makes a main function that creates the application object and runs the slots above. The class
// has Q_OBJECT in a source file, so its generated moc code has to be included after it.
QTEST_MAIN(pictavo::TestRedEyeFixer)
#include "tst_redeye_fixer.moc"
