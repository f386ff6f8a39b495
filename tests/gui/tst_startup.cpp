// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: where the window appears, the settings it restores and stores,
// hints and opacity, one copy per desktop, and a start that cannot make
// its folders.
#include <QProcess>
#include <QScreen>
#include <QToolTip>
#include <QtTest>

#include "gui_support.h"
#include "platform/ini_file.h"
#include "platform/memory_budget.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/settings.h"
#include "shell/startup.h"

using namespace pictavo;
using namespace pictavo::test;

// Exercises start-up in two ways. In-process tests write Pictavo.ini when they need particular
// settings, call PrepareStart() for an AppState, then build a TfmMain from the settings and
// confirmations that state points to. The ini text has to be in place before PrepareStart(), and
// the state is declared before the window so that it is destroyed after it. The last two tests run
// the built program as a child process and judge it by its output and exit code.
class TstStartup : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init() and cleanup() around each test function and each data row, so settings
  // stored by one row cannot reach the next.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void firstStartSitsAtTheRightEdgeAboveTheBottom() {
    AppState state = PrepareStart();
    QVERIFY(QDir(home_->Data() + "/Temp").exists());
    QVERIFY(QDir(home_->Data() + "/Settings").exists());
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QRect work = main.screen()->availableGeometry();
    // QRect::right() is left + width - 1, so the 1 turns it into the exclusive edge: a frame 152
    // wide at 872 gives 1023 + 1 = 1024. Comparing with a width works because the work area starts
    // at x = 0.
    QCOMPARE(main.frameGeometry().right() + 1, work.width());
    // Auto-size keeps the bottom edge where 300 pixels above it put it.
    QCOMPARE(main.frameGeometry().bottom() + 1, work.height());
    QVERIFY(main.height() < 300);
    QVERIFY(main.actHint->isChecked());
    QVERIFY(main.actAutoSize->isChecked());
    QVERIFY(main.AlwaysOnTop);
    QVERIFY(main.AutoHide);
    QVERIFY(main.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(main.windowOpacity(), 1.0);
    QCOMPARE(main.GetSkinName(), QStringLiteral("Athen"));
  }

  void storedPlaceIsKeptInsideTheWorkArea() {
    // Left=5000 forces the clamp to the right edge, while Top=20 already fits and must survive.
    // AutoResize=0 is needed for the height check, as auto-size would replace the stored 260.
    WriteText(home_->Data() + "/Pictavo.ini",
              "[Window]\nLeft=5000\nTop=20\nHeight=260\nAutoResize=0\nBalloonHint=0\nOpacity=70\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QRect work = main.screen()->availableGeometry();
    QCOMPARE(main.x(), work.width() - main.frameGeometry().width());
    QCOMPARE(main.y(), 20);
    QCOMPARE(main.height(), 260);
    QVERIFY(!main.actAutoSize->isChecked());
    QVERIFY(!main.actHint->isChecked());
    // 70 percent of 255 is 178.5 and the expected alpha is 178. qRound() absorbs the error of the
    // fraction that windowOpacity() returns.
    QCOMPARE(qRound(main.windowOpacity() * 255), 178);
  }

  // The memory budget of the desktop's runs comes from "Pictavo.ini"; none
  // there leaves the default.
  void memoryBudgetComesFromTheSettings() {
    // The limit is static and outlives every AppState, so the value found here is kept for putting
    // back.
    const uint64_t limit = MemoryBudget::Limit();
    WriteText(home_->Data() + "/Pictavo.ini", "[Processing]\nMemoryMB=300\n");
    { const AppState state = PrepareStart(); }
    // Megabytes become bytes by a shift of 20: 300 << 20 is 314572800.
    QCOMPARE(MemoryBudget::Limit(), uint64_t{300} << 20);
    // Put back before the second start; otherwise the 300 MB of the first would still stand and
    // the last comparison would fail.
    MemoryBudget::SetLimit(limit);
    WriteText(home_->Data() + "/Pictavo.ini", "[Processing]\nMemoryMB=0\n");
    { const AppState state = PrepareStart(); }
    QCOMPARE(MemoryBudget::Limit(), limit);
  }

  void hintsCanBeSwitchedOff() {
    WriteText(home_->Data() + "/Pictavo.ini", "[Window]\nBalloonHint=0\nLanguage=zh_CN\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QWidget* picture = main.BoxQuickProcessor->findChild<QWidget*>(QStringLiteral("imgRotateLeft"));
    auto hover = [picture] {
      // The event is sent straight to the picture instead of resting the pointer there.
      // sendEvent() returns after delivery, so the tip's visibility can be read at once.
      QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), picture->mapToGlobal(QPoint(3, 3)));
      QApplication::sendEvent(picture, &help);
      return QToolTip::isVisible();
    };
    QVERIFY(!hover());
    main.actHint->setChecked(true);
    QVERIFY(hover());
    QCOMPARE(QToolTip::text(), QStringLiteral("拖动图片到此处向左旋转图片 (-90°)"));
    // The tip belongs to the application, not to this window, so it is taken down before the next
    // test.
    QToolTip::hideText();
  }

  void closeStoresTheWindowSettings_data() {
    // The negative numbers in this table are codes, because the real widths are known only once
    // the window is up; the test turns them into positions.
    QTest::addColumn<int>("left");  // -1: slid out left; -2: slid out right
    QTest::addColumn<bool>("autoHide");
    QTest::addColumn<int>("stored");  // -1: work width minus window width
    QTest::newRow("in place") << 40 << true << 40;
    QTest::newRow("slid out at the left") << -1 << true << 0;
    QTest::newRow("slid out at the right") << -2 << true << -1;
    QTest::newRow("beyond the left, auto-hide off") << -1 << false << -999;
  }
  void closeStoresTheWindowSettings() {
    QFETCH(int, left);
    QFETCH(bool, autoHide);
    QFETCH(int, stored);
    WriteText(home_->Data() + "/Pictavo.ini",
              QByteArray("[Window]\nAutoHide=") + (autoHide ? "1" : "0") + "\nSkin=MacOS\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const int workWidth = main.screen()->availableGeometry().width();
    const int outerWidth = main.frameGeometry().width();
    // With a work width of 1024 and a frame of 152, code -1 becomes -152 and code -2 becomes 1024.
    // Auto-hide on, these are stored as 0 and 872, the docked places; with it off, -152 is stored
    // unchanged.
    const int x = left == -1 ? -outerWidth : left == -2 ? workWidth : left;
    main.move(x, 33);
    main.actHint->setChecked(false);
    main.close();
    // Read from disk after close(), which does the storing. The empty defaults make a key that was
    // not written fail its comparison.
    IniFile ini(home_->Data().toStdString() + "/Pictavo.ini");
    const int expected = stored == -1 ? workWidth - outerWidth : stored == -999 ? x : stored;
    QCOMPARE(ini.ReadString("Window", "Left", ""), std::to_string(expected));
    QCOMPARE(ini.ReadString("Window", "Top", ""), std::string("33"));
    QCOMPARE(ini.ReadString("Window", "Height", ""), std::to_string(main.height()));
    QCOMPARE(ini.ReadString("Window", "AlwaysOnTop", ""), std::string("1"));
    QCOMPARE(ini.ReadString("Window", "AutoHide", ""), std::string(autoHide ? "1" : "0"));
    QCOMPARE(ini.ReadString("Window", "BalloonHint", ""), std::string("0"));
    QCOMPARE(ini.ReadString("Window", "AutoResize", ""), std::string("1"));
    QCOMPARE(ini.ReadString("Window", "Skin", ""), std::string("MacOS"));
  }

  void opacityOutsideTheMenuLeavesTheWindowOpaque() {
    WriteText(home_->Data() + "/Pictavo.ini", "[Window]\nOpacity=15\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QCOMPARE(main.windowOpacity(), 1.0);
    // Alphas for 20 to 100 percent. Halves go to the even neighbour: 76.5 gives 76, 127.5 gives
    // 128, 178.5 gives 178 and 229.5 gives 230.
    const int alphas[] = {51, 76, 102, 128, 153, 178, 204, 230, 255};
    for (int t = 2; t <= 10; ++t) {
      main.SetTransparency(t);
      QCOMPARE(qRound(main.windowOpacity() * 255), alphas[t - 2]);
      QCOMPARE(state.settings->ReadOpacity(), t * 10);
    }
  }

  void secondCopyEndsSilently() {
    QProcess first;
    first.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PICTAVO_E2E"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(PICTAVO_APP), {});
    QVERIFY(first.waitForStarted());
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Output may arrive in pieces, so it is gathered in slices of 200 ms until READY, an early
    // exit or 20 seconds. The second copy starts after this, when the first is known to be up.
    while (!out.contains("READY") && first.state() == QProcess::Running &&
           clock.elapsed() < 20000) {
      first.waitForReadyRead(200);
      out += first.readAllStandardOutput();
    }
    QVERIFY2(out.contains("READY"), (out + first.readAllStandardError()).constData());
    QCOMPARE(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(PICTAVO_APP), {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());  // no window ever shown
    QCOMPARE(first.state(), QProcess::Running);              // the first copy goes on

    first.terminate();
    QVERIFY(first.waitForFinished(10000));
  }

  void aDataFolderThatCannotBeMadeStopsTheStart() {
    // A plain file stands where the data folder should be, so making folders beneath it fails
    // whatever rights the user has.
    WriteText(home_->Path(QStringLiteral("plainfile")), "x");
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PICTAVO_HOME"), home_->Path(QStringLiteral("plainfile")));
    env.insert(QStringLiteral("PICTAVO_E2E"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(PICTAVO_APP), {});
    QVERIFY(app.waitForFinished(10000));
    QCOMPARE(app.exitCode(), 1);
    QVERIFY(!app.readAllStandardOutput().contains("READY"));
    QVERIFY(app.readAllStandardError().contains("Unable to create folder"));
  }

 private:
  std::unique_ptr<TempHome> home_;
};

// Supplies main() with the QApplication the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
