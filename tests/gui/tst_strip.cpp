// SPDX-License-Identifier: GPL-3.0-or-later
// The strip: snapping, the slide out and back, auto-size, the stored place,
// moving and sizing by hand, auto-hide, hiding to the tray, a second start
// knocking, and damaged window settings.
#include <QCursor>
#include <QDesktopServices>
#include <QLocalServer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "gui_support.h"
#include "platform/ini_file.h"
#include "shell/instance_wake.h"
#include "shell/main_window.h"
#include "shell/notices.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/strip_geometry.h"
#include "shell/themes.h"
#include "widgets/box_column.h"
#include "widgets/click_label.h"
#include "widgets/dont_ask_again.h"
#include "widgets/help.h"

using namespace pictavo;
using namespace pictavo::test;

// Checks the strip in two layers. The first tests pass plain rectangles and numbers to the
// geometry functions; the later ones mostly build a TfmMain after PrepareStart() and call its
// mouse and timer handlers directly, so that long intervals need not be waited out. The tick
// handler tmrTimerTimer() acts on the pointer's position, so tests place the pointer before
// calling it. Two helpers answer modal windows and catch opened addresses. The metatype is
// declared because slide steps travel through a QTest data column.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// It starts at 0,0, so its width and height are also its far edges: a window of 152 x 300 docks at
// x = 1024 - 152 = 872 and y = 738 - 300 = 438.
const QRect kWork(0, 0, 1024, 738);  // a 1024x768 screen less a 30-pixel panel

// Answers the next notice or message box that opens: ticks or unticks its
// check box and presses its OK.
class NoticeAnswer : public QObject {
 public:
  // Must be constructed before the call that opens the window: that call blocks in its own event
  // loop, and this timer fires inside it.
  explicit NoticeAnswer(bool tick) : tick_(tick) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      // Stopped before anything is pressed, so one object answers one window and leaves later ones
      // alone.
      timer_.stop();
      // A window without an object name, such as a plain message box, is recorded as "message",
      // which lets tests tell it from a named notice.
      seen_ = modal->objectName().isEmpty() ? QStringLiteral("message") : modal->objectName();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) return box->accept();
      // Set before the button is pressed, because the notice's result depends on the state of the
      // box at that moment.
      if (auto* check = modal->findChild<QCheckBox*>(QStringLiteral("CheckBox1")))
        check->setChecked(tick_);
      if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("Button1"))) ok->click();
    });
    timer_.start();
  }
  // Empty until a window has been met, so a test can also wait on it.
  QString Seen() const { return seen_; }

 private:
  bool tick_;
  QTimer timer_;
  QString seen_;
};

}  // namespace

// Stands in for the desktop's browser: keeps the local addresses opened.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // QDesktopServices finds the slot by its name, so the string must match Open() and the class
  // needs Q_OBJECT.
  UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  // The handler is registered for the whole application and must not outlive the object it points
  // to.
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened << url; }
};

// Window tests that check exact positions or heights mostly set AutoResize=0, since auto-size
// would change the rectangle under them.
class TstStrip : public QObject {
  Q_OBJECT

 private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() {
    // The pointer is shared by all tests and the tick reads it, so it is parked away from the
    // edges where it could hide or show the next window.
    QCursor::setPos(QPoint(400, 300));
    home_.reset();
  }

  // --- The arithmetic, without a window

  void snapsEachEdgeWithinTenPixels_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("work");
    QTest::addColumn<QPoint>("expected");
    // A gap of up to 10 pixels closes, 10 included, while 11 is left alone. A window that sticks
    // out a little is pulled back in the same way.
    QTest::newRow("left edge 8 away") << QRect(8, 200, 152, 300) << kWork << QPoint(0, 200);
    QTest::newRow("left edge exactly 10 away")
        << QRect(10, 200, 152, 300) << kWork << QPoint(0, 200);
    QTest::newRow("11 away stays") << QRect(11, 200, 152, 300) << kWork << QPoint(11, 200);
    QTest::newRow("left edge past the work area")
        << QRect(-6, 200, 152, 300) << kWork << QPoint(0, 200);
    // The far edge is what counts: 865 + 152 = 1017 is 7 short of 1024, so the left becomes 872.
    QTest::newRow("right edge 7 away") << QRect(865, 200, 152, 300) << kWork << QPoint(872, 200);
    QTest::newRow("right edge past the work area")
        << QRect(880, 200, 152, 300) << kWork << QPoint(872, 200);
    QTest::newRow("top edge") << QRect(300, 9, 152, 300) << kWork << QPoint(300, 0);
    QTest::newRow("bottom edge") << QRect(300, 430, 152, 300) << kWork << QPoint(300, 438);
    // The axes snap independently: x = 5 goes to 0, and 433 + 300 = 733 is 5 short of 738, so y
    // becomes 438.
    QTest::newRow("corner: both at once") << QRect(5, 433, 152, 300) << kWork << QPoint(0, 438);
    // Distances are measured from the work area, not the screen: 30 is 6 below a top of 24.
    QTest::newRow("work area below a top panel")
        << QRect(300, 30, 152, 300) << QRect(0, 24, 1024, 744) << QPoint(300, 24);
    QTest::newRow("as tall as the work area: the top wins")
        << QRect(300, 4, 152, 738) << kWork << QPoint(300, 0);
  }
  void snapsEachEdgeWithinTenPixels() {
    QFETCH(QRect, window);
    QFETCH(QRect, work);
    QFETCH(QPoint, expected);
    QCOMPARE(SnapToWorkArea(window, work), expected);
  }

  void slidesOutInQuarterSteps_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<std::vector<int>>("steps");
    QTest::newRow("140 wide at the left edge")
        << 0 << 140 << std::vector<int>{-35, -70, -105, -140};
    QTest::newRow("140 wide at the right edge of 1024")
        << 884 << 140 << std::vector<int>{919, 954, 989, 1024};
    // Quarters of 141 are 35.25, 70.5 and 105.75; the fractions are dropped, but the last step is
    // the full width, so no column stays behind.
    QTest::newRow("odd width truncates towards zero")
        << 0 << 141 << std::vector<int>{-35, -70, -105, -141};
    // Here the part still showing is truncated, not the part hidden: 105, 70, 35 and 0 pixels
    // remain, giving 1024 - 105 = 919 and so on.
    QTest::newRow("odd width at the right") << 883 << 141 << std::vector<int>{919, 954, 989, 1024};
    // No steps means no slide. Docking has to be exact: in the next row 883 + 140 = 1023 is one
    // short of the edge, and the result is empty as well.
    QTest::newRow("neither edge stays") << 100 << 140 << std::vector<int>{};
    QTest::newRow("one pixel off the right edge stays") << 883 << 140 << std::vector<int>{};
  }
  void slidesOutInQuarterSteps() {
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(std::vector<int>, steps);
    QCOMPARE(SlideOutSteps(left, width, 1024), steps);
  }

  void comesBackWhenThePointerTouchesTheEdge_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("touches");
    const QRect left(-140, 100, 140, 300);
    const QRect right(1024, 100, 140, 300);
    // Five columns count on either side: 0 to 4 for a window hidden at the left, 1019 to 1023 for
    // one hidden at the right.
    QTest::newRow("left: x 4 at its height") << left << QPoint(4, 250) << true;
    QTest::newRow("left: x 5 is too far") << left << QPoint(5, 250) << false;
    // The lower limit is top + height, 100 + 300 = 400, which is one row past QRect::bottom().
    QTest::newRow("left: top and bottom rows count") << left << QPoint(0, 400) << true;
    QTest::newRow("left: below the window") << left << QPoint(0, 401) << false;
    QTest::newRow("right: x 1019") << right << QPoint(1019, 100) << true;
    QTest::newRow("right: x 1018 is too far") << right << QPoint(1018, 250) << false;
    QTest::newRow("a window on screen never") << QRect(0, 100, 140, 300) << QPoint(0, 250) << false;
  }
  void comesBackWhenThePointerTouchesTheEdge() {
    QFETCH(QRect, window);
    QFETCH(QPoint, pointer);
    QFETCH(bool, touches);
    QCOMPARE(TouchesHiddenEdge(window, pointer, 1024), touches);
  }

  void shownLeftBringsTheWindowBack() {
    QCOMPARE(ShownLeft(-140, 140, 1024), 0);
    QCOMPARE(ShownLeft(-139, 140, 1024), -139);  // still partly on screen
    QCOMPARE(ShownLeft(1024, 140, 1024), 884);
    // The two sides differ: at the right, a window with one column still showing is brought back
    // to 884, while -139 at the left is kept.
    QCOMPARE(ShownLeft(1023, 140, 1024), 884);
    QCOMPARE(ShownLeft(500, 140, 1024), 500);
  }

  void autoSizeFitsTheHeight_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<QRect>("expected");
    // The bottom, 438 + 300 = 738, lies on the work area's bottom and stays there, so the new top
    // is 738 - 420 = 318.
    QTest::newRow("bottom-docked grows upwards")
        << QRect(872, 438, 152, 300) << 420 << QRect(872, 318, 152, 420);
    QTest::newRow("bottom-docked shrinks downwards")
        << QRect(872, 438, 152, 300) << 200 << QRect(872, 538, 152, 200);
    // This window touches both the top and the bottom. The top takes precedence, so it stays at 0
    // and the lower edge moves.
    QTest::newRow("top on the work area's top grows down")
        << QRect(0, 0, 152, 738) << 300 << QRect(0, 0, 152, 300);
    // The wanted 2000 is cut to 738 first; the docked bottom then puts the top at 0.
    QTest::newRow("never taller than the work area")
        << QRect(872, 438, 152, 300) << 2000 << QRect(872, 0, 152, 738);
    QTest::newRow("elsewhere grows down")
        << QRect(40, 100, 152, 200) << 300 << QRect(40, 100, 152, 300);
    // Growing down from 500 would end at 900, so the top moves up to 738 - 400 = 338.
    QTest::newRow("elsewhere, pushed up to stay in the work area")
        << QRect(40, 500, 152, 200) << 400 << QRect(40, 338, 152, 400);
  }
  void autoSizeFitsTheHeight() {
    QFETCH(QRect, window);
    QFETCH(int, wanted);
    QFETCH(QRect, expected);
    QCOMPARE(AutoSizeRect(window, kWork, wanted), expected);
  }

  void startPlaceIsOnScreen_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<QPoint>("expected");
    // A left of -100 stands for a place never stored and gives the right edge, unlike -3000
    // further down, which is clamped to 0.
    QTest::newRow("not placed yet: the right edge") << -100 << 300 << QPoint(872, 300);
    QTest::newRow("stored place kept") << 37 << 55 << QPoint(37, 55);
    QTest::newRow("left beyond the width") << 5000 << 55 << QPoint(872, 55);
    // 700 + 300 = 1000 passes the bottom at 738, so the top becomes 438 and the left is untouched.
    QTest::newRow("bottom beyond the height") << 37 << 700 << QPoint(37, 438);
    QTest::newRow("far left of the screen") << -3000 << 55 << QPoint(0, 55);
    QTest::newRow("above the screen") << 37 << -500 << QPoint(37, 0);
    QTest::newRow("partly beyond the right edge") << 950 << 55 << QPoint(872, 55);
  }
  void startPlaceIsOnScreen() {
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(QPoint, expected);
    QCOMPARE(StartPlace(left, top, QSize(152, 300), kWork), expected);
  }

  // --- The window

  void theWindowIsAFramelessStayOnTopStrip() {
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(main.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(main.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(main.pnlTop->height(), 25);
    QCOMPARE(main.btnMin->geometry(), QRect(100, 0, 18, 14));
    // The buttons adjoin without a gap or overlap: 100 + 18 = 118 is where the close button
    // begins.
    QCOMPARE(main.btnClose->geometry(), QRect(118, 0, 19, 14));
    QCOMPARE(main.Image11->height(), 2);
    QCOMPARE(main.Image12->height(), 3);
    QCOMPARE(main.Image11->cursor().shape(), Qt::SizeVerCursor);
    QCOMPARE(main.Image12->cursor().shape(), Qt::SizeVerCursor);
    // The grips run along the very top and bottom.
    QCOMPARE(main.Image11->y(), 0);
    QCOMPARE(main.Image12->geometry().bottom(), main.height() - 1);
    QVERIFY(main.pnlTop->y() < main.MenuBar->y());
  }

  void theHoverTwinsFollowThePointer() {
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // The button is 18 x 14, so (17, 13) is its last pixel and checks that the far corner is
    // inside the hit area.
    QCursor::setPos(main.btnMin->mapToGlobal(QPoint(17, 13)));  // its corner counts
    main.tmrTimerTimer();
    QVERIFY(main.btnMin2->isVisible());
    QVERIFY(!main.btnClose2->isVisible());
    // Moving on to the neighbour must swap the twins: the next tick hides one and shows the other.
    QCursor::setPos(main.btnClose->mapToGlobal(QPoint(3, 3)));
    main.tmrTimerTimer();
    QVERIFY(!main.btnMin2->isVisible());
    QVERIFY(main.btnClose2->isVisible());
    QCOMPARE(main.btnMin2->toolTip(), QStringLiteral("Hide"));
    QCOMPARE(main.btnClose2->toolTip(), QStringLiteral("Close"));
  }

  void theStoredPlaceIsTheRestoredPlace() {
    WriteText(home_->Data() + "/Pictavo.ini", "[Window]\nAutoResize=0\nHeight=280\n");
    // Two rounds act as two starts on one home. State and window are rebuilt each time, so the
    // place set in round 0 can reach round 1 only through what close() stored.
    for (int round = 0; round < 2; ++round) {
      AppState state = PrepareStart();
      TfmMain main(*state.settings, *state.confirmations);
      main.show();
      QVERIFY(QTest::qWaitForWindowExposed(&main));
      if (round == 0) {
        main.move(37, 55);
      } else {
        QCOMPARE(main.pos(), QPoint(37, 55));
        QCOMPARE(main.height(), 280);
      }
      main.close();
    }
  }

  void damagedWindowValuesGiveAWindowOnScreen() {
    // Each value is bad in its own way: a left far off screen, a top that is no number, a negative
    // height, a skin whose bytes are not valid UTF-8, and an opacity that is no number.
    WriteText(home_->Data() + "/Pictavo.ini",
              "[Window]\nLeft=-4000\nTop=zz\nHeight=-7\nSkin=\xff\xfe\nOpacity=abc\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QRect work = main.screen()->availableGeometry();
    QVERIFY2(work.contains(main.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                            .arg(main.x())
                                                            .arg(main.y())
                                                            .arg(main.width())
                                                            .arg(main.height())));
    QCOMPARE(main.windowOpacity(), 1.0);
    QVERIFY(main.height() > 0);
  }

  void manyBoxesKeepTheWindowInTheWorkArea() {
    // Enough boxes to ask for more than the work area's height. Their dock positions rise by 60
    // from 100 to 1480, which gives them a definite order.
    QByteArray boxes = "[General]\nBoxCount=24\nCounter=24\n";
    for (int i = 0; i < 24; ++i)
      boxes += QStringLiteral(
                   "[Box_%1]\nDockPos=%2\nSettingFile=b%1.dat\nVisible=1\nBoxType=0\n"
                   "BoxName=b%1\n")
                   .arg(i)
                   .arg(100 + 60 * i)
                   .toUtf8();
    WriteText(home_->Settings() + "/box.dat", boxes);
    WriteText(home_->Data() + "/Pictavo.ini", "[Window]\nTop=300\nLeft=20\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QRect work = main.screen()->availableGeometry();
    // Auto-size is capped at the full work height. The stored top of 300 cannot hold then, and the
    // window has to move up to fit.
    QCOMPARE(main.height(), work.height());
    QVERIFY(work.contains(main.geometry()));
  }

  void theCaptionMovesAndSnaps() {
    WriteText(home_->Data() + "/Pictavo.ini", "[Window]\nLeft=200\nTop=100\nAutoResize=0\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QRect work = main.screen()->availableGeometry();
    // A screen position 60 right of and 10 below the window's corner at (200, 100). Moves are
    // measured from this grab.
    const QPoint grab(260, 110);
    main.imgWinCaptionMouseDown(Qt::RightButton, grab);  // other buttons do nothing
    QVERIFY(!main.Dragging);
    main.imgWinCaptionMouseDown(Qt::LeftButton, grab);
    QVERIFY(main.Dragging);
    main.imgWinCaptionMouseMove(grab + QPoint(30, 20));
    QCOMPARE(main.pos(), QPoint(230, 120));
    // 200 - 193 = 7 is within snapping distance of the left edge, while 100 + 20 = 120 is far from
    // the top.
    main.imgWinCaptionMouseMove(grab + QPoint(-193, 20));  // left edge 7 pixels in: snaps
    QCOMPARE(main.pos(), QPoint(work.x(), 120));
    // The offset still counts from the grab, not from the snapped place, so the window leaves the
    // edge again: x is 200 - 150 = 50, and y is 100 - 95 = 5, which snaps.
    main.imgWinCaptionMouseMove(grab + QPoint(-150, -95));  // top 5 pixels in: snaps
    QCOMPARE(main.pos(), QPoint(50, work.y()));
    main.imgWinCaptionMouseUp();
    QVERIFY(!main.Dragging);
    QVERIFY(main.tmrResize->isActive());
  }

  void theGripsResize() {
    WriteText(home_->Data() + "/Pictavo.ini",
              "[Window]\nLeft=200\nTop=100\nHeight=300\nAutoResize=0\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Row 399 is the window's last, 100 + 300 - 1. Dragging it 40 down leaves the top and makes
    // the height 340.
    main.shpBottomMouseDown(Qt::LeftButton, QPoint(250, 399));
    main.shpBottomMouseMove(QPoint(250, 439));
    QCOMPARE(main.geometry(), QRect(200, 100, main.width(), 340));
    main.imgWinCaptionMouseUp();
    // The same press handler begins this drag too; the move handler called next decides which edge
    // follows. Going up 30 gives top 70 and height 370, and the bottom stays at 440.
    main.shpBottomMouseDown(Qt::LeftButton, QPoint(250, 100));
    main.shpUpMouseMove(QPoint(250, 70));
    QCOMPARE(main.geometry(), QRect(200, 70, main.width(), 370));
    main.imgWinCaptionMouseUp();
    QVERIFY(!main.Dragging);
  }

  void autoHideSlidesOutAndBack_data() {
    QTest::addColumn<bool>("rightEdge");
    QTest::newRow("left edge") << false;
    QTest::newRow("right edge") << true;
  }
  void autoHideSlidesOutAndBack() {
    QFETCH(bool, rightEdge);
    WriteText(home_->Data() + "/Pictavo.ini", "[Window]\nTop=100\nAutoResize=0\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const int screenWidth = main.ScreenWidth();
    const int docked = rightEdge ? screenWidth - main.width() : 0;
    main.move(docked, 100);
    // Y = 50 is above the window's top of 100, so the pointer is outside whichever edge the window
    // is docked to.
    QCursor::setPos(QPoint(screenWidth / 2, 50));  // outside
    main.tmrTimerTimer();
    QVERIFY(main.tmrHide->isActive());
    QCOMPARE(main.tmrHide->interval(), 5000);
    // Called directly instead of waiting out the 5 seconds. The handler takes the first step
    // itself and clears Shown; the remaining steps come from the event loop, hence the timed
    // comparison below.
    main.tmrHideTimer();
    QVERIFY(!main.Shown);
    const std::vector<int> steps = SlideOutSteps(docked, main.width(), screenWidth);
    QCOMPARE(main.x(), steps.front());
    QTRY_COMPARE_WITH_TIMEOUT(main.x(), steps.back(), 2000);
    QVERIFY(!main.Sliding());
    // The pointer at the edge, at the window's height: back at once.
    QCursor::setPos(QPoint(rightEdge ? screenWidth - 2 : 2, 150));
    main.tmrTimerTimer();
    QVERIFY(main.Shown);
    QCOMPARE(main.x(), docked);
  }

  void aWindowAtNeitherEdgeNeverSlides() {
    WriteText(home_->Data() + "/Pictavo.ini", "[Window]\nLeft=120\nTop=100\nAutoResize=0\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // The pointer is outside the window, so it is the position at neither edge that keeps the hide
    // timer from starting.
    QCursor::setPos(QPoint(5, 5));
    main.tmrTimerTimer();
    QVERIFY(!main.tmrHide->isActive());
    main.tmrHideTimer();  // even when it fires, nothing moves
    QCOMPARE(main.x(), 120);
  }

  void draggingStopsTheTick() {
    WriteText(home_->Data() + "/Pictavo.ini", "[Window]\nLeft=0\nTop=100\nAutoResize=0\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.imgWinCaptionMouseDown(Qt::LeftButton, main.mapToGlobal(QPoint(20, 10)));
    // Docked window and pointer outside would normally start the hide timer; the drag holds it
    // back. The same tick after the release starts it, which shows that nothing else was in the
    // way.
    QCursor::setPos(QPoint(600, 50));
    main.tmrTimerTimer();
    QVERIFY(!main.tmrHide->isActive());
    main.imgWinCaptionMouseUp();
    main.tmrTimerTimer();
    QVERIFY(main.tmrHide->isActive());
  }

  void switchingAutoHideOffBringsTheWindowBack() {
    WriteText(home_->Data() + "/Pictavo.ini", "[Window]\nLeft=0\nTop=100\nAutoResize=0\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.tmrHideTimer();
    // Waits until the window is fully out, so that switching auto-hide off has to bring it back
    // from the hidden place.
    QTRY_COMPARE_WITH_TIMEOUT(main.x(), -main.width(), 2000);
    main.mnuAutoHide->trigger();
    QVERIFY(!main.AutoHide);
    // The setting is stored as soon as the item is triggered, not at close.
    QCOMPARE(state.settings->ReadAutoHide(), false);
    QCOMPARE(main.x(), 0);
    QVERIFY(main.Shown);
    // The tick brings the menu items in line with the current settings, so it runs before they are
    // checked.
    main.tmrTimerTimer();
    QVERIFY(!main.mnuAutoHide->isChecked());
    QVERIFY(main.mnuAutoHide->isEnabled());
    QVERIFY(!main.mnuAlwaysonTop->isVisible());
  }

  void autoHideItemsFollowAlwaysOnTop() {
    WriteText(home_->Data() + "/Pictavo.ini", "[Window]\nAlwaysOnTop=0\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.tmrTimerTimer();
    for (QAction* item : {main.mnuAutoHide, main.mnuAutoHide2}) {
      // Auto-hide needs always-on-top, so its items are disabled, yet they keep their tick because
      // the stored choice has not changed.
      QVERIFY(!item->isEnabled());
      QVERIFY(item->isChecked());
    }
    for (QAction* item : {main.mnuAlwaysonTop, main.mnuAlwaysOnTop2}) QVERIFY(!item->isChecked());
    // Without always-on-top the window at the edge stays.
    main.move(0, 100);
    QCursor::setPos(QPoint(600, 50));
    main.tmrTimerTimer();
    QVERIFY(!main.tmrHide->isActive());
  }

  void theTrayMenuIsInOrder() {
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    const QList<QAction*> items = main.mnuTray->actions();
    // Separators and the invisible item are counted too, so the positions below are fixed even
    // though the user sees fewer entries.
    QCOMPARE(items.size(), 6);
    QCOMPARE(items[0], main.actShow);
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2], main.mnuAlwaysOnTop2);
    QVERIFY(!items[2]->isVisible());
    QCOMPARE(items[3], main.mnuAutoHide2);
    QVERIFY(items[4]->isSeparator());
    QCOMPARE(items[5], main.actClose);
  }

  void hidingWithoutANotificationAreaIsRefused() {
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    // Replacing this function makes the outcome independent of whether the desktop running the
    // test has a notification area.
    main.TrayAvailable = [] { return false; };
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    NoticeAnswer answer(true);
    main.btnMinClick();
    QCOMPARE(answer.Seen(), QStringLiteral("message"));
    QVERIFY(main.isVisible());
    // The refusal comes before the hide note, so the choice to see that note is untouched.
    QCOMPARE(state.settings->ReadMinimizeNotification(), true);
  }

  void hidingToTheTrayShowsTheNoteFirst_data() {
    QTest::addColumn<bool>("tick");
    QTest::newRow("ticked: never again") << true;
    QTest::newRow("unticked: again next time") << false;
  }
  void hidingToTheTrayShowsTheNoteFirst() {
    QFETCH(bool, tick);
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.TrayAvailable = [] { return true; };
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    {
      NoticeAnswer answer(tick);
      main.btnMinClick();
      QCOMPARE(answer.Seen(), QStringLiteral("fmMinimize"));
    }
    QVERIFY(!main.isVisible());
    // A tick means "never again", so the stored value is the opposite of the tick.
    QCOMPARE(state.settings->ReadMinimizeNotification(), !tick);
    main.actShowExecute();
    QVERIFY(main.isVisible());
    QVERIFY(main.Shown);
    if (tick) {
      // No NoticeAnswer is waiting here: a note that still appeared would block the test in its
      // modal loop.
      main.btnMinClick();  // no note now
      QVERIFY(!main.isVisible());
    }
  }

  void theNoticesAnswerByTheirCheckBox_data() {
    QTest::addColumn<bool>("welcome");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("result");
    QTest::newRow("welcome ticked") << true << true << int(QDialog::Accepted);
    QTest::newRow("welcome unticked") << true << false << int(QDialog::Rejected);
    QTest::newRow("hide note ticked") << false << true << int(QDialog::Accepted);
    QTest::newRow("hide note unticked") << false << false << int(QDialog::Rejected);
  }
  void theNoticesAnswerByTheirCheckBox() {
    QFETCH(bool, welcome);
    QFETCH(bool, tick);
    QFETCH(int, result);
    std::unique_ptr<QDialog> notice;
    if (welcome)
      notice = std::make_unique<TfmWelcome>();
    else
      notice = std::make_unique<TfmMinimize>();
    QCOMPARE(notice->size(), welcome ? QSize(522, 377) : QSize(347, 199));
    auto* check = notice->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    QVERIFY(check->isChecked());  // ticked at start
    check->setChecked(tick);
    NoticeAnswer answer(tick);
    // OK is pressed in every row, so Accepted or Rejected comes from the check box alone.
    QCOMPARE(notice->exec(), result);
    // Closing by the title bar counts as Cancel.
    QTimer::singleShot(20, notice.get(), &QDialog::close);
    QCOMPARE(notice->exec(), int(QDialog::Rejected));
  }

  void theWelcomeComesAtFirstStartUntilTicked() {
    // Cleared before a window is built, because the constructor already decides whether tmrWelcome
    // runs.
    qunsetenv("PICTAVO_NO_WELCOME");
    // The order matters: unticked first keeps the first-time setting on, so the welcome returns in
    // the second round; ticked then turns it off for the third start below.
    for (const bool tick : {false, true}) {
      AppState state = PrepareStart();
      TfmMain main(*state.settings, *state.confirmations);
      QVERIFY(main.tmrWelcome->isActive());
      QCOMPARE(main.tmrWelcome->interval(), 400);
      NoticeAnswer answer(tick);
      main.show();
      QTRY_COMPARE_WITH_TIMEOUT(answer.Seen(), QStringLiteral("fmWelcome"), 3000);
      QVERIFY(!main.tmrWelcome->isActive());
      QCOMPARE(state.settings->ReadFirstTime(), !tick);
      main.close();
    }
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    QVERIFY(!main.tmrWelcome->isActive());
    // The environment belongs to the whole process, so the variable is set again to keep the
    // welcome out of later tests.
    qputenv("PICTAVO_NO_WELCOME", "1");
  }

  void everyThemeHasItsOwnSheet() {
    QStringList sheets;
    for (const Theme& t : Themes()) {
      const QString sheet = ThemeStyleSheet(t);
      QVERIFY2(!sheet.contains(QLatin1Char('@')), t.name);  // every colour filled in
      QVERIFY2(sheet.contains(QLatin1String("#pnlTop")), t.name);
      // Comparing with the sheets gathered so far catches two themes that yield the same text.
      QVERIFY2(!sheets.contains(sheet), t.name);
      sheets << sheet;
    }
    QCOMPARE(sheets.size(), 6);
  }

  void skinItemsRoundTrip() {
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QStringList captions;
    for (QAction* item : main.itmSkin->actions()) captions << item->text();
    QCOMPARE(captions, QStringList({"Default", "Aluminum", "Athen", "MacOS", "Xito", "Tristan",
                                    "Office2003"}));
    // Skips "Default", which selects no theme of its own and is checked separately below.
    for (QAction* item : main.itmSkin->actions().mid(1)) {
      main.SelectSkin(item->text().toLower());  // ignoring case
      QCOMPARE(main.GetSkinName(), item->text());
      QVERIFY(item->isChecked());
      QCOMPARE(main.pnlTop->styleSheet(), ThemeStyleSheet(*FindTheme(ThemeOfItem(item->text()))));
    }
    // An item's caption and its theme's name can differ, so the caption has to pass through
    // ThemeOfItem() before FindTheme().
    QCOMPARE(ThemeOfItem(QStringLiteral("MacOS")), QStringLiteral("Nexos3"));
    QCOMPARE(ThemeOfItem(QStringLiteral("tristan")), QStringLiteral("Tristan2"));
    // "Default" and names of no theme keep the theme.
    main.SelectSkin(QStringLiteral("Default"));
    // Office2003 is the last item of the loop above, so it is the theme that must remain.
    QCOMPARE(main.GetSkinName(), QStringLiteral("Office2003"));
    QVERIFY(main.itmSkin->actions().first()->isChecked());
    main.SelectSkin(QStringLiteral("Vista"));
    QCOMPARE(main.GetSkinName(), QStringLiteral("Office2003"));

    main.SelectSkin(QStringLiteral("MacOS"));
    main.close();
    QCOMPARE(state.settings->ReadSkin(), std::string("MacOS"));
    // Built on the same settings object without another PrepareStart(), so it sees the skin that
    // closing the first window stored.
    TfmMain again(*state.settings, *state.confirmations);
    again.show();
    QCOMPARE(again.GetSkinName(), QStringLiteral("MacOS"));
    QVERIFY(again.itmSkin->actions().at(3)->isChecked());
  }

  void themeChangeLeavesNoScrollBar() {
    // A theme's taller or lower bars change the column's visible height:
    // the column follows at once, not at the next start.
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTest::qWait(300);
    QVERIFY(!main.Column->verticalScrollBar()->isVisible());
    // Athen, the skin of a fresh start, comes last, so every selection here is a real change of
    // theme.
    for (const char* theme : {"Tristan", "Office2003", "MacOS", "Aluminum", "Xito", "Athen"}) {
      main.SelectSkin(theme);
      QTest::qWait(300);
      QVERIFY2(!main.Column->verticalScrollBar()->isVisible(), theme);
    }
  }

  void opacityItemsAreExclusive() {
    WriteText(home_->Data() + "/Pictavo.ini", "[Window]\nOpacity=15\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    const QList<QAction*> items = main.mnuOpacity->actions();
    QCOMPARE(items.size(), 9);
    QVERIFY(items.first()->isChecked());  // a value of no item: "100%" stays checked
    QCOMPARE(main.windowOpacity(), 1.0);
    for (QAction* chosen : items) {
      chosen->trigger();
      // Checked after each trigger over the whole list, so an item that keeps an old tick is
      // caught.
      for (QAction* item : items) QCOMPARE(item->isChecked(), item == chosen);
      // An item's data holds tenths: 7 stands for 70 percent and is stored as 70.
      QCOMPARE(state.settings->ReadOpacity(), chosen->data().toInt() * 10);
    }
    items.at(3)->trigger();  // "70%"
    QCOMPARE(qRound(main.windowOpacity() * 255), 178);
  }

  void rememberedAnswersCanBeTakenBack() {
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    {
      MessageBoxAnswer yes(QMessageBox::Yes, true);
      state.confirmations->Confirm(1, QStringLiteral("Rotate"), QStringLiteral("?"),
                                   QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    }
    QVERIFY(state.confirmations->Suppressed(1));
    // Resetting ends in a message box that would block without an answer. The tick value has no
    // effect on a message box.
    NoticeAnswer ok(false);
    main.actResetAnswers->trigger();
    QCOMPARE(ok.Seen(), QStringLiteral("message"));
    // Answer 1 was the one remembered; the loop confirms that none of the ids 1 to 4 is suppressed
    // afterwards.
    for (int id = 1; id <= 4; ++id) QVERIFY(!state.confirmations->Suppressed(id));
  }

  void theBottomLinkAndF1OpenTheirPages() {
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Registered before the click, so the address lands in the list instead of opening a real
    // browser.
    UrlCatcher browser;
    QTest::mouseClick(main.Label1, Qt::LeftButton);
    QCOMPARE(browser.opened, QList<QUrl>{HomePageUrl()});
    main.activateWindow();
    // The key has to reach an active window for F1 to work, so activation is awaited first.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_F1);
    // Also guards the index below: QCOMPARE leaves the test when the second address is missing.
    QCOMPARE(browser.opened.size(), 2);
    QCOMPARE(browser.opened[1], HelpUrl(kHelpMainWindow));
  }

  void aSecondStartKnocks() {
    const QString folder = home_->Path(QStringLiteral("runtime"));
    InstanceWake wake(folder, QStringLiteral("QuernpadSemaphore"));
    QVERIFY(wake.Listening());
    QSignalSpy spy(&wake, &InstanceWake::wakeRequested);
    QVERIFY(InstanceWake::Knock(folder, QStringLiteral("QuernpadSemaphore")));
    // The knock is delivered through the listener's event loop, so the signal is awaited, not
    // expected at once.
    QTRY_COMPARE(spy.count(), 1);
    // Nobody listens under this name, so the knock has to report failure.
    QVERIFY(!InstanceWake::Knock(folder, QStringLiteral("NoSuchLock"), 200));
  }

 private:
  std::unique_ptr<TempHome> home_;
};

QTEST_MAIN(TstStrip)
#include "tst_strip.moc"
