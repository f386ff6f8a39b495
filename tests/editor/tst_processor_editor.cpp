// SPDX-License-Identifier: GPL-3.0-or-later
// The processor editor as logic over a processor: load a processor, look at
// the controls, change them, press OK or Cancel and compare what was saved.
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <tuple>

#include "editor/config_format.h"
#include "editor/editor_support.h"
#include "editor/processor_editor.h"
#include "editor/rename_pattern.h"
#include "effects/param_decl.h"
#include "engine/processor.h"

using namespace pictavo;
using pictavo::test::Child;
using pictavo::test::ModalWatcher;

namespace {

// Stands in for the browser: takes the local pages the program opens.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // setUrlHandler() is process-wide and calls the receiver by method name, so Open has to be a
  // slot with that exact spelling. While this object lives, file: URLs passed to QDesktopServices
  // arrive here and no browser starts.
  UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  // Without this the handler would stay registered after the test that created the catcher, and
  // later file: URLs would still be routed away from the desktop.
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  // Collected in the order they were opened. A test that opens several pages clears the list
  // between clicks.
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened << url; }
};

// An editor shown on `processor` (copied into the editor's own).
std::unique_ptr<TfmProcessor> OpenEditor(const TProcessor& processor, int mode = kEditCustomBox) {
  // The editor owns its own processor, and the assignment below copies into it. The caller's
  // object therefore stays as it was and can be opened again or compared with the result.
  auto editor = std::make_unique<TfmProcessor>();
  *editor->Processor = processor;
  // The mode and the processor are both in place before show(). The tests read the controls as
  // soon as this function returns, so the values must have reached them by then.
  editor->Tag = mode;
  // show() and not exec(): the call returns at once, so a test can drive the controls, call the
  // click handlers itself and read result() afterwards.
  editor->show();
  return editor;
}

// A file that can't be opened gives an empty array, so a later contains() check fails in the test
// instead of needing separate error handling.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The default "<absent>" keeps a missing key apart from one stored with an empty value. Both cases
// occur: OnlyShrink can be missing, while an unknown WaterMark position is saved as "".
std::string Key(const TProcessor& p, const char* proc, const char* key) {
  return p.ImageProcs.GetStr(proc, key, "<absent>");
}

}  // namespace

// Qt Test runs the private slots in turn, and a slot whose name ends in _data fills the table for
// the slot it is named after. Each test builds its own processor and dialog, so none relies on
// what an earlier one left behind.
class TestProcessorEditor : public QObject {
  Q_OBJECT

 private slots:
  void newProcessorWritesKeysInTableOrder();
  void reversedOrdersListAndMove();
  void uncheckedCropGreysPageAndStillWritesValues();
  void descriptionCheckDependsOnMode_data();
  void descriptionCheckDependsOnMode();
  void cancelWritesNothing();
  void angleOutsideTheChoices();
  void positionNames();
  void memoCommaText_data();
  void memoCommaText();
  void outOfRangeValuesClampOrSelectNothing();
  void resetPutsGammaBackFromEitherPage();
  void pairedSlidersAndTenths();
  void resizePresetFillsSizes();
  void generalPageRoundTrip();
  void onlyShrinkIsOnForNewProceduresOnly();
  void privacySwitchesRoundTrip();
  void renameShowsTheFirstSamplesName();
  void outputFolderChecks_data();
  void outputFolderChecks();
  void renamePatterns_data();
  void renamePatterns();
  void keyFilters_data();
  void keyFilters();
  void helpButtonOpensItsTopic();
  void folderNotes();
  void modeTable();
  void tiffQualityInTens();
  void formatDialogRowsRoundTrip();
  void configureOpensTheFormatsPage_data();
  void configureOpensTheFormatsPage();
  void formatDialogCancelWritesNothing();
  void targetSizeBesideTheQuality();
};

// Checks two things about a saved new processor: the keys of each procedure follow the order
// declared for its effect, and the written file holds the expected default values.
void TestProcessorEditor::newProcessorWritesKeysInTableOrder() {
  auto editor = OpenEditor(TProcessor());
  // In the custom box mode OK refuses an empty description, so the test has to supply one before
  // it can save.
  Child<QLineEdit>(editor.get(), "txtDescription")->setText(QStringLiteral("d"));
  editor->btnOKClick();
  QCOMPARE(editor->result(), int(QDialog::Accepted));
  // Written and declared names are compared as lists, so a missing, extra or swapped key fails
  // alike. The procedure's stored name selects the declarations.
  for (const TImageProc& proc : editor->Processor->ImageProcs.Items) {
    QStringList written, declared;
    for (const TEffParam& p : proc.Params.Items) written << QString::fromStdString(p.Name);
    // The declared key is converted from a pointer and a length, so the conversion doesn't depend
    // on a terminating zero.
    for (const ParamDecl& d : ParamsOfEffect(proc.Name))
      declared << QString::fromUtf8(d.key.data(), d.key.size());
    QCOMPARE(written, declared);
  }
  // The values a new processor's pages hold, as the file keeps them.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("p.dat"));
  editor->Processor->SaveToFile(file.toStdString());
  const QByteArray text = ReadFile(file);
  // Each expected block is one string with its line breaks, so it also proves that the keys follow
  // one another directly and in this order.
  QVERIFY(text.contains("[PRM_Rotate]\nHFlip=False\nVFlip=False\nRotate=False\nAngle=0\n"));
  QVERIFY(
      text.contains("[PRM_Resize]\nWidth=1024\nHeight=768\nFilter=5\nKeepRatio=True\n"
                    "AutoCrop=False\nFastDownscale=False\nOnlyShrink=True\n"));
  // Gamma is kept in tenths: the stored 10 is the 1.0 that the spin box shows.
  QVERIFY(text.contains("[PRM_Color]\nRed=0\nGreen=0\nBlue=0\nGamma=10\n"));
  QVERIFY(
      text.contains("[PRM_Canvas]\nRelative=True\nWidth=0\nHeight=0\nUnit=Pixel\n"
                    "Color=16777215\n"));
  // This block starts at FontName, without its section header, so whatever stands before that key
  // is not covered here.
  QVERIFY(
      text.contains("FontName=Tahoma\nFontColor=0\nFontSize=16\nOpacity=100\nShadow=True\n"
                    "AntiAlias=True\nPosition=Center\nTop=0\nLeft=0\nWidth=300\nHeight=30\n"));
  QVERIFY(
      text.contains("[PRM_Shadow]\nRadius=2\nXOffset=2\nYOffset=2\nBckCol=16777215\n"
                    "ShadowCol=0\n"));
  QVERIFY(text.contains("Description=d\n"));
}

// Follows the procedure order through the editor: Order decides the row on loading, the priority
// button moves a row, and OK turns the rows back into Order values.
void TestProcessorEditor::reversedOrdersListAndMove() {
  TProcessor p;
  // Mirrors the order: with ten procedures, index 0 gets 9 and index 9 gets 0. The list must then
  // show them by Order and not by their place in Items.
  for (int i = 0; i < TImageProcs::kCount; ++i)
    p.ImageProcs.Items[static_cast<std::size_t>(i)].Order = TImageProcs::kCount - 1 - i;
  p.Description = "reversed";
  auto editor = OpenEditor(p);
  QListWidget* list = editor->lstProcs;
  QCOMPARE(list->count(), TImageProcs::kCount);
  QCOMPARE(list->item(0)->text(), QStringLiteral("Filter&Effects"));
  QCOMPARE(list->item(9)->text(), QStringLiteral("Rotate&Flip"));
  // "Shadow" (second) moves to the top and stays selected, its page shown.
  list->setCurrentRow(1);
  // The handler works on the current row, which is 1 here, and takes the selection along to row 0.
  editor->btnPriorityUpClick();
  QCOMPARE(list->item(0)->text(), QStringLiteral("Shadow"));
  QCOMPARE(list->currentRow(), 0);
  // The page follows the moved procedure. If the selection stayed on row 1, the page of the
  // procedure pushed down would be shown instead.
  QCOMPARE(editor->PageProcessor->currentWidget(), editor->FindProcPage(QStringLiteral("Shadow")));
  // Enabled states are brought up to date by this timer handler. Calling it directly spares the
  // test from waiting for the timer to fire.
  editor->tmrControlStatusTimer();
  QVERIFY(!editor->btnPriorityUp->isEnabled());
  QVERIFY(editor->btnPriorityDown->isEnabled());
  // At the top nothing moves.
  editor->btnPriorityUpClick();
  QCOMPARE(list->item(0)->text(), QStringLiteral("Shadow"));
  editor->btnOKClick();
  const TImageProcs& procs = editor->Processor->ImageProcs;
  // The rows show captions such as "Rotate&Flip" while the procedures are stored under names such
  // as "Rotate", hence FindByCaption() here and Find() below.
  for (int i = 0; i < list->count(); ++i)
    QCOMPARE(procs.FindByCaption(list->item(i)->text().toStdString())->Order, i);
  // Shadow came from row 1 and takes 0, Filter is pushed from 0 to 1, and Rotate at the end keeps
  // 9, so the move touched just the two neighbours.
  QCOMPARE(procs.Find("Shadow")->Order, 0);
  QCOMPARE(procs.Find("Filter")->Order, 1);
  QCOMPARE(procs.Find("Rotate")->Order, 9);
}

// Switching a procedure off greys its page but must not lose its settings: the values are still
// saved next to Enabled being false.
void TestProcessorEditor::uncheckedCropGreysPageAndStillWritesValues() {
  TProcessor p;
  p.Description = "crop";
  p.ImageProcs.Find("Crop")->Enabled = true;
  p.ImageProcs.SetStr("Crop", "X1", "5");
  p.ImageProcs.SetStr("Crop", "Relative", "True");
  auto editor = OpenEditor(p);
  QSpinBox* x1 = Child<QSpinBox>(editor.get(), "seCropX1");
  editor->tmrControlStatusTimer();
  QVERIFY(x1->isEnabled());
  // The page is on, yet the width box is greyed because Relative is stored as True. X1 stays
  // editable in the same state.
  QVERIFY(!Child<QSpinBox>(editor.get(), "seCropWidth")->isEnabled());
  QCOMPARE(x1->value(), 5);
  const auto items = editor->lstProcs->findItems(QStringLiteral("Crop"), Qt::MatchExactly);
  QCOMPARE(items.size(), 1);
  QCOMPARE(items[0]->checkState(), Qt::Checked);
  // The list's check mark is what switches the procedure. The page's controls and the cbUseCrop
  // box are expected to follow it once the timer handler has run.
  items[0]->setCheckState(Qt::Unchecked);
  editor->tmrControlStatusTimer();
  QVERIFY(!x1->isEnabled());
  QVERIFY(!Child<QRadioButton>(editor.get(), "rbCropRelative")->isEnabled());
  QVERIFY(!Child<QCheckBox>(editor.get(), "cbUseCrop")->isChecked());
  // A disabled widget refuses user input but not setValue(), so the value can change on a greyed
  // page. Saving must then take 7 and not the loaded 5.
  x1->setValue(7);
  editor->btnOKClick();
  QVERIFY(!editor->Processor->ImageProcs.Find("Crop")->Enabled);
  QCOMPARE(Key(*editor->Processor, "Crop", "X1"), std::string("7"));
  QCOMPARE(Key(*editor->Processor, "Crop", "Relative"), std::string("True"));
}

// The expected outcome depends on the mode and, for a single run, on whether the run is also to
// create a box. That last case needs a description just as editing a custom box does.
void TestProcessorEditor::descriptionCheckDependsOnMode_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("createBox");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("custom box refuses") << int(kEditCustomBox) << false << false;
  QTest::newRow("fixed box accepts") << int(kEditFixedBox) << false << true;
  QTest::newRow("one run accepts") << int(kOneRun) << false << true;
  QTest::newRow("one run creating a box refuses") << int(kOneRun) << true << false;
}

void TestProcessorEditor::descriptionCheckDependsOnMode() {
  QFETCH(int, mode);
  QFETCH(bool, createBox);
  QFETCH(bool, accepted);
  auto editor = OpenEditor(TProcessor(), mode);
  editor->cbCreateBox->setChecked(createBox);
  // Starting on the other tab makes the jump visible: a refusal has to bring TabSheet1 to the
  // front, which would prove nothing if it were already there.
  editor->PageControl1->setCurrentWidget(editor->tabProcessor);
  // The watcher has to exist before OK is pressed, because a modal message box holds the test
  // inside btnOKClick() until something answers it.
  ModalWatcher watcher;
  editor->btnOKClick();
  // A refused OK leaves the dialog open. Its result() is then still the initial 0, which equals
  // Rejected, so one comparison serves both outcomes.
  QCOMPARE(editor->result() == QDialog::Accepted, accepted);
  QCOMPARE(watcher.Seen(), !accepted);
  if (!accepted) {
    QCOMPARE(watcher.Text(),
             QStringLiteral("Description should not be empty\r\nPlease specify a description"));
    QCOMPARE(watcher.Icon(), QMessageBox::Information);
    QCOMPARE(editor->PageControl1->currentWidget(), editor->TabSheet1);
  }
}

// Changes one control on the general page and one on a procedure page, then cancels. The whole
// processor is compared, so a change leaking through from either page would show.
void TestProcessorEditor::cancelWritesNothing() {
  TProcessor p;
  p.Description = "kept";
  auto editor = OpenEditor(p);
  editor->txtDescription->setText(QStringLiteral("changed"));
  Child<QCheckBox>(editor.get(), "cbHFlip")->setChecked(true);
  editor->Button2Click();
  QCOMPARE(editor->result(), int(QDialog::Rejected));
  QVERIFY(*editor->Processor == p);
}

// An angle that no button stands for must survive a save, while a button that is checked decides
// what gets written.
void TestProcessorEditor::angleOutsideTheChoices() {
  TProcessor p;
  p.Description = "a";
  p.ImageProcs.SetStr("Rotate", "Angle", "45");
  auto editor = OpenEditor(p);
  // 45 matches none of the four choices, so even the "no rotation" button stays clear. Were that
  // one checked by default, saving would replace the angle with 0.
  for (const char* name : {"rbRotate0", "rbRotate90", "rbRotate270", "rbRotate180"})
    QVERIFY2(!Child<QRadioButton>(editor.get(), name)->isChecked(), name);
  editor->btnOKClick();
  // Only Angle was set in the processor. OK writes Rotate as True because the "no rotation" button
  // isn't checked, and with no button to read it keeps 45.
  QCOMPARE(Key(*editor->Processor, "Rotate", "Rotate"), std::string("True"));
  QCOMPARE(Key(*editor->Processor, "Rotate", "Angle"), std::string("45"));

  // A known angle checks its button; "no rotation" writes Rotate False.
  p.ImageProcs.SetStr("Rotate", "Angle", "270");
  // p still holds just what this test put into it, since the first editor saved into its own copy.
  auto second = OpenEditor(p);
  QVERIFY(Child<QRadioButton>(second.get(), "rbRotate270")->isChecked());
  // The buttons exclude one another, so checking this one clears rbRotate270 and both keys change:
  // Rotate becomes False and Angle goes from 270 to 0.
  Child<QRadioButton>(second.get(), "rbRotate0")->setChecked(true);
  second->btnOKClick();
  QCOMPARE(Key(*second->Processor, "Rotate", "Rotate"), std::string("False"));
  QCOMPARE(Key(*second->Processor, "Rotate", "Angle"), std::string("0"));
}

// Positions are stored by name and chosen by index. The stored "Top Right" and the caption "Top
// right" differ in case, so loading can't rest on an exact match with the caption.
void TestProcessorEditor::positionNames() {
  TProcessor p;
  p.Description = "pos";
  p.ImageProcs.SetStr("Text", "Position", "Top Right");
  auto editor = OpenEditor(p);
  QComboBox* pos = Child<QComboBox>(editor.get(), "cbbTextPos");
  QCOMPARE(pos->currentIndex(), 3);  // "Top right" among the captions
  QCOMPARE(Child<QComboBox>(editor.get(), "cbbImgPos")->currentIndex(), 0);  // default Center
  pos->setCurrentIndex(7);
  editor->btnOKClick();
  // Index 7 is saved as "Bottom Center", the spelling used in the file. The watermark's own
  // position is left alone although both pages have the same kind of list.
  QCOMPARE(Key(*editor->Processor, "Text", "Position"), std::string("Bottom Center"));
  QCOMPARE(Key(*editor->Processor, "WaterMark", "Position"), std::string("Center"));
}

// The memo's lines are stored as one comma-separated value. A line with a space, a comma or a
// quote is wrapped in quotes, and a quote inside it is doubled.
void TestProcessorEditor::memoCommaText_data() {
  QTest::addColumn<QString>("memo");
  QTest::addColumn<QString>("stored");
  // Two lines become two items: the first is quoted for its space, the second for its comma, so
  // that comma isn't read as a separator.
  QTest::newRow("quoted lines") << QStringLiteral("two words\na,b\n")
                                << QStringLiteral("\"two words\",\"a,b\"");
  QTest::newRow("plain line") << QStringLiteral("letters\n") << QStringLiteral("letters");
  // One empty line is stored as a pair of quotes while an empty memo is stored as nothing at all.
  // Without this difference the two would read back alike.
  QTest::newRow("one empty line") << QStringLiteral("\n") << QStringLiteral("\"\"");
  QTest::newRow("empty memo") << QString() << QString();
  // Each quote around hi is doubled and the item gets an outer pair, so the stored value ends in
  // three quotes in a row.
  QTest::newRow("quote inside") << QStringLiteral("say \"hi\"\n")
                                << QStringLiteral("\"say \"\"hi\"\"\"");
}

void TestProcessorEditor::memoCommaText() {
  QFETCH(QString, memo);
  QFETCH(QString, stored);
  TProcessor p;
  p.Description = "memo";
  auto editor = OpenEditor(p);
  Child<QPlainTextEdit>(editor.get(), "txtText")->setPlainText(memo);
  editor->btnOKClick();
  // For the empty memo this also shows that the key was written, because a missing key would come
  // back as "<absent>" and not as an empty string.
  QCOMPARE(QString::fromStdString(Key(*editor->Processor, "Text", "Text")), stored);
  // Read back, each line followed by a line break.
  auto again = OpenEditor(*editor->Processor);
  QCOMPARE(Child<QPlainTextEdit>(again.get(), "txtText")->toPlainText(), memo);
}

// Loads values the controls can't show and checks both halves: what each control falls back to,
// and what OK then writes. The fallback differs with the kind of control.
void TestProcessorEditor::outOfRangeValuesClampOrSelectNothing() {
  TProcessor p;
  p.Description = "range";
  p.ImageProcs.SetStr("BC", "Brightness", "500");
  p.ImageProcs.SetStr("Resize", "Filter", "20");
  p.ImageProcs.SetStr("WaterMark", "Position", "Middle");
  p.ImageProcs.SetStr("Filter", "MosaicSize", "-3");
  p.ImageProcs.SetStr("Color", "Gamma", "0");
  p.ImageProcs.SetStr("Canvas", "Unit", "Inch");
  p.ImageProcs.SetStr("Text", "Alignment", "3");
  auto editor = OpenEditor(p);
  // 500 stops at the slider's upper end, and the spin box paired with it shows the same 100.
  QCOMPARE(Child<QSlider>(editor.get(), "tbBrightness")->value(), 100);
  QCOMPARE(Child<QSpinBox>(editor.get(), "JvSpinEdit1")->value(), 100);
  // A list without a matching entry selects nothing, which is index -1. The filter is stored by
  // index, so this later comes out as "-1".
  QCOMPARE(Child<QComboBox>(editor.get(), "txtResizeFilter")->currentIndex(), -1);
  QCOMPARE(Child<QComboBox>(editor.get(), "cbbImgPos")->currentIndex(), -1);
  // -3 is raised to the box's minimum of 0. The gamma slider below starts at 1, which stands for
  // 0.1, so a stored 0 becomes 1.
  QCOMPARE(Child<QSpinBox>(editor.get(), "seMosaicSize")->value(), 0);
  QCOMPARE(Child<QSlider>(editor.get(), "tbGamma")->value(), 1);
  // A unit has to be one or the other here, so an unknown name such as "Inch" ends up as percent
  // and is saved that way.
  QVERIFY(Child<QRadioButton>(editor.get(), "rbCanvasPercent")->isChecked());
  for (const char* name : {"btnTextAlignLeft", "btnTextAlignRight", "btnTextAlignCenter"})
    QVERIFY2(!Child<QAbstractButton>(editor.get(), name)->isChecked(), name);
  // OK writes what the controls hold, so a clamped value replaces the loaded one even if nobody
  // touched that page.
  editor->btnOKClick();
  const TProcessor& out = *editor->Processor;
  QCOMPARE(Key(out, "BC", "Brightness"), std::string("100"));
  QCOMPARE(Key(out, "Resize", "Filter"), std::string("-1"));
  // The position is stored by name, and an empty selection has none, so the key is written with an
  // empty value.
  QCOMPARE(Key(out, "WaterMark", "Position"), std::string(""));
  QCOMPARE(Key(out, "Filter", "MosaicSize"), std::string("0"));
  QCOMPARE(Key(out, "Color", "Gamma"), std::string("1"));
  QCOMPARE(Key(out, "Canvas", "Unit"), std::string("Percent"));
  // Alignment is the exception in this test: with no button checked there is nothing to read, and
  // the loaded 3 is kept.
  QCOMPARE(Key(out, "Text", "Alignment"), std::string("3"));
}

// Gamma can be reset from the brightness page and from the colour page. The loop opens a new
// editor for each button so that both start from the same values.
void TestProcessorEditor::resetPutsGammaBackFromEitherPage() {
  TProcessor p;
  p.ImageProcs.Find("BC")->Enabled = true;  // a disabled page's buttons are greyed
  p.ImageProcs.Find("Color")->Enabled = true;
  for (const char* button : {"Button9", "Button3"}) {
    auto editor = OpenEditor(p);
    QSlider* gamma = Child<QSlider>(editor.get(), "tbGamma");
    // The slider counts tenths, so 35 must appear as 3.5 in the spin box. After the reset it is
    // 10, shown as 1.0.
    gamma->setValue(35);
    QCOMPARE(Child<QDoubleSpinBox>(editor.get(), "seGamma")->value(), 3.5);
    Child<QSlider>(editor.get(), "tbBrightness")->setValue(40);
    Child<QSlider>(editor.get(), "tbRed")->setValue(-20);
    // click() does nothing on a disabled button, which is why both procedures were enabled before
    // the editor was opened.
    Child<QPushButton>(editor.get(), button)->click();
    QCOMPARE(gamma->value(), 10);
    QCOMPARE(Child<QDoubleSpinBox>(editor.get(), "seGamma")->value(), 1.0);
    // Each button clears only the sliders of its own page.
    const bool brightnessPage = QByteArray(button) == "Button9";
    // Button9 clears brightness and leaves red at -20. Button3 does the reverse, clearing red and
    // leaving brightness at 40.
    QCOMPARE(Child<QSlider>(editor.get(), "tbBrightness")->value(), brightnessPage ? 0 : 40);
    QCOMPARE(Child<QSpinBox>(editor.get(), "JvSpinEdit1")->value(), brightnessPage ? 0 : 40);
    QCOMPARE(Child<QSlider>(editor.get(), "tbRed")->value(), brightnessPage ? -20 : 0);
  }
}

// A slider and its spin box hold one value between them, and setting either has to move the other.
// Blur adds a scale of ten between the two.
void TestProcessorEditor::pairedSlidersAndTenths() {
  auto editor = OpenEditor(TProcessor());
  QSpinBox* mosaic = Child<QSpinBox>(editor.get(), "seMosaicSize");
  const int mosaicBefore = mosaic->value();
  Child<QSlider>(editor.get(), "tbSharpen")->setValue(40);
  QCOMPARE(Child<QSpinBox>(editor.get(), "JvSpinEdit9")->value(), 40);
  // The mosaic size is read before the sharpen slider moves, so this catches a slider that is
  // wired to the wrong spin box.
  QCOMPARE(mosaic->value(), mosaicBefore);
  Child<QSpinBox>(editor.get(), "JvSpinEdit3")->setValue(-25);
  QCOMPARE(Child<QSlider>(editor.get(), "tbHue")->value(), -25);
  // 2.5 times ten puts the slider at 25. In the other direction a slider at 7 gives 0.7.
  Child<QDoubleSpinBox>(editor.get(), "seBlur")->setValue(2.5);
  QCOMPARE(Child<QSlider>(editor.get(), "tbBlur")->value(), 25);
  Child<QSlider>(editor.get(), "tbBlur")->setValue(7);
  QCOMPARE(Child<QDoubleSpinBox>(editor.get(), "seBlur")->value(), 0.7);
}

void TestProcessorEditor::resizePresetFillsSizes() {
  auto editor = OpenEditor(TProcessor());
  QComboBox* presets = Child<QComboBox>(editor.get(), "cbbResizeResPreset");
  const int index = presets->findText(QStringLiteral("1280x1024"));
  // findText() returns -1 for a missing text. Index 0 is ruled out too, since that is the entry
  // the list goes back to after a choice.
  QVERIFY(index > 0);
  presets->setCurrentIndex(index);
  // Setting the index from code doesn't emit activated(), which Qt sends only for a user's choice,
  // so the handler is called by hand.
  editor->cbbResizeResPresetSelect(index);
  QCOMPARE(Child<QSpinBox>(editor.get(), "seResizeW")->value(), 1280);
  QCOMPARE(Child<QSpinBox>(editor.get(), "seResizeH")->value(), 1024);
  // The list is used to fill in the two sizes and doesn't keep the choice: it returns to its first
  // entry.
  QCOMPARE(presets->currentIndex(), 0);
}

// Carries the general page's settings from the processor to the controls and back, first with a
// folder beside the source and then with a fixed one.
void TestProcessorEditor::generalPageRoundTrip() {
  TProcessor p;
  p.Description = "general";
  // The "<SrcFolder>" marker selects the sub-folder choice. The edit shows just the rest,
  // "Resized", and saving puts the marker back in front.
  p.OutFolder = "<SrcFolder>Resized";
  // SaveFormat is the index in the format list, so the order of that list is part of the stored
  // data and new formats can only be added at its end.
  p.SaveFormat = 5;
  p.Rename = true;
  p.RenFilename = "/F_small";
  p.AskOverwrite = false;
  p.KeepDateTime = false;
  auto editor = OpenEditor(p);
  QVERIFY(editor->rbFolderOrigin->isChecked());
  QCOMPARE(editor->txtOutSubFolder->text(), QStringLiteral("Resized"));
  QCOMPARE(editor->cbbOutFormat->currentIndex(), 5);
  // The seven formats, then WebP, AVIF and JPEG XL.
  QCOMPARE(editor->cbbOutFormat->count(), 10);
  QCOMPARE(editor->cbbOutFormat->itemText(9), QStringLiteral("JPEG XL (*.jxl)"));
  QVERIFY(editor->rboutcopy->isChecked());
  editor->tmrControlStatusTimer();
  // Just the edit that belongs to the checked folder choice is open for input.
  QVERIFY(editor->txtOutSubFolder->isEnabled());
  QVERIFY(!editor->txtOutputFolder->isEnabled());
  QVERIFY(editor->txtRename->isEnabled());
  editor->rbOutRename->setChecked(true);
  editor->btnOKClick();
  QCOMPARE(editor->result(), int(QDialog::Accepted));
  // This is a copy of what the editor saved. It is compared with the literal values below, which
  // repeat those set at the start except for the output action.
  TProcessor expected = *editor->Processor;
  QCOMPARE(expected.OutFolder, std::string("<SrcFolder>Resized"));
  // The action was changed by hand from copy to rename, so it shows that a radio button's new
  // state is stored and not merely the loaded value.
  QCOMPARE(int(expected.OutputAction), 1);
  QCOMPARE(expected.SaveFormat, 5);
  QCOMPARE(expected.RenFilename, std::string("/F_small"));
  QVERIFY(expected.Rename);
  QVERIFY(!expected.AskOverwrite);
  QVERIFY(!expected.KeepDateTime);

  // A specific folder keeps the sub-folder edit's text and goes back as typed.
  QTemporaryDir dir;
  p.OutFolder = dir.path().toStdString();
  auto second = OpenEditor(p);
  // A path without the marker selects the specific folder. The temporary directory really exists,
  // which OK requires of such a folder.
  QVERIFY(second->rbFolderSpecific->isChecked());
  QCOMPARE(second->txtOutputFolder->text(), dir.path());
  second->btnOKClick();
  QCOMPARE(second->Processor->OutFolder, dir.path().toStdString());
}

// A missing OnlyShrink key reads as off for a stored procedure, but a new one starts with it on.
// Opening and saving an older processor must not change how it resizes.
void TestProcessorEditor::onlyShrinkIsOnForNewProceduresOnly() {
  // A stored Resize procedure without the key: enlarging as it always did.
  TProcessor stored;
  stored.Description = "resize";
  stored.SetResize(800, 600, true, false);
  auto editor = OpenEditor(stored);
  auto* onlyShrink = Child<QCheckBox>(editor.get(), "cbOnlyShrink");
  QVERIFY(!onlyShrink->isChecked());
  editor->btnOKClick();
  // With the box clear and no key loaded, nothing is written, so the stored procedure stays
  // without the key.
  QCOMPARE(Key(*editor->Processor, "Resize", "OnlyShrink"), std::string("<absent>"));
  // Checked, it is stored; cleared again, it stays stored as False.
  auto second = OpenEditor(stored);
  Child<QCheckBox>(second.get(), "cbOnlyShrink")->setChecked(true);
  second->btnOKClick();
  QCOMPARE(Key(*second->Processor, "Resize", "OnlyShrink"), std::string("True"));
  auto third = OpenEditor(*second->Processor);
  QVERIFY(Child<QCheckBox>(third.get(), "cbOnlyShrink")->isChecked());
  Child<QCheckBox>(third.get(), "cbOnlyShrink")->setChecked(false);
  third->btnOKClick();
  // Now the key was present on loading, so clearing the box has to overwrite True. Leaving the key
  // alone would bring the old setting back.
  QCOMPARE(Key(*third->Processor, "Resize", "OnlyShrink"), std::string("False"));
  // A new procedure starts with it on.
  auto fresh = OpenEditor(TProcessor());
  QVERIFY(Child<QCheckBox>(fresh.get(), "cbOnlyShrink")->isChecked());
}

void TestProcessorEditor::privacySwitchesRoundTrip() {
  TProcessor p;
  p.Description = "privacy";
  auto editor = OpenEditor(p);
  QVERIFY(!editor->cbStripGPS->isChecked());
  QVERIFY(!editor->cbStripMetadata->isChecked());
  editor->cbStripGPS->setChecked(true);
  editor->btnOKClick();
  QVERIFY(editor->Processor->StripGPS);
  QVERIFY(!editor->Processor->StripMetadata);
  auto second = OpenEditor(*editor->Processor);
  QVERIFY(second->cbStripGPS->isChecked());
  // Stripping all metadata greys the GPS box at once. The timer handler isn't called here, so the
  // change must follow directly from the check box.
  second->cbStripMetadata->setChecked(true);
  // Everything goes, the GPS position too: its own box has nothing to add.
  QVERIFY(!second->cbStripGPS->isEnabled());
  second->btnOKClick();
  QVERIFY(second->Processor->StripMetadata);
}

// The label shows the name the first sample would get. It has to follow the pattern and the output
// format as they change, without a call to the timer handler.
void TestProcessorEditor::renameShowsTheFirstSamplesName() {
  QTemporaryDir dir;
  const QString sample = dir.filePath(QStringLiteral("holiday.jpg"));
  // The picture is copied under a name of its own, so that "holiday" in the result can only come
  // from the file name and the rest from the picture's metadata.
  QVERIFY(QFile::copy(QStringLiteral(PICTAVO_SOURCE_DIR "/tests/data/imaging/jpeg/camera_gps.jpg"),
                      sample));
  TProcessor p;
  p.Description = "names";
  p.SaveFormat = 5;
  auto editor = OpenEditor(p);
  QVERIFY(editor->lblRenameSample->text().isEmpty());  // no sample yet
  editor->SetPreviewFiles({sample});
  // No renaming is switched on yet, but the format already counts: with PNG chosen the extension
  // changes from .jpg to .png.
  QCOMPARE(editor->lblRenameSample->text(), QStringLiteral("First sample: holiday.png"));
  editor->cbRename->setChecked(true);
  // The date parts give 2019-07-14, /M gives "Camera X_100", /c3 gives the first number in three
  // digits, 001, and /F gives holiday. The underscores between them come from the pattern.
  editor->txtRename->setText(QStringLiteral("/Ty-/Tm-/Td_/M_/c3_/F"));
  QCOMPARE(editor->lblRenameSample->text(),
           QStringLiteral("First sample: 2019-07-14_Camera X_100_001_holiday.png"));
  // Index 0 keeps the original format, so the sample's own extension, .jpg, returns.
  editor->cbbOutFormat->setCurrentIndex(0);
  QCOMPARE(editor->lblRenameSample->text(),
           QStringLiteral("First sample: 2019-07-14_Camera X_100_001_holiday.jpg"));
}

// An empty message stands for a folder that OK accepts. The others name the exact text the message
// box must show.
void TestProcessorEditor::outputFolderChecks_data() {
  QTest::addColumn<bool>("specific");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("message");
  QTest::newRow("empty specific folder")
      << true << QString()
      << QStringLiteral("Folder '' that you specify in Specific Folder doesn't exist");
  QTest::newRow("missing specific folder")
      << true << QStringLiteral("/no/such/folder")
      << QStringLiteral(
             "Folder '/no/such/folder' that you specify in Specific Folder doesn't "
             "exist");
  // After C++ escaping the text is a, two backslashes, b. Between the two lies a level without a
  // name, which is refused, while the single backslash in the next row passes.
  QTest::newRow("empty level of a sub-folder")
      << false << QStringLiteral("a\\\\b") << QStringLiteral("Folder name is not valid!");
  QTest::newRow("two-level sub-folder") << false << QStringLiteral("a\\b") << QString();
}

void TestProcessorEditor::outputFolderChecks() {
  QFETCH(bool, specific);
  QFETCH(QString, folder);
  QFETCH(QString, message);
  TProcessor p;
  p.Description = "folders";
  auto editor = OpenEditor(p);
  (specific ? editor->rbFolderSpecific : editor->rbFolderOrigin)->setChecked(true);
  (specific ? editor->txtOutputFolder : editor->txtOutSubFolder)->setText(folder);
  ModalWatcher watcher;
  editor->btnOKClick();
  // With no message box the watcher's text is empty, so the accepted row is covered by the same
  // comparison.
  QCOMPARE(watcher.Text(), message);
  QCOMPARE(editor->result() == QDialog::Accepted, message.isEmpty());
  if (!message.isEmpty()) {
    QCOMPARE(watcher.Icon(), QMessageBox::Critical);
    // The folder is checked before anything is stored. A half-saved processor would differ from p
    // even though the dialog stayed open.
    QVERIFY(*editor->Processor == p);  // nothing saved
  }
}

// Identifiers are case-sensitive: /y is known and /Y is not. A slash that belongs to no identifier
// makes the whole pattern unknown.
void TestProcessorEditor::renamePatterns_data() {
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<bool>("known");
  QTest::newRow("capital Y") << QStringLiteral("/F_/Y") << false;
  QTest::newRow("help's first example") << QStringLiteral("/F(/Wx/H)") << true;
  QTest::newRow("empty") << QString() << true;
  QTest::newRow("every identifier") << QStringLiteral("/F/W/H/d/m/y/h/n/s") << true;
  QTest::newRow("lone slash") << QStringLiteral("a/") << false;
  // "/" followed by "/F": the removal of "/F" leaves the first slash.
  QTest::newRow("slash before identifier") << QStringLiteral("//F") << false;
  // The counter is accepted both plain, as /c, and with a digit after it, as /c3.
  QTest::newRow("date taken, number and camera")
      << QStringLiteral("/Ty/Tm/Td/Th/Tn/Ts_/c_/c3_/M") << true;
  QTest::newRow("date taken without its letter") << QStringLiteral("/T") << false;
  QTest::newRow("date taken with another letter") << QStringLiteral("/Tx") << false;
  // "/T" then "/y": the year of the file leaves "/T" behind.
  QTest::newRow("slash T before an identifier") << QStringLiteral("/T/y") << false;
}

void TestProcessorEditor::renamePatterns() {
  QFETCH(QString, pattern);
  QFETCH(bool, known);
  // The pattern is judged by the function alone first and then through the editor, so a failure
  // tells whether the rule or its use in the dialog is at fault.
  QCOMPARE(RenamePatternKnown(pattern), known);
  TProcessor p;
  p.Description = "rename";
  auto editor = OpenEditor(p);
  // The pattern is tested with renaming switched on. The empty pattern has to pass even then.
  editor->cbRename->setChecked(true);
  editor->txtRename->setText(pattern);
  editor->PageControl1->setCurrentWidget(editor->tabProcessor);
  ModalWatcher watcher;
  editor->btnOKClick();
  QCOMPARE(editor->result() == QDialog::Accepted, known);
  if (!known) {
    QCOMPARE(watcher.Text(),
             QStringLiteral("Unrecognized identifier found.\r\nAllowed identifiers are /F /W /H "
                            "/d /m /y /h /n /s /Ty /Tm /Td /Th /Tn /Ts /c /M"));
    QCOMPARE(editor->PageControl1->currentWidget(), editor->TabSheet1);
  }
}

void TestProcessorEditor::keyFilters_data() {
  // The folder fields take what a Linux path holds ("/" included, beyond
  // the letter's Windows filter) and refuse only NUL, with a note under the
  // field; the rename pattern keeps its filter and message box.
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QChar>("key");
  QTest::addColumn<bool>("taken");
  // Nine characters in two fields, plus NUL in each, give twenty rows. The three rows for the
  // rename pattern follow.
  for (const char* edit : {"txtOutputFolder", "txtOutSubFolder"}) {
    for (const char key : {'/', ':', '\\', '"', '*', '?', '<', '>', '|'})
      QTest::addRow("%c in %s", key, edit) << QString::fromLatin1(edit) << QChar(key) << true;
    // QChar(0) is a real character of length one. A C string couldn't carry it, so the key column
    // holds a QChar.
    QTest::addRow("NUL in %s", edit) << QString::fromLatin1(edit) << QChar(0) << false;
  }
  QTest::newRow("slash in the rename pattern") << QStringLiteral("txtRename") << QChar('/') << true;
  QTest::newRow("star in the rename pattern") << QStringLiteral("txtRename") << QChar('*') << false;
  QTest::newRow("colon in the rename pattern")
      << QStringLiteral("txtRename") << QChar(':') << false;
}

void TestProcessorEditor::keyFilters() {
  QFETCH(QString, edit);
  QFETCH(QChar, key);
  QFETCH(bool, taken);
  auto editor = OpenEditor(TProcessor());
  auto* line = editor->findChild<QLineEdit*>(edit);
  // A disabled widget ignores key events, and this field may be greyed in a new editor. The edit
  // is then cleared so that its text is just what the key press adds.
  line->setEnabled(true);
  line->clear();
  ModalWatcher watcher;
  // NUL has no key code of its own, so it is sent as Ctrl+@ with the zero character as text. For
  // the others the code is the character itself and no modifier is held.
  QKeyEvent press(QEvent::KeyPress, key.unicode() ? Qt::Key(key.toUpper().unicode()) : Qt::Key_At,
                  key.unicode() ? Qt::NoModifier : Qt::ControlModifier, QString(key));
  // sendEvent() delivers the key straight to the edit, whether or not it has the focus, and
  // returns when it has been handled.
  QApplication::sendEvent(line, &press);
  QCOMPARE(line->text(), taken ? QString(key) : QString());
  const bool rename = edit == QStringLiteral("txtRename");
  // Only the rename pattern pops a message up; a folder field's shows below it.
  QCOMPARE(watcher.Seen(), rename && !taken);
  if (rename && !taken) {
    // The double quote is itself one of the characters the message deals with, and it has to
    // appear exactly once.
    QCOMPARE(watcher.Text().count(QLatin1Char('"')), 1);
    QVERIFY(watcher.Text().startsWith(QStringLiteral("A file name can not contain")));
  }
  if (!rename) {
    auto* note = editor->findChild<QLabel*>(edit == QStringLiteral("txtOutputFolder")
                                                ? QStringLiteral("lblOutputFolderNote")
                                                : QStringLiteral("lblOutSubFolderNote"));
    QVERIFY(note);
    if (!taken) {
      // isVisible() is true only if the parents are visible too, so the window must be shown and
      // the field's tab must be the current one.
      QVERIFY(note->isVisible());
      QVERIFY(note->text().startsWith(QStringLiteral("A folder name can not contain")));
    }
  }
}

void TestProcessorEditor::folderNotes() {
  // What OK would refuse shows under the field as it is typed; a Linux path
  // and a sub-folder of two levels pass.
  QTemporaryDir dir;
  auto editor = OpenEditor(TProcessor());
  auto* subNote = editor->findChild<QLabel*>(QStringLiteral("lblOutSubFolderNote"));
  auto* folderNote = editor->findChild<QLabel*>(QStringLiteral("lblOutputFolderNote"));
  editor->txtOutSubFolder->setText(QStringLiteral("web/small"));
  QVERIFY(!subNote->isVisible());
  // The doubled slash leaves a level without a name, the same case that OK refuses with a message
  // box.
  editor->txtOutSubFolder->setText(QStringLiteral("web//small"));
  QVERIFY(subNote->isVisible());
  editor->txtOutSubFolder->setText(QStringLiteral("web/small"));
  QVERIFY(!subNote->isVisible());
  // This path lies in the temporary directory but was never created, so it doesn't exist whatever
  // machine the test runs on.
  editor->txtOutputFolder->setText(dir.filePath(QStringLiteral("missing")));
  QVERIFY(folderNote->isVisible());
  editor->txtOutputFolder->setText(dir.path());
  QVERIFY(!folderNote->isVisible());
  editor->txtDescription->setText(QStringLiteral("Web"));
  editor->btnOKClick();
  QCOMPARE(editor->result(), int(QDialog::Accepted));
  // The sub-folder is saved and not the specific folder typed above, because the sub-folder choice
  // was in force. Its slash is kept as typed.
  QCOMPARE(editor->Processor->OutFolder, std::string("<SrcFolder>web/small"));
}

void TestProcessorEditor::helpButtonOpensItsTopic() {
  // Topic 120 for a custom box and a run, 130 for a fixed box's settings,
  // each its own page at its anchor (not the index).
  UrlCatcher browser;
  // The page name and topic are checked for each mode. The catcher is shared by the three passes,
  // while the editor is new in each.
  for (const auto& [mode, page, topic] :
       {std::tuple{int(kEditCustomBox), "box-editor.html", 120},
        std::tuple{int(kOneRun), "box-editor.html", 120},
        std::tuple{int(kEditFixedBox), "box-settings.html", 130}}) {
    auto editor = OpenEditor(TProcessor(), mode);
    // Cleared before the click, so that a size of 1 means this click opened exactly one page. That
    // check also guards the opened[0] below.
    browser.opened.clear();
    editor->BitBtn1->click();
    QCOMPARE(browser.opened.size(), 1);
    QCOMPARE(QFileInfo(browser.opened[0].toLocalFile()).fileName(), QLatin1String(page));
    QCOMPARE(browser.opened[0].fragment(), QStringLiteral("topic-%1").arg(topic));
    // The page has to exist on disk as well, so a wrong directory fails here even if the file name
    // and the anchor are right.
    QVERIFY(QFileInfo::exists(browser.opened[0].toLocalFile()));
  }
}

void TestProcessorEditor::modeTable() {
  // One expected line for each mode: whether the create box, the description and the processor tab
  // are visible, and the caption of the OK button.
  struct Row {
    int mode;
    bool createBox, description, tab;
    const char* ok;
  };
  for (const Row& row :
       {Row{kEditCustomBox, false, true, true, "OK"}, Row{kOneRun, true, false, true, "&Process"},
        Row{kEditFixedBox, false, false, false, "OK"}}) {
    auto editor = OpenEditor(TProcessor(), row.mode);
    // Visibility is also settled by the timer handler, so it is called before the controls are
    // looked at and once more after the check box changes.
    editor->tmrControlStatusTimer();
    QCOMPARE(editor->cbCreateBox->isVisible(), row.createBox);
    QCOMPARE(editor->txtDescription->isVisible(), row.description);
    QCOMPARE(
        editor->PageControl1->isTabVisible(editor->PageControl1->indexOf(editor->tabProcessor)),
        row.tab);
    QCOMPARE(editor->btnOK->text(), QString::fromLatin1(row.ok));
    // A single run hides the description until a box is to be created. That is also when OK starts
    // to require one.
    if (row.mode == kOneRun) {
      editor->cbCreateBox->setChecked(true);
      editor->tmrControlStatusTimer();
      QVERIFY(editor->txtDescription->isVisible());
    }
  }
}

void TestProcessorEditor::tiffQualityInTens() {
  TProcessor p;
  // The slider counts in tens: 85 loads as 8, and 8 is written back as 80. Opening the dialog and
  // pressing OK thus drops the last digit.
  p.TIFSettings.SetStr("JPEGQuality", "85");
  TfmConfigFormat dialog;
  // Unlike the editor, this dialog works on the caller's processor through a pointer, so p must
  // outlive it and holds the new values right after OK.
  dialog.Processor = &p;
  dialog.show();
  QCOMPARE(Child<QSlider>(&dialog, "tbTIFJPQuality")->value(), 8);
  dialog.Button1Click();
  QCOMPARE(p.TIFSettings.GetStr("JPEGQuality", ""), std::string("80"));
}

void TestProcessorEditor::formatDialogRowsRoundTrip() {
  // A new processor: every key written in the dialog's row order with the
  // defaults the controls showed.
  TProcessor p;
  {
    TfmConfigFormat dialog;
    dialog.Processor = &p;
    dialog.show();
    QCOMPARE(dialog.seJpegQuality->value(), 80);
    dialog.Button1Click();
  }
  // Joins name and value in stored order, so one list comparison checks the keys, their defaults
  // and their sequence.
  const auto keys = [](const TEffParams& bag) {
    QStringList out;
    for (const TEffParam& e : bag.Items) out << QString::fromStdString(e.Name + "=" + e.Value);
    return out;
  };
  QCOMPARE(keys(p.JPEGSettings), QStringList({"Quality=80", "Progressive=False", "Huffman=False",
                                              "KeepEXIF=True", "Smooth=0"}));
  QCOMPARE(keys(p.GIFSettings), QStringList({"ColorBit=8", "Interlaced=False"}));
  QCOMPARE(keys(p.PNGSettings), QStringList({"ColorBit=24", "Compression=7", "Filter=0",
                                             "Interlaced=False", "BckCol=16777215"}));
  QCOMPARE(keys(p.TIFSettings), QStringList({"Compression=Uncompressed", "JPEGQuality=80"}));
  QCOMPARE(keys(p.BMPSettings), QStringList({"ColorBit=24", "Compression=0"}));
  QCOMPARE(keys(p.PCXSettings), QStringList({"ColorBit=24", "Compression=0"}));
  // JPEG 2000 is the one format here for which OK writes no keys.
  QVERIFY(p.JP2KSettings.Items.empty());
  QCOMPARE(keys(p.WebPSettings), QStringList({"Quality=80", "Lossless=False"}));
  QCOMPARE(keys(p.AVIFSettings), QStringList({"Quality=60", "Speed=6"}));
  QCOMPARE(keys(p.JXLSettings), QStringList({"Distance=1.0", "Effort=7"}));

  // Values the lists lack: BMP falls back to 16M, PNG selects nothing and
  // keeps its key; the quality pair follows the slider.
  TProcessor q;
  q.BMPSettings.SetStr("ColorBit", "2");
  q.PNGSettings.SetStr("ColorBit", "16");
  q.TIFSettings.SetStr("Compression", "Zip");
  q.GIFSettings.SetStr("ColorBit", "4");
  q.JXLSettings.SetStr("Distance", "2.5");
  TfmConfigFormat dialog;
  dialog.Processor = &q;
  dialog.show();
  QCOMPARE(Child<QComboBox>(&dialog, "cbbBMPColors")->currentText(), QStringLiteral("16M"));
  QCOMPARE(Child<QComboBox>(&dialog, "cbbPNGColors")->currentIndex(), -1);
  // The caption has two trailing spaces, which are part of the text being compared. The stored 4
  // is a number of bits, shown as 16 colours.
  QCOMPARE(Child<QComboBox>(&dialog, "cbbGIFColors")->currentText(), QStringLiteral("16  "));
  dialog.tbJPEGQuality->setValue(55);
  QCOMPARE(dialog.seJpegQuality->value(), 55);
  Child<QRadioButton>(&dialog, "cbTIFRLE")->setChecked(true);
  dialog.Button1Click();
  // BMP had fallen back to 16M, so 24 replaces the unknown 2. PNG had nothing selected, so its 16
  // stays as it was loaded.
  QCOMPARE(q.BMPSettings.GetStr("ColorBit", ""), std::string("24"));
  QCOMPARE(q.PNGSettings.GetStr("ColorBit", ""), std::string("16"));
  QCOMPARE(q.JPEGSettings.GetStr("Quality", ""), std::string("55"));
  QCOMPARE(q.TIFSettings.GetStr("Compression", ""), std::string("RLE"));
  QCOMPARE(q.GIFSettings.GetStr("ColorBit", ""), std::string("4"));
  QCOMPARE(q.JXLSettings.GetStr("Distance", ""), std::string("2.5"));
}

void TestProcessorEditor::configureOpensTheFormatsPage_data() {
  QTest::addColumn<int>("saveFormat");
  QTest::addColumn<QString>("page");
  // The original format has no page of its own, so the dialog opens at JPEG.
  QTest::newRow("original format") << 0 << QStringLiteral("JPEG");
  QTest::newRow("PNG") << 5 << QStringLiteral("PNG");
  QTest::newRow("TIFF") << 4 << QStringLiteral("TIF");
  QTest::newRow("PCX") << 6 << QStringLiteral("PCX");
  QTest::newRow("WebP") << 7 << QStringLiteral("WebP");
  QTest::newRow("AVIF") << 8 << QStringLiteral("AVIF");
  QTest::newRow("JPEG XL") << 9 << QStringLiteral("JPEG XL");
}

void TestProcessorEditor::configureOpensTheFormatsPage() {
  QFETCH(int, saveFormat);
  QFETCH(QString, page);
  auto editor = OpenEditor(TProcessor());
  editor->cbbOutFormat->setCurrentIndex(saveFormat);
  QString shown;
  // btnConfigureClick() doesn't return while its dialog is open, so the page has to be read from
  // this callback. Other modal windows are passed over by the cast.
  ModalWatcher watcher([&shown](QWidget* modal) {
    auto* dialog = qobject_cast<TfmConfigFormat*>(modal);
    if (!dialog) return;
    shown = dialog->PageFormat->tabText(dialog->PageFormat->currentIndex());
    // Pressing OK closes the dialog, which lets btnConfigureClick() return to the test.
    dialog->Button1Click();
  });
  editor->btnConfigureClick();
  QCOMPARE(shown, page);
  // OK in the dialog writes straight into the editor's processor.
  QCOMPARE(editor->Processor->JPEGSettings.GetStr("Quality", ""), std::string("80"));
}

void TestProcessorEditor::formatDialogCancelWritesNothing() {
  TProcessor p;
  TfmConfigFormat dialog;
  dialog.Processor = &p;
  dialog.show();
  // 20 differs from the default, yet after reject() the JPEG settings must still have no keys at
  // all, not even default ones.
  dialog.tbJPEGQuality->setValue(20);
  dialog.reject();
  QVERIFY(p.JPEGSettings.Items.empty());
}

void TestProcessorEditor::targetSizeBesideTheQuality() {
  const struct {
    const char* box;
    // A pointer to a member picks the settings of one format, so the same steps can run for all
    // three.
    TEffParams TProcessor::*bag;
  } rows[] = {{"seJPEGTargetKB", &TProcessor::JPEGSettings},
              {"seWebPTargetKB", &TProcessor::WebPSettings},
              {"seAVIFTargetKB", &TProcessor::AVIFSettings}};
  for (const auto& row : rows) {
    // Left at no limit, a file without the key stays without it.
    TProcessor p;
    TfmConfigFormat dialog;
    dialog.Processor = &p;
    dialog.show();
    auto* box = Child<QSpinBox>(&dialog, row.box);
    QCOMPARE(box->value(), 0);
    dialog.Button1Click();
    // The parentheses are needed because a call binds tighter than the .* operator.
    QCOMPARE((p.*row.bag).GetStr("TargetKB", "<absent>"), std::string("<absent>"));
    QVERIFY(!(p.*row.bag).Items.empty());  // the other keys were written
    // A size is stored, read back, and 0 again is stored as 0.
    TfmConfigFormat second;
    second.Processor = &p;
    second.show();
    // Each round uses a new dialog on the same p, so the 300 read back below comes from the
    // processor and not from a control that kept its value.
    Child<QSpinBox>(&second, row.box)->setValue(300);
    second.Button1Click();
    QCOMPARE((p.*row.bag).GetStr("TargetKB", ""), std::string("300"));
    TfmConfigFormat third;
    third.Processor = &p;
    third.show();
    QCOMPARE(Child<QSpinBox>(&third, row.box)->value(), 300);
    Child<QSpinBox>(&third, row.box)->setValue(0);
    third.Button1Click();
    // A 0 is left out while the key is absent but written once it exists. Skipping it here would
    // leave the old limit of 300 in force.
    QCOMPARE((p.*row.bag).GetStr("TargetKB", ""), std::string("0"));
  }
}

// Creates the QApplication that widgets need and runs the test class. The .moc file is included
// below because classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestProcessorEditor)
#include "tst_processor_editor.moc"
