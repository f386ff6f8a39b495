// SPDX-License-Identifier: GPL-3.0-or-later
// Values on the adjustment boxes: the pop-up slider and its timers, the
// Resize box's size presets, and values moving between boxes and files.
#include <QAbstractButton>
#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include "gui_support.h"
#include "platform/ini_file.h"
#include "shell/box_kinds.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/trackbar.h"
#include "widgets/spin_edit.h"

using namespace pictavo;
using namespace pictavo::test;

// Runs the real main window on settings written anew for each test and checks that values agree
// between the box controls, the pop-up slider and the .dat files. The init slot writes a Resize
// box and a brightness and contrast box, starts the program and keeps pointers to both windows and
// the pop-up. The tests then act on widgets or call the main window's handlers directly, and read
// the result from controls or through IniFile. Those pointers hold only while main_ lives, so
// after main_.reset() a test may look at files alone.
class TstValues : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    // These files must exist before PrepareStart and the main window are run below. The BoxName
    // values are the names FindBoxWindow is asked for.
    WriteText(home_->Settings() + "/box.dat",
              "[General]\nBoxCount=2\nCounter=2\n"
              "[Box_0]\nDockPos=0\nSettingFile=box1.dat\nVisible=1\nBoxType=0\nBoxName=box1\n"
              "[Box_1]\nDockPos=50\nSettingFile=box2.dat\nVisible=1\nBoxType=3\nBoxName=box2\n");
    // Width is missing and Height is above the field's limit on purpose: boxesShowTheirFiles
    // checks how both are brought into range.
    WriteText(home_->Settings() + "/box1.dat",
              "[ImageProc]\nResize=1\n[PRM_Resize]\nHeight=20000\nKeepRatio=True\n");
    // Gamma has no control in the box; unsavedValuesAreSavedWhenTheProgramEnds checks that saving
    // leaves it in the file.
    WriteText(home_->Settings() + "/box2.dat",
              "[ImageProc]\nBC=1\n[PRM_BC]\nBrightness=-12\nContrast=40\nGamma=7\n");
    // The captions are checked in Chinese; the preset sizes are data in
    // every language.
    ChooseLanguage(*home_, "zh_CN");
    state_ = std::make_unique<AppState>(PrepareStart());
    main_ = std::make_unique<TfmMain>(*state_->settings, *state_->confirmations);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    resize_ = main_->FindBoxWindow(QStringLiteral("box1"));
    bc_ = main_->FindBoxWindow(QStringLiteral("box2"));
    pop_ = main_->fmtrackbar;
  }
  void cleanup() {
    // The reverse of the order in init: the window was built from the settings in state_, and its
    // destruction still writes into the folder of home_.
    main_.reset();
    state_.reset();
    home_.reset();
  }

  void boxesShowTheirFiles() {
    // No "Width" key: 0, clamped to the field's least value.
    QCOMPARE(Spin("txtResizeWidth")->value(), 1);
    // The file says 20000, which is cut to the field's greatest value.
    QCOMPARE(Spin("txtResizeHeight")->value(), 9999);
    QVERIFY(Toggle("btnProportional")->isChecked());
    QVERIFY(!Toggle("btnAutoCrop")->isChecked());
    // A file that predates "OnlyShrink" enlarges as it always did.
    QVERIFY(!Toggle("btnOnlyShrink")->isChecked());
    QCOMPARE(Label(bc_, "lblBrightness")->text(), QStringLiteral("-12"));
    QCOMPARE(Label(bc_, "lblContrast")->text(), QStringLiteral("40"));
    // The buttons step; typed sizes are taken (beyond the letter, which
    // switches typing off), clamped into 1..9999 when the typing ends.
    auto* width = Spin("txtResizeWidth");
    width->stepUp();
    QCOMPARE(width->value(), 2);
    width->setFocus();
    // Ctrl+A selects the old number, so the typed digits replace it instead of being added to it.
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(width, QStringLiteral("1600"));
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(width->value(), 1600);
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    // All five digits can be typed; the value is cut to 9999 only at Return, and the shown text
    // has to follow it.
    QTest::keyClicks(width, QStringLiteral("12000"));
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(width->value(), 9999);
    QCOMPARE(width->text(), QStringLiteral("9999"));
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(width, QStringLiteral("0"));
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(width->value(), 1);
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(width, QStringLiteral("x"));
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(width->value(), 1);
  }

  void fieldsShowEveryDigit() {
    // 43 and 42 pixels wide with their spin buttons, the pop-up's 42: the
    // widest value of each range shows whole.
    const std::pair<QSpinBox*, QString> fields[] = {
        {Spin("txtResizeWidth"), "9999"}, {Spin("txtResizeHeight"), "9999"}, {pop_->sedit, "-100"}};
    // The pop-up is shown first so that its field has its real size when it is measured.
    pop_->show();
    for (const auto& [field, widest] : fields) {
      field->setValue(field->maximum());
      QLineEdit* edit = field->findChild<QLineEdit*>();
      // The width comes from the given text, not from the value just set: in the pop-up -100 is
      // wider than the maximum 100.
      const int need = QFontMetrics(edit->font()).horizontalAdvance(widest);
      QVERIFY2(need <= edit->width() - 4, qPrintable(QStringLiteral("%1: %2 needs %3 of %4")
                                                         .arg(field->objectName(), widest)
                                                         .arg(need)
                                                         .arg(edit->width() - 4)));
      // Keeps the digits from fitting merely because the font became tiny. QFontInfo tells the
      // size really used, which can differ from the one asked for.
      QVERIFY(QFontInfo(edit->font()).pixelSize() >= 7);
    }
    pop_->close();
  }

  void sliderEditsTheClickedLabel() {
    QLabel* brightness = Label(bc_, "lblBrightness");
    // Replaces the -12 from the file, so the slider has to take its start from the label's present
    // text.
    brightness->setText(QStringLiteral("0"));
    QTest::mouseClick(brightness, Qt::LeftButton);
    QVERIFY(pop_->isVisible());
    QCOMPARE(pop_->Target(), brightness);
    QCOMPARE(pop_->trackbar->value(), 0);  // the middle of -100..100
    QCOMPARE(pop_->trackbar->minimum(), -100);
    QCOMPARE(pop_->trackbar->maximum(), 100);
    // popupOpensAboveTheLabelInsideTheWorkArea computes positions from this width of 159, so both
    // change together.
    QCOMPARE(pop_->size(), QSize(159, 32));
    // A change of the slider reaches the label and the number field; the field's change below goes
    // the other way, to slider and label.
    pop_->trackbar->setValue(35);
    QCOMPARE(brightness->text(), QStringLiteral("35"));
    QCOMPARE(pop_->sedit->value(), 35);
    pop_->sedit->setValue(-20);
    QCOMPARE(pop_->trackbar->value(), -20);
    QCOMPARE(brightness->text(), QStringLiteral("-20"));
    // Another label becomes the target; the first keeps its value.
    QLabel* contrast = Label(bc_, "lblContrast");
    // Calls the handler that opens the pop-up, without a mouse click. The slider takes over 40,
    // the contrast from the file.
    main_->Showtrackbarclick(contrast);
    QCOMPARE(pop_->trackbar->value(), 40);
    pop_->trackbar->setValue(41);
    QCOMPARE(contrast->text(), QStringLiteral("41"));
    QCOMPARE(brightness->text(), QStringLiteral("-20"));
    // Nothing is written when the pop-up closes.
    pop_->close();
    // The label says 41 by now while the file still has 40; values are written when the main
    // window is destroyed.
    QCOMPARE(IniFile(SettingsFolder() + "box2.dat").ReadString("PRM_BC", "Contrast", ""),
             std::string("40"));
  }

  void popupOpensAboveTheLabelInsideTheWorkArea() {
    const int workWidth = main_->screen()->availableGeometry().width();
    QLabel* label = Label(bc_, "lblBrightness");
    main_->Showtrackbarclick(label);
    // 159 / 2 is 79 in whole numbers, so the pop-up starts 39 pixels left of the label. Its top is
    // 35 above the label's, which with a height of 32 leaves a gap of 3.
    const QPoint expected = label->mapToGlobal(QPoint(40 - 159 / 2, -35));
    // Where the main window lands depends on the desktop, so the exact position is compared only
    // if the pop-up fits there without being shifted.
    if (expected.x() >= 0 && expected.x() + 159 <= workWidth) QCOMPARE(pop_->pos(), expected);

    // A label near the right edge: the pop-up ends at the work area's edge.
    QLabel farRight;
    farRight.setText(QStringLiteral("0"));
    // The label has no parent, so move() takes screen coordinates. Unshifted, the pop-up would
    // start at workWidth - 24 - 39 and end 96 pixels beyond the work area.
    farRight.move(workWidth - 24, 300);
    farRight.show();
    QVERIFY(QTest::qWaitForWindowExposed(&farRight));
    main_->Showtrackbarclick(&farRight);
    QCOMPARE(pop_->x(), workWidth - 159);
    QCOMPARE(pop_->y(), farRight.mapToGlobal(QPoint(0, -35)).y());
    // Near the left edge: at 0.
    farRight.move(0, 300);
    // Gives the window system time to carry out the move before the label's position is read
    // again.
    QTest::qWait(20);
    main_->Showtrackbarclick(&farRight);
    // 39 pixels left of the label would be -39, which is raised to 0.
    QCOMPARE(pop_->x(), 0);
  }

  void popupClosesAfterThePointerLeftIt() {
    main_->Showtrackbarclick(Label(bc_, "lblBrightness"));
    // Timer1 is the regular look at the pointer and tmrHide the delay before closing. The test
    // passes made-up positions to Timer1Timer, so the real pointer need not be moved.
    QVERIFY(pop_->Timer1->isActive());
    QCOMPARE(pop_->Timer1->interval(), 200);
    QCOMPARE(pop_->tmrHide->interval(), 2000);
    const QRect g = pop_->geometry();
    pop_->Timer1Timer(g.center());
    QVERIFY(!pop_->tmrHide->isActive());
    // This point is one pixel beyond the last column and row of the QRect, where QRect::contains
    // would already say no.
    pop_->Timer1Timer(QPoint(g.x() + g.width(), g.y() + g.height()));  // edges count as inside
    QVERIFY(!pop_->tmrHide->isActive());
    pop_->Timer1Timer(QPoint(g.x() - 1, g.y()));
    QVERIFY(pop_->tmrHide->isActive());
    QTest::qWait(300);
    // About 1700 of the 2000 ms are left after the wait. A restart would raise that again, so a
    // value no greater than this shows that the countdown simply went on.
    const int left = pop_->tmrHide->remainingTime();
    pop_->Timer1Timer(QPoint(g.x(), g.y() + g.height() + 1));  // still outside: not restarted
    QVERIFY(pop_->tmrHide->remainingTime() <= left);
    pop_->Timer1Timer(g.center());  // back inside in time
    QVERIFY(!pop_->tmrHide->isActive());
    QVERIFY(pop_->isVisible());
    // Outside for good: closed when the hide timer ends, timers stopped.
    pop_->Timer1->stop();
    pop_->Timer1Timer(QPoint(g.x() - 50, g.y()));
    // The limit of 3000 ms leaves a second beyond the hide timer's 2000.
    QTRY_VERIFY_WITH_TIMEOUT(!pop_->isVisible(), 3000);
    QVERIFY(!pop_->Timer1->isActive());
    QVERIFY(!pop_->tmrHide->isActive());
  }

  void presetsSetTheSize_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("100x75") << "100x75" << 100 << 75;
    QTest::newRow("1280x1024") << "1280x1024" << 1280 << 1024;
    QTest::newRow("1600x1200") << "1600x1200" << 1600 << 1200;
  }
  void presetsSetTheSize() {
    QFETCH(QString, item);
    QFETCH(int, width);
    QFETCH(int, height);
    QStringList captions;
    for (QAction* a : main_->popSize->actions()) captions << a->text();
    // The order matters too: desktopResolutionIsTheWholeScreen takes the last item for the
    // desktop's size.
    QCOMPARE(captions, (QStringList{"100x75", "120x100", "320x240", "640x480", "800x600",
                                    "1024x768", "1280x1024", "1600x1200", "使用桌面分辨率"}));
    // Off after init, so it is switched on here; a preset that reset the toggles would show below.
    Toggle("btnAutoCrop")->setChecked(true);
    main_->lblSizePresetClick(FindBoxControl(resize_, QStringLiteral("lblSizePreset")));
    QVERIFY(main_->popSize->isVisible());
    main_->popSize->actions().at(captions.indexOf(item))->trigger();
    QCOMPARE(Spin("txtResizeWidth")->value(), width);
    QCOMPARE(Spin("txtResizeHeight")->value(), height);
    QVERIFY(Toggle("btnProportional")->isChecked());  // toggles untouched
    QVERIFY(Toggle("btnAutoCrop")->isChecked());
  }

  void desktopResolutionIsTheWholeScreen() {
    main_->lblSizePresetClick(FindBoxControl(resize_, QStringLiteral("lblSizePreset")));
    main_->popSize->actions().last()->trigger();
    // The full geometry, panels included, unlike the work area that limits the pop-up.
    const QSize screen = main_->screen()->geometry().size();
    QCOMPARE(Spin("txtResizeWidth")->value(), screen.width());
    QCOMPARE(Spin("txtResizeHeight")->value(), screen.height());
  }

  void unsavedValuesAreSavedWhenTheProgramEnds() {
    main_->Showtrackbarclick(Label(bc_, "lblContrast"));
    pop_->trackbar->setValue(-77);
    Spin("txtResizeWidth")->setValue(640);
    // Destroying the main window is the end of the program here and makes resize_, bc_ and pop_
    // invalid.
    main_.reset();
    IniFile bc(SettingsFolder() + "box2.dat");
    QCOMPARE(bc.ReadString("PRM_BC", "Contrast", ""), std::string("-77"));
    QCOMPARE(bc.ReadString("PRM_BC", "Brightness", ""), std::string("-12"));
    QCOMPARE(bc.ReadString("PRM_BC", "Gamma", ""), std::string("7"));  // keys it does not show stay
    IniFile resize(SettingsFolder() + "box1.dat");
    QCOMPARE(resize.ReadString("PRM_Resize", "Width", ""), std::string("640"));
    // The 20000 from the file was cut when it was shown, and the cut value is what gets saved.
    QCOMPARE(resize.ReadString("PRM_Resize", "Height", ""), std::string("9999"));
    QCOMPARE(resize.ReadString("PRM_Resize", "KeepRatio", ""), std::string("True"));
    QVERIFY(!resize.ValueExists("PRM_Resize", "OnlyShrink"));  // off, and not there before
  }

  void onlyShrinkGoesBetweenTheBoxAndItsFile() {
    Toggle("btnOnlyShrink")->setChecked(true);
    StoreResizeValues(*resize_);
    IniFile file(SettingsFolder() + "box1.dat");
    QCOMPARE(file.ReadString("PRM_Resize", "OnlyShrink", ""), std::string("True"));
    // Changes only the button, not the file, so the button can come back on below only by being
    // read from the file.
    Toggle("btnOnlyShrink")->setChecked(false);
    ShowResizeValues(*resize_);
    QVERIFY(Toggle("btnOnlyShrink")->isChecked());
    QCOMPARE(Toggle("btnOnlyShrink")->toolTip(), QStringLiteral("不放大较小的图片"));
    // A new Resize box, whose file holds no Resize values yet, starts with it on.
    WriteText(QString::fromStdString(SettingsFolder() + "box1.dat"), "[General]\nDescription=\n");
    // A missing OnlyShrink key thus has two meanings: off where the file has other Resize values,
    // as after init, and on where it has none.
    ShowResizeValues(*resize_);
    QVERIFY(Toggle("btnOnlyShrink")->isChecked());
  }

 private:
  // Looks in the Resize box only, as Toggle does, while Label is told which box to search. The
  // cast gives null for a control of another class.
  QSpinBox* Spin(const char* prefix) {
    return qobject_cast<QSpinBox*>(FindBoxControl(resize_, QString::fromUtf8(prefix)));
  }
  QAbstractButton* Toggle(const char* prefix) {
    return qobject_cast<QAbstractButton*>(FindBoxControl(resize_, QString::fromUtf8(prefix)));
  }
  QLabel* Label(TPicBoxWindow* box, const char* prefix) {
    return qobject_cast<QLabel*>(FindBoxControl(box, QString::fromUtf8(prefix)));
  }

  // Members are destroyed from the last to the first, so the window goes before the state and the
  // state before the folder even without cleanup.
  std::unique_ptr<TempHome> home_;
  std::unique_ptr<AppState> state_;
  std::unique_ptr<TfmMain> main_;
  // Plain pointers looked up anew by each init; nothing here deletes them.
  TPicBoxWindow* resize_ = nullptr;
  TPicBoxWindow* bc_ = nullptr;
  Tfmtrackbar* pop_ = nullptr;
};

QTEST_MAIN(TstValues)
#include "tst_values.moc"
