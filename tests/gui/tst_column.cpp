// SPDX-License-Identifier: GPL-3.0-or-later
// The box windows and the column: drops, child lookup, arranging,
// dragging, and the layout that the main window loads, saves and clears.
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include "gui_support.h"
#include "platform/ini_file.h"
#include "shell/box_kinds.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "widgets/box_column.h"
#include "widgets/dont_ask_again.h"
#include "widgets/error_list.h"
#include "widgets/thin_progress_bar.h"

using namespace pictavo;
using namespace pictavo::test;

namespace {

// Four boxes in file order box1 (BC, at 200), box2 (Resize, hidden), box3
// (custom, at 100), box4 (kind 7, unknown).
const QByteArray kBoxFile =
    "[General]\nBoxCount=4\nCounter=4\n"
    "[Box_0]\nDockPos=200\nSettingFile=box1.dat\nVisible=1\nBoxType=3\nBoxName=box1\n"
    "[Box_1]\nDockPos=50\nSettingFile=box2.dat\nVisible=0\nBoxType=0\nBoxName=box2\n"
    "[Box_2]\nDockPos=100\nSettingFile=box3.dat\nVisible=1\nBoxType=4\nBoxName=box3\n"
    "[Box_3]\nDockPos=10\nSettingFile=box4.dat\nVisible=1\nBoxType=7\nBoxName=box4\n";

// Returns the object names in list order, so one comparison checks both which widgets are there
// and how they are sorted.
QStringList Names(const QList<QWidget*>& widgets) {
  QStringList names;
  for (QWidget* w : widgets) names << w->objectName();
  return names;
}

}  // namespace

// Qt Test runs init() before and cleanup() after every test slot, so each one starts with a new
// TempHome and whatever box.dat it writes itself. The tests with a main window write their files
// first, then call PrepareStart(), then build TfmMain. AppState is declared ahead of the window,
// so it is destroyed after it.
class TstColumn : public QObject {
  Q_OBJECT

 private slots:
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  // Pins the contract of receiveFiles: the second signal argument holds the dropped paths in
  // reverse order, and none is shortened or changed by blanks or non-ASCII characters.
  void dropGivesPathsReversedAndWhole() {
    TPicBoxWindow box(QStringLiteral("box1"), 30);
    // Attaching comes before the drop because a box without it refuses drops, as
    // dropsThatAreRefused() checks.
    box.AttachSettingFile(QStringLiteral("/x/box1.dat"));
    QCOMPARE(box.SettingFile(), QStringLiteral("/x/box1.dat"));
    QSignalSpy spy(&box, &TPicBoxWindow::receiveFiles);
    // The path is 5 + 300 + 4 = 309 characters long, so a fixed buffer of 256 or 260 characters on
    // the way would cut it.
    const QString longPath =
        QStringLiteral("/tmp/") + QString(300, QLatin1Char('n')) + QStringLiteral(".jpg");
    const QStringList dropped{QStringLiteral("/tmp/a 1.png"), QStringLiteral("/tmp/图 b.jpg"),
                              longPath};
    const DropResult result = DropFiles(&box, dropped, QPoint(12, 9));
    QVERIFY(result.dropAccepted);
    QCOMPARE(result.action, Qt::CopyAction);  // never a move: the source keeps its files
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toStringList(), (QStringList{longPath, QStringLiteral("/tmp/图 b.jpg"),
                                                          QStringLiteral("/tmp/a 1.png")}));
    // DropPos() counts from inside the frame, so the border width is taken off both coordinates of
    // the drop point.
    QCOMPARE(box.DropPos(), QPoint(12 - TPicBoxWindow::kBorder, 9 - TPicBoxWindow::kBorder));
  }

  void dropsThatAreRefused() {
    TPicBoxWindow unattached(QStringLiteral("box1"), 30);
    QSignalSpy spy(&unattached, &TPicBoxWindow::receiveFiles);
    QVERIFY(!unattached.acceptDrops());
    QVERIFY(!DropFiles(&unattached, {QStringLiteral("/tmp/a.png")}).dropAccepted);

    TPicBoxWindow box(QStringLiteral("box2"), 30);
    // Attaching is what turns drops on. With that done, the refusals below come from the offered
    // action or data and not from an unattached box.
    box.AttachSettingFile(QString());
    QSignalSpy boxSpy(&box, &TPicBoxWindow::receiveFiles);
    // A source that offers only a move is refused: a move deletes its files.
    QVERIFY(!Drop(&box, UriList({QStringLiteral("/tmp/a.png")}), QPoint(5, 5), Qt::MoveAction)
                 .enterAccepted);
    auto* text = new QMimeData;
    text->setText(QStringLiteral("hello"));
    // Text without any address is refused already on entering, before a drop can happen.
    QVERIFY(!Drop(&box, text, QPoint(5, 5)).enterAccepted);
    auto* remote = new QMimeData;
    remote->setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
    QVERIFY(!Drop(&box, remote, QPoint(5, 5)).enterAccepted);
    QCOMPARE(boxSpy.count(), 0);

    // Remote addresses among local files are left out.
    auto* mixed = new QMimeData;
    mixed->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")),
                    QUrl(QStringLiteral("https://example.org/b.jpg"))});
    // One local file is enough for the drop to be accepted; the filtering then happens in the list
    // that is sent.
    QVERIFY(Drop(&box, mixed, QPoint(5, 5)).dropAccepted);
    QCOMPARE(boxSpy.at(0).at(1).toStringList(), QStringList{QStringLiteral("/tmp/a.png")});
  }

  void findBoxControlByPrefix() {
    TPicBoxWindow box(QStringLiteral("box3"), 30);
    // The label gets the box as parent, which makes it a direct child and lets the box delete it.
    auto make = [&box](const char* name) {
      auto* w = new QLabel(&box);
      w->setObjectName(QString::fromUtf8(name));
      return w;
    };
    QWidget* first = make("lstErrBCbox3");
    // The search takes the start of the object name and ignores case: "lsterrbc" finds
    // "lstErrBCbox3".
    QCOMPARE(FindBoxControl(&box, QStringLiteral("lsterrbc")), first);
    QWidget* last = make("LSTERRbcother");
    QCOMPARE(FindBoxControl(&box, QStringLiteral("lsterrBC")), last);  // the last match wins
    make("Prog");
    QVERIFY(FindBoxControl(&box, QStringLiteral("ProgBC")) == nullptr);  // shorter name
    QVERIFY(FindBoxControl(&box, QStringLiteral("imgerr")) == nullptr);
    // Only direct children count.
    auto* inner = new QWidget(first);
    // The name would match the prefix, but this widget is a child of the label and so a grandchild
    // of the box.
    inner->setObjectName(QStringLiteral("imgerrbc"));
    QVERIFY(FindBoxControl(&box, QStringLiteral("imgerr")) == nullptr);
  }

  // Checks for each known kind that the prefixes in its BoxKind entry lead to the right widgets.
  // The box name is appended to the template's child names, and FindBoxControl() relies on the
  // part in front of it.
  void facesNameChildrenAfterTemplateAndBox() {
    for (int type : {btResize, btColorBalance, btHSL, btBC, btCustom}) {
      const BoxKind* kind = FindBoxKind(type);
      QVERIFY(kind);
      std::unique_ptr<TPicBoxWindow> box(CloneBoxWindow(*kind, QStringLiteral("box12"), {}));
      QCOMPARE(box->objectName(), QStringLiteral("box12"));
      QCOMPARE(box->ClientHeight(), kind->clientHeight);
      // The cast checks the class as well: a child that has the right prefix but is no
      // ThinProgressBar gives null and fails the next check.
      auto* bar = qobject_cast<ThinProgressBar*>(
          FindBoxControl(box.get(), QString::fromUtf8(kind->progressBar)));
      QVERIFY2(bar, kind->templateName);
      QVERIFY(bar->objectName().endsWith(QStringLiteral("box12")));
      QVERIFY(
          qobject_cast<ErrorList*>(FindBoxControl(box.get(), QString::fromUtf8(kind->errorList))));
      QWidget* marker = FindBoxControl(box.get(), QStringLiteral("imgerr"));
      // isHidden() asks for the widget's own flag. isVisible() would be false for every child
      // here, since the box was never shown.
      QVERIFY(marker && marker->isHidden());
      // children() can also return objects that are no widgets, such as layouts; the cast leaves
      // them out of the naming rule.
      for (QObject* child : box->children())
        if (auto* w = qobject_cast<QWidget*>(child))
          QVERIFY2(w->objectName().endsWith(QStringLiteral("box12")), qPrintable(w->objectName()));
    }
    // Types without a kind give null, which callers have to expect, as box files can hold such
    // numbers.
    QVERIFY(FindBoxKind(5) == nullptr);
    QVERIFY(FindBoxKind(-1) == nullptr);
  }

  // Positions are only a sort key until Arrange() turns them into gapless coordinates. The column
  // itself is never shown, so isVisible() is false for all three widgets and the hidden flag has
  // to tell them apart.
  void arrangeClosesGapsInPositionOrder() {
    BoxColumn column(TPicBoxWindow::kWidth);
    column.resize(160, 100);
    auto* a = new QWidget;
    a->setObjectName(QStringLiteral("a"));
    a->setFixedSize(TPicBoxWindow::kWidth, 30);
    auto* b = new QWidget;
    b->setObjectName(QStringLiteral("b"));
    b->setFixedSize(TPicBoxWindow::kWidth, 40);
    auto* hidden = new QWidget;
    hidden->setObjectName(QStringLiteral("hidden"));
    hidden->setFixedSize(TPicBoxWindow::kWidth, 40);
    column.AddBox(a, 90);
    column.AddBox(b, 20);
    column.AddBox(hidden, 0);
    // A new child widget counts as hidden until show() is called, so without these calls the
    // column would have nothing to list.
    a->show();
    b->show();
    hidden->hide();
    QCOMPARE(Names(column.List()), (QStringList{"b", "a"}));
    // Before arranging, the lowest box is a, at 90 with a height of 30: 90 + 30 = 120.
    QCOMPARE(column.LastBoxBottom(), 120);
    // Arrange() returns the height used by the visible boxes: b takes 0 to 40 and a follows with
    // 30, which makes 70.
    QCOMPARE(column.Arrange(), 70);
    QCOMPARE(b->y(), 0);
    QCOMPARE(a->y(), 40);
    QCOMPARE(hidden->y(), 0);  // hidden boxes keep their place
    // The boxes fill only 70 of the column's height of 100, yet the panel must not become shorter
    // than the visible part.
    QVERIFY(column.Panel()->height() >= column.VisibleHeight());
  }

  void dragMovesABoxWithinTheColumn() {
    BoxColumn column(TPicBoxWindow::kWidth);
    column.resize(160, 300);
    column.show();
    QVERIFY(QTest::qWaitForWindowExposed(&column));
    auto* top = new TPicBoxWindow(QStringLiteral("top"), 40);
    auto* low = new TPicBoxWindow(QStringLiteral("low"), 40);
    column.AddBox(top, 0);
    column.AddBox(low, 50);
    top->show();
    low->show();
    // Closes the gap between 40 and 50, so low starts the drag at 40.
    column.Arrange();
    QSignalSpy ups(low, &TPicBoxWindow::mouseUp);
    // A press on the free area of the lower box, dragged above the upper one.
    const QPoint start(100, 20);
    QTest::mousePress(low, Qt::LeftButton, Qt::NoModifier, start);
    // A move event has no button of its own; the held left button goes into the set of pressed
    // buttons. The coordinates are relative to low, so 20 - 60 = -40 lies above the box.
    QMouseEvent move(QEvent::MouseMove, QPointF(start.x(), start.y() - 60),
                     low->mapToGlobal(QPointF(start.x(), start.y() - 60)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(low, &move);
    // Without the limit the box would land at 40 - 60 = -20.
    QCOMPARE(low->y(), 0);  // clamped at the top of the column
    QTest::mouseRelease(low, Qt::LeftButton, Qt::NoModifier, QPoint(start.x(), start.y() - 60));
    QCOMPARE(ups.count(), 1);
    QCOMPARE(ups.at(0).at(1).value<Qt::MouseButton>(), Qt::LeftButton);
    column.Arrange();
    // The first Arrange() had put top at 0 as well, so the dragged box has to come first although
    // it cannot get above the other.
    QCOMPARE(Names(column.List()), (QStringList{"low", "top"}));
  }

  void loadBuildsTheColumnFromTheBoxFile() {
    WriteText(home_->Settings() + "/box.dat", kBoxFile);
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    // The quick box first, then by position; hidden and unknown kinds left out.
    QCOMPARE(Names(main.Column->List()), (QStringList{"BoxQuickProcessor", "box3", "box1"}));
    QCOMPARE(main.BoxQuickProcessor->y(), 0);
    TPicBoxWindow* box3 = main.FindBoxWindow(QStringLiteral("box3"));
    // Loading also arranges: box3 moves from its stored 100 to directly below the quick box.
    QCOMPARE(box3->y(), main.BoxQuickProcessor->height());
    QCOMPARE(box3->SettingFile(), QString::fromStdString(SettingsFolder() + "box3.dat"));
    QVERIFY(box3->acceptDrops());
    QVERIFY(main.FindBoxWindow(QStringLiteral("box2"))->isHidden());
    QVERIFY(main.FindBoxWindow(QStringLiteral("box4")) == nullptr);
    // QRect::bottom() is the last row inside the rectangle, so one more gives the first free row
    // below the last box.
    QCOMPARE(main.NextBoxPos(),
             main.FindBoxWindow(QStringLiteral("box1"))->geometry().bottom() + 1);
    QCOMPARE(main.width(), main.Column->width() + 6);
    // Equal limits mean that the user cannot change the window's width.
    QCOMPARE(main.minimumWidth(), main.maximumWidth());
  }

  // Records that have no visible window must survive a load and a save unchanged, or a start would
  // lose hidden boxes and those of a kind this program does not know.
  void saveKeepsOrderHiddenBoxesAndUnknownKinds() {
    WriteText(home_->Settings() + "/box.dat", kBoxFile);
    {
      // The inner block ends the window before the file is read. The window is destroyed before
      // the state, in reverse order of declaration.
      AppState state = PrepareStart();
      TfmMain main(*state.settings, *state.confirmations);
      // box1 dragged to the top of the user boxes.
      main.Column->SetBoxPos(main.FindBoxWindow(QStringLiteral("box1")), 61);
      main.ArrangeBoxes();
    }  // saved when the window goes
    IniFile file(SettingsFolder() + "box.dat");
    // Four records although only two of them have a visible window: box2 is hidden and box4 has no
    // window at all.
    QCOMPARE(file.ReadString("General", "BoxCount", ""), std::string("4"));
    // The section numbers still follow the old file order, so Box_1 is box2 with its stored
    // position of 50.
    QCOMPARE(file.ReadString("Box_1", "Visible", ""), std::string("0"));
    QCOMPARE(file.ReadString("Box_1", "DockPos", ""), std::string("50"));
    QCOMPARE(file.ReadString("Box_3", "BoxType", ""), std::string("7"));
    // The BC box stored its shown values into its new processor file.
    QVERIFY(QFile::exists(home_->Settings() + "/box1.dat"));
    QVERIFY(!QFile::exists(home_->Settings() + "/box3.dat"));  // custom boxes write nothing

    // A second start from the saved file shows that the new order was kept on disk and not just in
    // the window.
    AppState state = PrepareStart();
    TfmMain again(*state.settings, *state.confirmations);
    QCOMPARE(Names(again.Column->List()), (QStringList{"BoxQuickProcessor", "box1", "box3"}));
  }

  void removeTakesRecordFileAndWindow() {
    WriteText(home_->Settings() + "/box.dat", kBoxFile);
    WriteText(home_->Settings() + "/box3.dat", "[General]\nDescription=mine\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    TPicBoxWindow* box3 = main.FindBoxWindow(QStringLiteral("box3"));
    // Reading the text as a property works through the meta-object, so the test need not know the
    // label's class.
    QCOMPARE(FindBoxControl(box3, QStringLiteral("lblName"))->property("text").toString(),
             QStringLiteral("mine"));
    main.Remove1Click(box3);
    QVERIFY(main.FindBoxWindow(QStringLiteral("box3")) == nullptr);
    QVERIFY(!QFile::exists(home_->Settings() + "/box3.dat"));
    QCOMPARE(Names(main.Column->List()), (QStringList{"BoxQuickProcessor", "box1"}));
    // box1 moves up into the place of the removed box, directly under the quick box.
    QCOMPARE(main.FindBoxWindow(QStringLiteral("box1"))->y(), main.BoxQuickProcessor->height());
    IniFile file(SettingsFolder() + "box.dat");
    // The file is read while the window still lives: removing writes the box list at once and does
    // not wait for the save at the end.
    QCOMPARE(file.ReadString("General", "BoxCount", ""), std::string("3"));
    main.Remove1Click(main.BoxQuickProcessor);  // cannot be removed
    QVERIFY(main.Column->Contains(main.BoxQuickProcessor));
  }

  void popupMenuRemovesTheBoxItWasOpenedOn() {
    WriteText(home_->Settings() + "/box.dat", kBoxFile);
    // The language has to be chosen before PrepareStart(), as the captions compared below are
    // those of the started program.
    ChooseLanguage(*home_, "zh_CN");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QStringList items;
    // Separators have no text to compare, so each is noted as "-" to check the grouping too.
    for (QAction* a : main.BoxPopup->actions()) items << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(items, (QStringList{"设置(&S)...", "-", "移除(&R)", "-", "撤销上次处理(&U)",
                                 "打开输出文件夹"}));
    // The quick box cannot be set up nor removed: its own menu only undoes
    // and opens the output folder.
    QContextMenuEvent onQuick(QContextMenuEvent::Mouse, QPoint(5, 5),
                              main.BoxQuickProcessor->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(main.BoxQuickProcessor, &onQuick);
    QVERIFY(!main.BoxPopup->isVisible());
    QVERIFY(main.QuickPopup->isVisible());
    QCOMPARE(main.QuickPopup->actions().size(), 2);
    QCOMPARE(main.QuickPopup->actions()[0]->text(), QStringLiteral("撤销上次处理(&U)"));
    QCOMPARE(main.QuickPopup->actions()[1]->text(), QStringLiteral("打开输出文件夹"));
    // Closed first, so that the next popup opens with no other menu in the way.
    main.QuickPopup->hide();
    TPicBoxWindow* box1 = main.FindBoxWindow(QStringLiteral("box1"));
    QContextMenuEvent onBox(QContextMenuEvent::Mouse, QPoint(5, 5),
                            box1->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box1, &onBox);
    QVERIFY(main.BoxPopup->isVisible());
    // The action carries no box. Which one is removed depends on the box that the menu was opened
    // on.
    main.Remove1->trigger();
    main.BoxPopup->hide();
    QVERIFY(main.FindBoxWindow(QStringLiteral("box1")) == nullptr);
    QCOMPARE(Names(main.Column->List()), (QStringList{"BoxQuickProcessor", "box3"}));
    // A manager of its own reads the file again, so the checks see what was saved and not what the
    // window holds in memory.
    TBoxManager saved(SettingsFolder());
    saved.LoadBoxes();
    QVERIFY(saved.FindBox("box1") == nullptr);
    QVERIFY(saved.FindBox("box2") != nullptr);  // the hidden box's record stays
  }

  void clearAllAsksFirst() {
    WriteText(home_->Settings() + "/box.dat",
              "[General]\nBoxCount=2\nCounter=8\n"
              "[Box_0]\nDockPos=0\nSettingFile=box7.dat\nVisible=1\nBoxType=3\nBoxName=box7\n"
              "[Box_1]\nDockPos=0\nSettingFile=box8.dat\nVisible=1\nBoxType=2\nBoxName=box8\n");
    // Lies in the same folder as the box files but belongs to no box, so clearing must leave it
    // alone.
    WriteText(home_->Settings() + "/bc.def", "[General]\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    // Creates box7.dat, so that its absence after clearing shows a real deletion.
    main.SaveBoxWindows();
    QVERIFY(QFile::exists(home_->Settings() + "/box7.dat"));

    {
      // The block limits the lifetime of this answer, so the later question is met by the one that
      // says yes.
      MessageBoxAnswer no(QMessageBox::No);
      main.TBXItem13Click();
      QVERIFY(no.Seen());
      QCOMPARE(no.Text(), QStringLiteral("Are you sure you want to clear all Pictavo panels?"));
    }
    // The quick box and the two user boxes: answering no removes none of them.
    QCOMPARE(main.Column->List().size(), 3);

    // The quick box stays wherever it stands.
    main.Column->SetBoxPos(main.BoxQuickProcessor, 500);
    main.ArrangeBoxes();
    MessageBoxAnswer yes(QMessageBox::Yes);
    main.TBXItem13Click();
    QVERIFY(yes.Seen());
    QCOMPARE(Names(main.Column->List()), QStringList{"BoxQuickProcessor"});
    // The only box left moves from below the others back to the top.
    QCOMPARE(main.BoxQuickProcessor->y(), 0);
    IniFile file(SettingsFolder() + "box.dat");
    QCOMPARE(file.ReadString("General", "BoxCount", ""), std::string("0"));
    // The counter keeps its 8 although the box count falls to 0.
    QCOMPARE(file.ReadString("General", "Counter", ""), std::string("8"));
    QVERIFY(!file.SectionExists("Box_0"));
    QVERIFY(!QFile::exists(home_->Settings() + "/box7.dat"));
    QVERIFY(!QFile::exists(home_->Settings() + "/box8.dat"));
    QVERIFY(QFile::exists(home_->Settings() + "/bc.def"));
  }

  // A box name becomes part of a file name. One that leads out of the folder, or is empty, must
  // get no window, while a good record after them still loads.
  void namesThatAreNoFileNamesGetNoWindow() {
    WriteText(home_->Path(QStringLiteral("data/victim.dat")), "keep me");
    WriteText(home_->Settings() + "/box.dat",
              "[General]\nBoxCount=3\n"
              "[Box_0]\nBoxType=3\nBoxName=../victim\n"
              "[Box_1]\nBoxType=3\nBoxName=\n"
              "[Box_2]\nBoxType=3\nBoxName=box5\n");
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    QCOMPARE(Names(main.Column->List()), (QStringList{"BoxQuickProcessor", "box5"}));
    // Removing a box also deletes its file, so this call checks that such a name does not reach a
    // file in the folder above.
    main.BoxManager->RemoveBox("../victim");
    QVERIFY(QFile::exists(home_->Path(QStringLiteral("data/victim.dat"))));
    QCOMPARE(main.BoxManager->Count(), 2);
  }

  void damagedFilesStartWithDefaults() {
    WriteText(home_->Settings() + "/box.dat",
              QByteArray("\x00\xff[Box_0\n==\n[General]\nBoxCount=zz\n", 34));
    // The text has 19 bytes; the twentieth is the zero that closes the literal, so the file ends
    // in one.
    WriteText(home_->Data() + "/Pictavo.ini", QByteArray("\xff\xfe[Window\nHeight=\x01\n", 20));
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    // Showing the window takes the start one step further than building it, with the damaged
    // settings in use.
    main.show();
    QCOMPARE(Names(main.Column->List()), QStringList{"BoxQuickProcessor"});
  }

 private:
  std::unique_ptr<TempHome> home_;
};

// Creates the application object and runs the slots in the order of their declaration. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstColumn)
#include "tst_column.moc"
