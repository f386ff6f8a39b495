// SPDX-License-Identifier: GPL-3.0-or-later
// Boxes through the processor editor: new boxes of each kind, the settings
// of a box, and the quick box's custom run.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "../editor/editor_support.h"
#include "editor/picture_view.h"
#include "editor/processor_editor.h"
#include "engine/processor.h"
#include "gui_support.h"
#include "platform/ini_file.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/quick_box.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "widgets/thin_progress_bar.h"

using namespace pictavo;
using namespace pictavo::test;

namespace {

// Answers the editor: `fill` changes it, then OK (or Cancel when `ok` is false).
std::function<void(QWidget*)> AnswerEditor(std::function<void(TfmProcessor&)> fill, bool ok,
                                           QString* caption = nullptr, int* mode = nullptr) {
  // The callback copies `fill` and `ok` but holds `caption` and `mode` as bare pointers, so the
  // variables they point to must outlive the watcher that calls it.
  return [fill, ok, caption, mode](QWidget* modal) {
    auto* editor = qobject_cast<TfmProcessor*>(modal);
    if (!editor) return;
    // Caption and mode are taken before `fill` runs and before the editor closes, so they show how
    // it was opened; either pointer may be null when a test has no use for it.
    if (caption) *caption = editor->windowTitle();
    if (mode) *mode = editor->Tag;
    if (fill) fill(*editor);
    // The handlers are called directly, without mouse events, and one of them has to run on each
    // path: the editor is modal, and the test goes on only once it is closed.
    if (ok)
      editor->btnOKClick();
    else
      editor->Button2Click();
  };
}

QString Label(TPicBoxWindow* box) {
  // Read as a property, so the label's class need not be known here; a control without a "text"
  // property would give an empty string.
  return FindBoxControl(box, QStringLiteral("lblName"))->property("text").toString();
}

}  // namespace

// Each test drives a real main window over a data folder of its own. Actions open the modal
// editor, a ModalWatcher set up beforehand answers it, and the checks then read the window, the
// box files and the recorded runs. The run starter is replaced by one that only stores what it is
// given, so a custom run can be examined without processing a picture.
class TstBoxEditor : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function and each data row. TempHome comes first because
  // it sets the environment variables that name the data folder; the window comes last because it
  // is given references into `state_`.
  void init() {
    home_ = std::make_unique<TempHome>();
    state_ = std::make_unique<AppState>(PrepareStart());
    main_ = std::make_unique<TfmMain>(*state_->settings, *state_->confirmations);
    runs_ = std::make_shared<std::vector<StartedRun>>();
    // The starter captures its own shared pointer and not `this`, so the vector lives for as long
    // as the window may call it.
    auto runs = runs_;
    main_->SetRunStarter([runs](const std::string& file, std::vector<std::string> files,
                                std::unique_ptr<TProcessor> processor, ThinProgressBar* bar,
                                ErrorList* errors) {
      // Files and processor are moved in and stay alive for the checks; the bar and the error list
      // remain plain pointers that the record does not own.
      runs->push_back(StartedRun{file, std::move(files), std::move(processor), bar, errors});
    });
  }
  // The reverse of init: the window goes before the state it refers to, and the folder goes when
  // neither is left to use it.
  void cleanup() {
    main_.reset();
    state_.reset();
    home_.reset();
  }

  void newBoxMenu() {
    QStringList items;
    // Each item becomes its text, a space and its shortcut, and a separator becomes "-", so one
    // comparison covers order, wording, mnemonics and keys. An item without a shortcut would show
    // as a trailing space.
    for (QAction* a : main_->mnuNewBox->actions())
      items << (a->isSeparator() ? QStringLiteral("-")
                                 : a->text() + QLatin1Char(' ') + a->shortcut().toString());
    QCOMPARE(items, (QStringList{"C&ustom box Ctrl+1", "-", "&Resize box Ctrl+R",
                                 "&Brightness and contrast box Ctrl+B",
                                 "&Colour balance box Ctrl+C", "&Hue and saturation box Ctrl+H"}));
  }

  void newCustomBoxShowsItsDescription() {
    int mode = -1;
    ModalWatcher watcher(AnswerEditor(
        [](TfmProcessor& e) {
          e.txtDescription->setText(QStringLiteral("Half size"));
          e.txtOutSubFolder->setText(QStringLiteral("small"));
        },
        true, nullptr, &mode));
    main_->actCustomBox->trigger();
    QVERIFY(watcher.Seen());
    QCOMPARE(mode, int(kEditCustomBox));
    TPicBoxWindow* box = main_->FindBoxWindow(QStringLiteral("box1"));
    QVERIFY(box);
    // isVisibleTo asks whether the box would show if the main window did, so the check holds even
    // when the main window itself is not on screen.
    QVERIFY(box->isVisibleTo(main_.get()));
    QCOMPARE(Label(box), QStringLiteral("Half size"));
    IniFile file(SettingsFolder() + "box1.dat");
    QCOMPARE(file.ReadString("General", "Description", ""), std::string("Half size"));
    // The editor's field takes only the subfolder name; the file holds it behind the source
    // folder's placeholder, so "small" becomes "<SrcFolder>small".
    QCOMPARE(file.ReadString("General", "OutFolder", ""), std::string("<SrcFolder>small"));
    IniFile boxes(SettingsFolder() + "box.dat");
    QCOMPARE(boxes.ReadString("Box_0", "BoxType", ""), std::string("4"));
  }

  void cancelledNewBoxLeavesNoTrace() {
    ModalWatcher watcher(AnswerEditor({}, false));
    main_->actResizeBox->trigger();
    QVERIFY(watcher.Seen());
    QVERIFY(!main_->FindBoxWindow(QStringLiteral("box1")));
    QVERIFY(!QFile::exists(home_->Settings() + "/box1.dat"));
    QVERIFY(!QFile::exists(home_->Settings() + "/resize.def"));
    IniFile boxes(SettingsFolder() + "box.dat");
    // The default "0" also stands for a missing file or key, so this passes whether box.dat was
    // never written or was written with an unused counter.
    QCOMPARE(boxes.ReadString("General", "Counter", "0"), std::string("0"));
  }

  // The format chosen for one resize box is written twice: to the box's own file and to
  // resize.def, from which the next new box of that kind starts.
  void newFixedBoxKeepsItsSettingsForTheNext() {
    QString caption;
    int mode = -1;
    {
      // The inner scope ends this watcher before the second one is made, so that only one of them
      // can answer the next editor.
      ModalWatcher watcher(AnswerEditor([](TfmProcessor& e) { e.cbbOutFormat->setCurrentIndex(5); },
                                        true, &caption, &mode));
      main_->actResizeBox->trigger();
    }
    QCOMPARE(caption, QStringLiteral("Resize Pictavo Settings"));
    QCOMPARE(mode, int(kEditFixedBox));
    IniFile def(SettingsFolder() + "resize.def");
    QCOMPARE(def.ReadString("General", "SaveFormat", ""), std::string("5"));
    IniFile own(SettingsFolder() + "box1.dat");
    QCOMPARE(own.ReadString("General", "SaveFormat", ""), std::string("5"));
    // The box's shown values went into its file with the layout: those of
    // the template, which keeps proportions (a portrait is not squashed).
    QCOMPARE(own.ReadString("ImageProc", "Resize", ""), std::string("1"));
    QCOMPARE(own.ReadString("PRM_Resize", "Width", ""), std::string("1024"));
    QCOMPARE(own.ReadString("PRM_Resize", "KeepRatio", ""), std::string("True"));
    QCOMPARE(own.ReadString("PRM_Resize", "AutoCrop", ""), std::string("False"));
    int shownFormat = -1;
    // Cancelled on purpose: the editor only has to show index 5 when it opens, and no second box
    // is needed.
    ModalWatcher second(AnswerEditor(
        [&shownFormat](TfmProcessor& e) { shownFormat = e.cbbOutFormat->currentIndex(); }, false));
    main_->actResizeBox->trigger();
    QCOMPARE(shownFormat, 5);
  }

  void settingsOfABox() {
    {
      ModalWatcher watcher(AnswerEditor(
          [](TfmProcessor& e) { e.txtDescription->setText(QStringLiteral("first")); }, true));
      main_->actCustomBox->trigger();
    }
    TPicBoxWindow* box = main_->FindBoxWindow(QStringLiteral("box1"));
    // The raw bytes are kept, so even a rewrite with the same values in another order would be
    // noticed after Cancel.
    const QByteArray before = ReadText(home_->Settings() + "/box1.dat");
    {
      // Cancel writes nothing.
      ModalWatcher watcher(AnswerEditor(
          [](TfmProcessor& e) { e.txtDescription->setText(QStringLiteral("dropped")); }, false));
      main_->EditBoxSettings(box);
    }
    QCOMPARE(ReadText(home_->Settings() + "/box1.dat"), before);
    QCOMPARE(Label(box), QStringLiteral("first"));
    // The pop-up item edits the box it was opened on.
    QString shownDescription;
    // The description is read before it is replaced: "first" shows that the cancelled "dropped"
    // did not linger in memory either.
    ModalWatcher watcher(AnswerEditor(
        [&shownDescription](TfmProcessor& e) {
          shownDescription = e.txtDescription->text();
          e.txtDescription->setText(QStringLiteral("second"));
        },
        true));
    QVERIFY(main_->Setting1->isEnabled());
    // The event carries both the local and the global position, as a real right click does, and
    // must come before the trigger, since it is what ties the menu to this box.
    QContextMenuEvent onBox(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &onBox);
    main_->Setting1->trigger();
    // Triggering an action from code does not close its menu, so the pop-up is put away by hand.
    main_->BoxPopup->hide();
    QCOMPARE(shownDescription, QStringLiteral("first"));
    QCOMPARE(Label(box), QStringLiteral("second"));
    IniFile file(SettingsFolder() + "box1.dat");
    QCOMPARE(file.ReadString("General", "Description", ""), std::string("second"));
  }

  void settingsPictureOpensTheEditor() {
    {
      ModalWatcher watcher(AnswerEditor({}, true));
      main_->actBCBox->trigger();
    }
    TPicBoxWindow* box = main_->FindBoxWindow(QStringLiteral("box1"));
    QWidget* picture = FindBoxControl(box, QStringLiteral("btnSettingBC"));
    QVERIFY(picture);
    QVERIFY(picture->isEnabled());
    QString caption;
    ModalWatcher watcher(AnswerEditor({}, false, &caption));
    // The handler gets the clicked picture as its argument and has to find the box from it.
    main_->btnSettingClick(picture);
    QCOMPARE(caption, QStringLiteral("Brightness&Contrast Pictavo Settings"));
  }

  void customRunOverDroppedFiles_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("createBox");
    QTest::newRow("process") << true << false;
    QTest::newRow("process and create a box") << true << true;
    // The box is asked for here although the editor is cancelled, to prove that Cancel outranks
    // the tick.
    QTest::newRow("cancel") << false << true;
  }

  void customRunOverDroppedFiles() {
    QFETCH(bool, ok);
    QFETCH(bool, createBox);
    const QString picture = MakePicture(home_->Path(QStringLiteral("a.png")), 4, 2);
    int mode = -1;
    QString okCaption;
    int width = 0, resultWidth = 0;
    ModalWatcher watcher(AnswerEditor(
        [createBox, &okCaption, &width, &resultWidth](TfmProcessor& e) {
          okCaption = e.btnOK->text();
          // The dropped files are the samples, previewed with the panel open.
          width = e.width();
          // Read before Resize is switched on below, so the 4 × 2 sample still comes through with
          // its width of 4.
          resultWidth = e.imgResult->Picture().Width();
          e.cbCreateBox->setChecked(createBox);
          e.txtDescription->setText(QStringLiteral("once"));
          e.SetProcPageEnabled(QStringLiteral("Resize"), true);
        },
        ok, nullptr, &mode));
    main_->CustomRun(main_->BoxQuickProcessor, {picture});
    QCOMPARE(mode, int(kOneRun));
    QCOMPARE(okCaption, QStringLiteral("&Process"));
    QCOMPARE(width, kEditorWidthWithPreview);
    QCOMPARE(resultWidth, 4);
    QCOMPARE(runs_->size(), std::size_t(ok ? 1 : 0));
    // Only the second row gives a box: true and true. The first has no tick, and in the last `ok`
    // is false.
    QCOMPARE(main_->FindBoxWindow(QStringLiteral("box1")) != nullptr, ok && createBox);
    // After Cancel `runs_` is empty, and front() on an empty vector is undefined.
    if (!ok) return;
    const StartedRun& run = runs_->front();
    QCOMPARE(run.files, std::vector<std::string>{picture.toStdString()});
    QVERIFY(run.processor->ImageProcs.Find("Resize")->Enabled);
    QCOMPARE(run.bar->objectName(), QStringLiteral("ProgCustomBox"));
    QVERIFY(!run.errors);
    // The new box must hold the same settings as the run: the description and the enabled Resize
    // step both come from the one editor session.
    if (createBox) {
      QCOMPARE(Label(main_->FindBoxWindow(QStringLiteral("box1"))), QStringLiteral("once"));
      IniFile file(SettingsFolder() + "box1.dat");
      QCOMPARE(file.ReadString("ImageProc", "Resize", ""), std::string("1"));
    }
  }

 private:
  // Members are destroyed from the last to the first, so this order also takes the window down
  // before the state and the folder.
  std::unique_ptr<TempHome> home_;
  std::unique_ptr<AppState> state_;
  std::unique_ptr<TfmMain> main_;
  std::shared_ptr<std::vector<StartedRun>> runs_;
};

QTEST_MAIN(TstBoxEditor)
#include "tst_box_editor.moc"
