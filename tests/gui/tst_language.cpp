// SPDX-License-Identifier: GPL-3.0-or-later
// The program's languages: the setting "Language" and the desktop's locale
// choose it, every window reads in it (the Chinese captions exactly as the
// program has always shown them), and the View menu stores a new choice.
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "effects/overlay.h"
#include "gui_support.h"
#include "platform/ini_file.h"
#include "shell/language.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/qt_run_host.h"
#include "shell/settings.h"
#include "shell/show_error.h"
#include "shell/startup.h"
#include "widgets/named_items.h"

using namespace pictavo;
using namespace pictavo::test;

namespace {

// One box of each kind below the quick box.
constexpr const char* kBoxFile =
    "[General]\nBoxCount=5\nCounter=5\n"
    "[Box_0]\nDockPos=0\nSettingFile=box1.dat\nVisible=1\nBoxType=0\nBoxName=box1\n"
    "[Box_1]\nDockPos=50\nSettingFile=box2.dat\nVisible=1\nBoxType=3\nBoxName=box2\n"
    "[Box_2]\nDockPos=90\nSettingFile=box3.dat\nVisible=1\nBoxType=2\nBoxName=box3\n"
    "[Box_3]\nDockPos=130\nSettingFile=box4.dat\nVisible=1\nBoxType=1\nBoxName=box4\n"
    "[Box_4]\nDockPos=170\nSettingFile=box5.dat\nVisible=1\nBoxType=4\nBoxName=box5\n";

// A null child asks for the hint of the box window itself. A missing box or control comes back as
// a marker such as "<no box box9>", so the comparison in the probe loop fails with a readable line
// and the remaining probes still run.
QString Hint(TfmMain& main, const char* box, const char* child) {
  QWidget* b = main.FindBoxWindow(QString::fromUtf8(box));
  if (!b) return QStringLiteral("<no box %1>").arg(QString::fromUtf8(box));
  // c can be null here just when a child was named, so the marker on the next line is built from a
  // non-null name.
  QWidget* c = child ? FindBoxControl(b, QString::fromUtf8(child)) : b;
  return c ? c->toolTip() : QStringLiteral("<no %1>").arg(QString::fromUtf8(child));
}

// Reads the caption drawn on a box. qobject_cast gives null both for a control that was not found
// and for one that is not a QLabel, so either case ends in the marker text and not in a crash.
QString Text(TfmMain& main, const char* box, const char* child) {
  auto* label = qobject_cast<QLabel*>(
      FindBoxControl(main.FindBoxWindow(QString::fromUtf8(box)), QString::fromUtf8(child)));
  return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromUtf8(child));
}

// The quick box is a member of the main window and is not looked up by box name. findChild
// searches by object name through all levels below it, for pictures and progress bars alike.
QString QuickHint(TfmMain& main, const char* child) {
  QWidget* c = main.BoxQuickProcessor->findChild<QWidget*>(QString::fromUtf8(child));
  return c ? c->toolTip() : QStringLiteral("<no %1>").arg(QString::fromUtf8(child));
}

// What a message box showed when `open` made one: caption, text, check box
// and the caption of the button pressed.
struct Seen {
  // All four stay empty in a default-made Seen, which is how LanguageMessage() reports that it
  // found no item to choose.
  QString caption, text, checkBox, button;
};
// The answer object has to exist before open() is called, because the message box appears and is
// answered during that call. What it recorded is copied out afterwards, while the object is still
// alive.
Seen Answer(QMessageBox::StandardButton button, const std::function<void()>& open) {
  MessageBoxAnswer answer(button);
  open();
  return {answer.Caption(), answer.Text(), answer.CheckBoxText(), answer.ButtonText()};
}

// Answering No leaves the boxes in place, so the question can be put again: several probes call
// this on the same window, and each looks at one part of the message.
Seen ClearAllQuestion(TfmMain& main) {
  return Answer(QMessageBox::No, [&] { main.TBXItem13Click(); });
}
// Raises the confirmation by a real drop on the quick box. No is given without ticking the check
// box, so the answer is not remembered and the next rotate probe gets its question again.
Seen RotateQuestion(TfmMain& main) {
  constexpr int b = TPicBoxWindow::kBorder;
  return Answer(QMessageBox::No, [&] {
    // The point (12, 12) is the middle of the first button, which covers 0 to 24 both ways inside
    // the frame. Adding the border turns it into the coordinates of the whole box window.
    DropFiles(main.BoxQuickProcessor, {QStringLiteral("/p/a.jpg")}, QPoint(12 + b, 12 + b));
  });
}
// Calls the shared prompt directly, so neither a main window nor a run is needed. The path does
// not have to exist, since the text is built from the string passed in.
Seen OverwriteQuestion() {
  return Answer(QMessageBox::No, [] { QtOverwritePrompt::Instance().Ask("/p/a.jpg"); });
}
// Chooses a language other than the stored one; the program says when it
// applies.
Seen LanguageMessage(TfmMain& main) {
  // The automatic item is skipped because it names no language. Two probes call this in a row: in
  // a Chinese run the first triggers English, which becomes the checked item, and the second
  // therefore triggers Chinese. The texts on screen stay as they were, because a choice applies
  // from the next start.
  for (QAction* item : main.mnuLanguage->actions())
    if (!item->isChecked() && item->data().toString() != QLatin1String(kLanguageAuto))
      return Answer(QMessageBox::Ok, [&] { item->trigger(); });
  // Empty strings match neither expected text, so a menu without a suitable item shows up as a
  // failed probe.
  return {};
}

// One text of the program and how to get at it. The same row serves both language runs: read()
// fetches what the live windows show, and the test compares it with the column for that run.
struct Probe {
  // Names the row in the failure message and has no part in the comparison.
  const char* what;
  // May do more than read: some rows open a message box, show the error window or store another
  // language, so it should be called once per row and in table order.
  std::function<QString(TfmMain&, TfmShowError&)> read;
  // Expected text in UTF-8 for the zh_CN run. Texts that are not translated, such as "Rotate
  // Left", are written the same in both columns.
  const char* chinese;
  const char* english;
};

using M = TfmMain&;
using E = TfmShowError&;

// The rows share one main window and one error window and are read from top to bottom, so their
// order counts. "error total at design" must come before "error total shown", because showing the
// window replaces that label, and the rows that store another language stand at the end. The menu
// rows use fixed positions: 0 automatic, 1 English, 2 Chinese.
const Probe kProbes[] = {
    // The main window and its menus.
    {"window caption", [](M m, E) { return m.windowTitle(); }, "Edit pictures in one drag",
     "Edit pictures in one drag"},
    {"File menu", [](M m, E) { return m.mnuFile->title(); }, "文件(&F)", "&File"},
    {"clear boxes", [](M m, E) { return m.actClearBoxes->text(); }, "清空处理栏(&L)",
     "C&lear boxes"},
    {"exit", [](M m, E) { return m.actExit->text(); }, "退出(&X)", "E&xit"},
    {"View menu", [](M m, E) { return m.mnuView->title(); }, "查看(&V)", "&View"},
    {"Language menu", [](M m, E) { return m.mnuLanguage->title(); }, "语言(&L)", "&Language"},
    {"automatic language", [](M m, E) { return m.mnuLanguage->actions().value(0)->text(); },
     "自动 (跟随桌面语言)", "Automatic (desktop language)"},
    // Each language named in its own words.
    {"English", [](M m, E) { return m.mnuLanguage->actions().value(1)->text(); }, "English",
     "English"},
    {"Chinese", [](M m, E) { return m.mnuLanguage->actions().value(2)->text(); }, "简体中文",
     "简体中文"},
    {"box pop-up: settings", [](M m, E) { return m.Setting1->text(); }, "设置(&S)...",
     "&Settings..."},
    {"box pop-up: remove", [](M m, E) { return m.Remove1->text(); }, "移除(&R)", "&Remove"},
    {"desktop resolution preset", [](M m, E) { return m.popSize->actions().last()->text(); },
     "使用桌面分辨率", "Use the desktop resolution"},
    {"show hints", [](M m, E) { return m.actHint->text(); }, "显示提示(&H)", "Show &hints"},
    {"auto-size", [](M m, E) { return m.actAutoSize->text(); }, "窗口自动尺寸(&Z)",
     "Auto-si&ze the window"},
    {"start at login", [](M m, E) { return m.mnuRunStartup->text(); }, "开机自动运行(&S)",
     "&Start at login"},
    // The quick box.
    {"rotate left", [](M m, E) { return QuickHint(m, "imgRotateLeft"); },
     "拖动图片到此处向左旋转图片 (-90°)", "Drag pictures here to rotate them left (-90°)"},
    {"rotate 180", [](M m, E) { return QuickHint(m, "imgRotate180"); },
     "拖动图片到此处旋转图片 180°", "Drag pictures here to rotate them 180°"},
    {"flip vertically", [](M m, E) { return QuickHint(m, "imgVFlip"); },
     "拖动图片到此处垂直翻转图片", "Drag pictures here to flip them vertically"},
    {"auto contrast", [](M m, E) { return QuickHint(m, "imgAutoContrast"); },
     "拖动图片到此处自动调整对比度", "Drag pictures here to adjust their contrast automatically"},
    {"red eye", [](M m, E) { return QuickHint(m, "imgRedEye"); }, "拖动图片到此处自动消除红眼",
     "Drag pictures here to remove red eyes"},
    {"custom run", [](M m, E) { return QuickHint(m, "imgCustomBox"); },
     "拖动图片到此处来自定义处理", "Drag pictures here for a custom processing"},
    {"quick bar", [](M m, E) { return QuickHint(m, "ProgHFlip"); }, "点击此处取消当前处理",
     "Click here to cancel the current processing"},
    // The adjustment boxes and the custom box.
    {"Resize box", [](M m, E) { return Hint(m, "box1", nullptr); }, "拖动图片到此处重调图片尺寸",
     "Drag pictures here to resize them"},
    {"width", [](M m, E) { return Hint(m, "box1", "txtResizeWidth"); }, "设置图片宽度",
     "Set the picture width"},
    {"height", [](M m, E) { return Hint(m, "box1", "txtResizeHeight"); }, "设置图片高度",
     "Set the picture height"},
    {"keep proportions", [](M m, E) { return Hint(m, "box1", "btnProportional"); }, "保持比例",
     "Keep proportions"},
    {"auto crop", [](M m, E) { return Hint(m, "box1", "btnAutoCrop"); }, "自动裁剪", "Auto crop"},
    {"preset link", [](M m, E) { return Text(m, "box1", "lblSizePreset"); }, "预置尺寸", "Presets"},
    {"preset hint", [](M m, E) { return Hint(m, "box1", "lblSizePreset"); }, "选择预置尺寸",
     "Choose a preset size"},
    {"settings picture", [](M m, E) { return Hint(m, "box1", "btnSettingResize"); }, "打开设置",
     "Open settings"},
    {"error marker", [](M m, E) { return Hint(m, "box1", "imgerrresize"); }, "显示上一次错误",
     "Show the last errors"},
    {"fixed box bar", [](M m, E) { return Hint(m, "box1", "ProgResize"); }, "双击取消当前处理",
     "Double-click to cancel the current processing"},
    {"Brightness/Contrast box", [](M m, E) { return Hint(m, "box2", nullptr); },
     "拖动图片到此处调整\n亮度和对比度", "Drag pictures here to adjust\nbrightness and contrast"},
    {"brightness caption", [](M m, E) { return Text(m, "box2", "capBrightness"); }, "亮度",
     "Bright"},
    {"contrast caption", [](M m, E) { return Text(m, "box2", "capContrast"); }, "对比度", "Contr."},
    {"brightness value", [](M m, E) { return Hint(m, "box2", "lblBrightness"); },
     "点击设置亮度级别", "Click to set the brightness level"},
    {"Hue/Saturation/Lightness box", [](M m, E) { return Hint(m, "box3", nullptr); },
     "拖动图片到此处调整\n灰度, 饱和度, 明度",
     "Drag pictures here to adjust\nhue, saturation, lightness"},
    {"hue caption", [](M m, E) { return Text(m, "box3", "capHue"); }, "灰度", "Hue"},
    {"saturation caption", [](M m, E) { return Text(m, "box3", "capSat"); }, "饱和", "Sat"},
    {"lightness caption", [](M m, E) { return Text(m, "box3", "capLight"); }, "明度", "Light"},
    {"saturation value", [](M m, E) { return Hint(m, "box3", "lblSat"); }, "点击设置饱和度",
     "Click to set the saturation"},
    {"Color balance box", [](M m, E) { return Hint(m, "box4", nullptr); },
     "拖动图片到此处调整\n色彩平衡 (RGB 值)",
     "Drag pictures here to adjust\nthe colour balance (RGB values)"},
    {"red caption", [](M m, E) { return Text(m, "box4", "capRed"); }, "红", "R"},
    {"green caption", [](M m, E) { return Text(m, "box4", "capGreen"); }, "绿", "G"},
    {"blue caption", [](M m, E) { return Text(m, "box4", "capBlue"); }, "蓝", "B"},
    {"green value", [](M m, E) { return Hint(m, "box4", "lblGreen"); }, "点击设置绿色级别",
     "Click to set the green level"},
    {"custom box", [](M m, E) { return Hint(m, "box5", nullptr); },
     "自定义处理栏\n(拖动图片到此处处理)", "Custom box\n(drag pictures here to process them)"},
    {"custom box bar", [](M m, E) { return Hint(m, "box5", "ProgAdvanceBox"); },
     "点击此处取消当前处理", "Click here to cancel the current processing"},
    // The error window, before and after it is shown.
    {"error window", [](M, E e) { return e.windowTitle(); }, "错误", "Error"},
    {"error total at design", [](M, E e) { return e.lblTotalError->text(); },
     "总计出错:", "Total errors:"},
    {"error window close", [](M, E e) { return e.Button1->text(); }, "关闭", "Close"},
    {"error total shown",
     [](M, E e) {
       // Showing the window rewrites the total: the label holds the translated "Total errors:"
       // before this call and "Total Error: 0" after it, in both languages.
       e.ShowNonModal();
       const QString text = e.lblTotalError->text();
       // The text was copied before closing, and closing keeps the error window from standing open
       // during the message box probes that follow.
       e.close();
       return text;
     },
     "Total Error: 0", "Total Error: 0"},
    // The message boxes: captions follow the language, the messages built
    // in code stay English, Qt's own buttons follow the language too.
    {"clear all: caption", [](M m, E) { return ClearAllQuestion(m).caption; }, "警告", "Warning"},
    {"clear all: message", [](M m, E) { return ClearAllQuestion(m).text; },
     "Are you sure you want to clear all Pictavo panels?",
     "Are you sure you want to clear all Pictavo panels?"},
    {"clear all: No button", [](M m, E) { return ClearAllQuestion(m).button; }, "否(&N)", "&No"},
    {"rotate: caption", [](M m, E) { return RotateQuestion(m).caption; }, "Rotate Left",
     "Rotate Left"},
    {"rotate: message", [](M m, E) { return RotateQuestion(m).text; },
     "This process will overwrite the original files\nDo you want to continue?",
     "This process will overwrite the original files\nDo you want to continue?"},
    {"rotate: check box", [](M m, E) { return RotateQuestion(m).checkBox; }, "Do not ask me again",
     "Do not ask me again"},
    {"overwrite: caption", [](M, E) { return OverwriteQuestion().caption; }, "确认", "Confirm"},
    {"overwrite: message", [](M, E) { return OverwriteQuestion().text; },
     "File /p/a.jpg already exists. Do you want to replace it?",
     "File /p/a.jpg already exists. Do you want to replace it?"},
    {"language changed: caption", [](M m, E) { return LanguageMessage(m).caption; }, "语言",
     "Language"},
    {"language changed: message", [](M m, E) { return LanguageMessage(m).text; },
     "新的语言将在 Pictavo 再次启动时生效。",
     "The new language takes effect when Pictavo starts again."},
};

}  // namespace

// The tests climb from the bare choice of a language, through the stored setting and a single
// list, to whole windows started in a language. Qt Test calls init() and cleanup() around each
// data row too, so a language or box list stored by one row is not found by the next.
class TstLanguage : public QObject {
  Q_OBJECT

 private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  // State and windows are locals of the test functions, so they are already destroyed when the
  // temporary home goes.
  void cleanup() { home_.reset(); }

  // The rows with "auto" show how the desktop's list is walked: the first entry that the program
  // has a language for decides, and English is the fallback. Chinese of any listed region or
  // script leads to the one Chinese translation, zh_CN.
  void settingAndDesktopChooseTheLanguage_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("desktop");  // its languages, the preferred first
    QTest::addColumn<QString>("language");
    QTest::newRow("auto, Chinese desktop") << "auto" << QStringList{"zh-CN"} << "zh_CN";
    QTest::newRow("auto, Taiwanese Chinese desktop") << "auto" << QStringList{"zh-TW"} << "zh_CN";
    QTest::newRow("auto, traditional script") << "auto" << QStringList{"zh-Hant-HK"} << "zh_CN";
    QTest::newRow("auto, English desktop") << "auto" << QStringList{"en-US", "en"} << "en";
    QTest::newRow("auto, German desktop") << "auto" << QStringList{"de-DE", "de"} << "en";
    // There is no German translation, so de-DE is passed over and zh-CN decides. In the next row
    // en-GB already matches, and the Chinese entry behind it is not reached.
    QTest::newRow("auto, German before Chinese")
        << "auto" << QStringList{"de-DE", "zh-CN"} << "zh_CN";
    QTest::newRow("auto, English before Chinese")
        << "auto" << QStringList{"en-GB", "zh-CN"} << "en";
    QTest::newRow("auto, C locale") << "auto" << QStringList{"C"} << "en";
    QTest::newRow("auto, no languages") << "auto" << QStringList{} << "en";
    QTest::newRow("English on a Chinese desktop") << "en" << QStringList{"zh-CN"} << "en";
    QTest::newRow("Chinese on an English desktop") << "zh_CN" << QStringList{"en-US"} << "zh_CN";
    QTest::newRow("case does not matter") << "ZH_cn" << QStringList{"en-US"} << "zh_CN";
    // A setting that names no known language is not an error and does not mean English: it behaves
    // like "auto", as does the empty value below.
    QTest::newRow("unknown value follows the desktop") << "fr" << QStringList{"zh-CN"} << "zh_CN";
    QTest::newRow("empty value follows the desktop") << "" << QStringList{"en-GB"} << "en";
  }
  void settingAndDesktopChooseTheLanguage() {
    QFETCH(QString, setting);
    QFETCH(QStringList, desktop);
    QFETCH(QString, language);
    // The desktop's languages are passed in as an argument, so the result does not depend on the
    // locale of the machine that runs the test.
    QCOMPARE(QString::fromStdString(ResolveLanguage(setting.toStdString(), desktop)), language);
  }

  void settingIsAutoUnlessStored() {
    // The home is new and no language has been written to it, so the first read below has to come
    // from the default.
    TSettings settings(home_->Data().toStdString() + "/Pictavo.ini", [] { return 600; });
    QCOMPARE(settings.ReadLanguage(), std::string("auto"));
    settings.WriteLanguage("zh_CN");
    // A second reader opens the file while settings is still alive, which proves that
    // WriteLanguage() itself reaches the disk and does not wait for the object to be destroyed.
    IniFile ini(settings.Path());
    // The empty default makes a missing key differ from the expected value, so the comparison
    // cannot pass by accident.
    QCOMPARE(ini.ReadString("Window", "Language", ""), std::string("zh_CN"));
    QCOMPARE(settings.ReadLanguage(), std::string("zh_CN"));
  }

  void everyWindowReadsInTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << "zh_CN";
    QTest::newRow("English") << "en";
  }
  // Starts the program once per language with all box kinds on screen and runs the whole probe
  // table against it. Mismatches are gathered and reported together at the end, so one run lists
  // all wrong texts.
  void everyWindowReadsInTheLanguage() {
    QFETCH(QString, language);
    const std::string lang = language.toStdString();
    // The box list and the language both have to be on disk before PrepareStart() and the main
    // window, since they are taken up at the start. Without the box file the probes for box1 to
    // box5 would find nothing.
    WriteText(home_->Settings() + "/box.dat", kBoxFile);
    ChooseLanguage(*home_, lang.c_str());
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    // Accepts whatever arguments a run is started with and ignores them, so a drop made by a probe
    // cannot start processing pictures.
    main.SetRunStarter([](auto&&...) {});
    // Built after PrepareStart() so that its captions come out in the language chosen above.
    TfmShowError errors;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QStringList wrong;
    for (const Probe& probe : kProbes) {
      const QString expected = QString::fromUtf8(lang == "zh_CN" ? probe.chinese : probe.english);
      // Read once and kept, because the message below needs the value again and a second call
      // could open another message box or switch the language choice.
      const QString seen = probe.read(main, errors);
      if (seen != expected)
        wrong << QStringLiteral("%1: \"%2\", expected \"%3\"")
                     .arg(QString::fromUtf8(probe.what), seen, expected);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
  }

  // The captions written on the boxes fit the fixed width in every
  // language: none runs into the next one, into the settings picture or the
  // error marker, or beyond the box.
  void captionsFitTheBoxes_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << "zh_CN";
    QTest::newRow("English") << "en";
  }
  // Measures the text and not the label widgets: a label may be wider than its words without harm,
  // or so narrow that it hides an overrun. Each text gets a rectangle as wide as it is drawn,
  // which is then checked against the box, the other captions and the pictures.
  void captionsFitTheBoxes() {
    QFETCH(QString, language);
    WriteText(home_->Settings() + "/box.dat", kBoxFile);
    ChooseLanguage(*home_, language.toUtf8().constData());
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    // Layout and fonts are measured once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QStringList wrong;
    for (const char* name : {"box1", "box2", "box3", "box4", "box5"}) {
      TPicBoxWindow* box = main.FindBoxWindow(QString::fromUtf8(name));
      QVERIFY(box);
      // Where each caption's text is drawn (left aligned), and the pictures.
      QList<std::pair<QString, QRect>> texts, pictures;
      // Direct children share one coordinate system, the box's own, so their positions can be
      // compared without any mapping.
      for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString n = child->objectName();
        auto* label = qobject_cast<QLabel*>(child);
        // Takes captions such as capHue and the preset link lblSizePreset; value labels such as
        // lblSat are left out. A caption at x 10 whose text is 30 pixels wide covers x 10 to 39.
        if (label && (n.startsWith(QLatin1String("cap")) || n.startsWith(QLatin1String("lblSize"))))
          texts.append(
              {label->text(),
               QRect(child->pos(), QSize(label->fontMetrics().horizontalAdvance(label->text()),
                                         child->height()))});
        else if (n.startsWith(QLatin1String("btnSetting")) || n.startsWith(QLatin1String("imgerr")))
          pictures.append({n, child->geometry()});
      }
      for (const auto& [text, r] : texts) {
        // Edges count as inside, so a text may end exactly on the last column of the client area.
        if (!box->ClientRect().contains(r)) wrong << text + QStringLiteral(" leaves the box");
        // A caption is told from itself by its text, so this relies on the captions of one box
        // being different. Rectangles must share a pixel to count: a text ending at x 39 beside a
        // picture starting at x 40 passes. Two captions that collide are reported twice, once from
        // each side.
        for (const auto& [other, o] : texts + pictures)
          if (other != text && r.intersects(o))
            wrong << QStringLiteral("%1 (x %2 to %3) runs into %4 (x %5)")
                         .arg(text)
                         .arg(r.left())
                         .arg(r.right())
                         .arg(other)
                         .arg(o.left());
      }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
  }

  // A position list shows captions and keeps the names processor files
  // store, whatever the language.
  void positionListsShowCaptionsAndStoreNames_data() {
    // The captions stand in the order of PositionNames, and the test picks some by index: 3 is the
    // top right and 7 the bottom centre.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("Chinese") << "zh_CN" << QStringList{"居中对齐", "顶部靠左", "顶部居中",
                                                       "顶部靠右", "左对齐",   "右对齐",
                                                       "底部靠左", "底部居中", "底部靠右"};
    QTest::newRow("English") << "en" << QStringList{"Center",      "Top Left",      "Top Center",
                                                    "Top Right",   "Left",          "Right",
                                                    "Bottom Left", "Bottom Center", "Bottom Right"};
  }
  void positionListsShowCaptionsAndStoreNames() {
    QFETCH(QString, language);
    QFETCH(QStringList, captions);
    // Has to come before the list is filled, because the captions are put into the items at that
    // moment. No window or settings file is involved.
    InstallLanguage(language.toStdString());
    QComboBox list;
    FillPositions(list);
    QStringList shown, stored;
    for (int i = 0; i < list.count(); ++i) {
      shown << list.itemText(i);
      stored << list.itemData(i).toString();
    }
    QCOMPARE(shown, captions);
    QStringList names;
    // The expected names come from the table itself. A new position is thus covered here at once,
    // but the caption lists above have to be extended by hand.
    for (const NamedPosition& p : PositionNames) names << QString::fromUtf8(p.Name);
    QCOMPARE(stored, names);

    // From name to caption: in Chinese, "Top Right" must select the item that reads 顶部靠右.
    SelectName(list, "Top Right");
    QCOMPARE(list.currentText(), captions.at(3));
    // The other direction, as a user does it: the item is picked by its visible caption, 底部居中 in
    // Chinese, and the English name comes back for storing.
    list.setCurrentIndex(list.findText(captions.at(7)));
    QCOMPARE(SelectedName(list), std::string("Bottom Center"));
    SelectName(list, "top right");  // names are compared exactly
    // A name without a match clears the selection and does not leave "Bottom Center" standing; the
    // selected name is then empty.
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(SelectedName(list), std::string());
    // A name outside the table is shown as it is, in either language.
    QCOMPARE(PositionCaption("Nowhere"), QStringLiteral("Nowhere"));
  }

  // Goes through three starts in one process: with nothing stored, with Chinese chosen from the
  // menu, and with English written to the settings. Each time it checks which item is marked.
  void languageMenuStoresTheChoiceForTheNextStart() {
    AppState state = PrepareStart();
    auto main = std::make_unique<TfmMain>(*state.settings, *state.confirmations);
    QStringList settings;
    QAction* checked = nullptr;
    for (QAction* item : main->mnuLanguage->actions()) {
      settings << item->data().toString();
      if (item->isChecked()) checked = item;
    }
    // This order is what the fixed menu positions here and in the probe table rely on.
    QCOMPARE(settings, (QStringList{"auto", "en", "zh_CN"}));
    // Guards the use of the pointer in the next line.
    QVERIFY(checked);
    QCOMPARE(checked->data().toString(), QStringLiteral("auto"));
    QVERIFY(main->mnuLanguage->actions().at(0)->actionGroup()->isExclusive());

    // The item in use changes nothing and says nothing.
    {
      MessageBoxAnswer none(QMessageBox::Ok);
      main->mnuLanguage->actions().at(0)->trigger();
      // A message box could come up late, so the event loop gets a moment before its absence is
      // taken as proof.
      QTest::qWait(50);
      QVERIFY(!none.Seen());
    }
    {
      MessageBoxAnswer note(QMessageBox::Ok);
      main->mnuLanguage->actions().at(2)->trigger();
      QVERIFY(note.Seen());
    }
    // The window is still open at this point, so the choice must have been stored on the click and
    // not on leaving the program.
    IniFile ini(home_->Data().toStdString() + "/Pictavo.ini");
    QCOMPARE(ini.ReadString("Window", "Language", ""), std::string("zh_CN"));

    // The next start speaks the stored language, with its item checked.
    main.reset();
    // The old window was built from objects that belong to the state, so it is destroyed first and
    // the state replaced after it.
    state = PrepareStart();
    main = std::make_unique<TfmMain>(*state.settings, *state.confirmations);
    QCOMPARE(main->mnuFile->title(), QStringLiteral("文件(&F)"));
    QVERIFY(main->mnuLanguage->actions().at(2)->isChecked());
    main.reset();
    // Going back from Chinese to English within the same process also shows that the earlier
    // translation does not linger.
    ChooseLanguage(*home_, "en");
    state = PrepareStart();
    main = std::make_unique<TfmMain>(*state.settings, *state.confirmations);
    QCOMPARE(main->mnuFile->title(), QStringLiteral("&File"));
    QVERIFY(main->mnuLanguage->actions().at(1)->isChecked());
  }

 private:
  std::unique_ptr<TempHome> home_;
};

// Supplies main() with the QApplication that widgets need. The class with Q_OBJECT lives in a
// source file, so the generated moc code has to be included after it.
QTEST_MAIN(TstLanguage)
#include "tst_language.moc"
