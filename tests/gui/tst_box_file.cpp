// SPDX-License-Identifier: GPL-3.0-or-later
// The box file "box.dat", the window settings "Pictavo.ini" and the
// stand-ins for the registry, the autostart value and the semaphore.
#include <QFile>
#include <QtTest>

#include "gui_support.h"
#include "platform/autostart.h"
#include "platform/ini_file.h"
#include "platform/single_instance.h"
#include "platform/user_store.h"
#include "shell/box_manager.h"
#include "shell/settings.h"

using namespace pictavo;
using pictavo::test::ReadText;
using pictavo::test::TempHome;
using pictavo::test::WriteText;

// These tests need no window. They lay out files by hand or through the class under test, then
// read them back with a separate IniFile or a second object, so a value that exists only in memory
// cannot pass.
class TstBoxFile : public QObject {
  Q_OBJECT

 private slots:
  // TempHome has to exist before SettingsFolder() or a default path is asked for, because it sets
  // the environment variables they depend on.
  void init() { home_ = std::make_unique<TempHome>(); }
  void cleanup() { home_.reset(); }

  void firstStartHasNoBoxes() {
    TBoxManager manager(SettingsFolder());
    manager.LoadBoxes();
    QCOMPARE(manager.Count(), 0);
    manager.SaveBoxes();
    IniFile file(SettingsFolder() + "box.dat");
    // The default "?" tells a written zero from a missing key.
    QCOMPARE(file.ReadString("General", "BoxCount", "?"), std::string("0"));
  }

  // Three boxes take the counter to 3. Removing box2 does not lower it, so the next box is box4
  // and not a second box2, which could otherwise be mistaken for the removed one.
  void namesAreNeverReused() {
    TBoxManager manager(SettingsFolder());
    manager.AddBox(btResize);
    manager.AddBox(btBC);
    manager.AddBox(btHSL);
    // Written by hand so that RemoveBox surely has a settings file to delete.
    WriteText(home_->Settings() + "/box2.dat", "[General]\n");
    manager.RemoveBox("box2");
    QVERIFY(!QFile::exists(home_->Settings() + "/box2.dat"));
    TBox& added = manager.AddBox(btCustom);
    QCOMPARE(added.BoxName, std::string("box4"));
    QCOMPARE(added.SettingFile, SettingsFolder() + "box4.dat");
    QCOMPARE(added.Visible, false);
    manager.SaveBoxes();

    IniFile file(SettingsFolder() + "box.dat");
    QCOMPARE(file.ReadString("General", "Counter", ""), std::string("4"));
    QCOMPARE(file.ReadString("General", "BoxCount", ""), std::string("3"));
    // Sections are numbered by position and not by name: after the removal box3 moves up to Box_1
    // and box4 to Box_2. The setting file is saved without its folder, which loading puts in front
    // again.
    const char* names[] = {"box1", "box3", "box4"};
    for (int i = 0; i < 3; ++i) {
      const std::string section = "Box_" + std::to_string(i);
      QCOMPARE(file.ReadString(section, "BoxName", ""), std::string(names[i]));
      QCOMPARE(file.ReadString(section, "SettingFile", ""), std::string(names[i]) + ".dat");
    }
    QVERIFY(!file.SectionExists("Box_3"));
  }

  // BoxCount is 1, so only Box_0 is loaded, yet saving also clears BOX_5 and even "boxes", which
  // would otherwise stay behind as leftovers. Sections of other names and the counter of 9
  // survive.
  void saveErasesEveryBoxSectionInAnyCase() {
    WriteText(home_->Settings() + "/box.dat",
              "[General]\nBoxCount=1\nCounter=9\n[Box_0]\nBoxName=box9\nBoxType=3\n"
              "[BOX_5]\nBoxName=old\n[boxes]\nx=1\n[Other]\nkeep=1\n");
    TBoxManager manager(SettingsFolder());
    manager.LoadBoxes();
    QCOMPARE(manager.Count(), 1);
    manager.SaveBoxes();
    IniFile file(SettingsFolder() + "box.dat");
    QVERIFY(!file.SectionExists("BOX_5"));
    QVERIFY(!file.SectionExists("boxes"));
    QVERIFY(file.SectionExists("Other"));
    QCOMPARE(file.ReadString("General", "Counter", ""), std::string("9"));
    QCOMPARE(file.ReadString("Box_0", "BoxName", ""), std::string("box9"));
    // The file gave no Visible value; the box was loaded as visible, and that is written out.
    QCOMPARE(file.ReadString("Box_0", "Visible", ""), std::string("1"));
  }

  // Box_0 holds good values, with DockPos in dollar hex ($10 is 16). Box_1 holds damaged or
  // missing ones, each of which must fall back by itself without costing the box.
  void loadReadsEveryField() {
    WriteText(home_->Settings() + "/box.dat",
              "[General]\nBoxCount=2\n[Box_0]\nDockPos=$10\nSettingFile=box1.dat\nVisible=0\n"
              "BoxType=2\nBoxName=box1\n[Box_1]\nDockPos=oops\nVisible=yes\nBoxType=9\n"
              "BoxName=box7\n");
    TBoxManager manager(SettingsFolder());
    manager.LoadBoxes();
    QCOMPARE(manager.Count(), 2);
    const TBox& a = *manager.Boxes[0];
    QCOMPARE(a.DockPos, 16);
    QCOMPARE(a.SettingFile, SettingsFolder() + "box1.dat");
    QCOMPARE(a.Visible, false);
    QCOMPARE(a.BoxType, int(btHSL));
    const TBox& b = *manager.Boxes[1];
    QCOMPARE(b.DockPos, 0);     // no number: the default
    QCOMPARE(b.Visible, true);  // "yes" is no integer
    // With no file name given, the folder prefix is all that is left.
    QCOMPARE(b.SettingFile, SettingsFolder());
    QCOMPARE(b.BoxType, 9);  // kept, so it is saved back as it was
    manager.SaveBoxes();
    QCOMPARE(IniFile(SettingsFolder() + "box.dat").ReadString("Box_1", "BoxType", ""),
             std::string("9"));
  }

  void damagedCountsMakeNoMoreBoxesThanSections() {
    WriteText(home_->Settings() + "/box.dat",
              "[General]\nBoxCount=2000000000\n[Box_0]\nBoxName=box1\n");
    TBoxManager manager(SettingsFolder());
    manager.LoadBoxes();
    // The file has two sections, General and Box_0, so the bound is 2; taking the count at its
    // word would mean two billion boxes.
    QVERIFY(manager.Count() <= 2);
    WriteText(home_->Settings() + "/box.dat", "[General]\nBoxCount=-4\n");
    TBoxManager negative(SettingsFolder());
    negative.LoadBoxes();
    QCOMPARE(negative.Count(), 0);
  }

  void counterAtTheTopOfTheRangeDoesNotOverflow() {
    WriteText(home_->Settings() + "/box.dat", "[General]\nCounter=2147483647\n");
    TBoxManager manager(SettingsFolder());
    // 2147483647 is the largest 32-bit signed integer, so the next number needs a wider type.
    // LoadBoxes is not called: the counter has to come from the file without it.
    QCOMPARE(manager.NewBoxName(), std::string("box2147483648"));
  }

  void findBoxTakesTheLastExactMatch() {
    TBoxManager manager(SettingsFolder());
    TBox& first = manager.AddBox(btResize);
    // AddBox hands out distinct names, so the duplicate has to be made by hand.
    first.BoxName = "same";
    TBox& second = manager.AddBox(btBC);
    second.BoxName = "same";
    QCOMPARE(manager.FindBox("same"), &second);
    QVERIFY(manager.FindBox("SAME") == nullptr);
    // An unknown name is ignored, and a name held twice costs one box per call: the count goes
    // from 2 to 2 and then to 1.
    manager.RemoveBox("nobody");
    QCOMPARE(manager.Count(), 2);
    manager.RemoveBox("same");
    QCOMPARE(manager.Count(), 1);
    // One of the references above may dangle after the removal, so the survivor is reached through
    // `Boxes`.
    QCOMPARE(manager.FindBox("same"), manager.Boxes[0].get());
  }

  void settingsDefaults() {
    TSettings settings(home_->Data().toStdString() + "/Pictavo.ini", [] { return 740; });
    QCOMPARE(settings.ReadAlwaysOnTop(), true);
    QCOMPARE(settings.ReadAutoHide(), true);
    QCOMPARE(settings.ReadAutoResize(), true);
    QCOMPARE(settings.ReadBalloonHint(), true);
    QCOMPARE(settings.ReadFirstTime(), true);
    QCOMPARE(settings.ReadHeight(), 300);
    QCOMPARE(settings.ReadLeft(), -100);
    QCOMPARE(settings.ReadMinimizeNotification(), true);
    QCOMPARE(settings.ReadOpacity(), 100);
    QCOMPARE(settings.ReadSkin(), std::string("Athen"));
    // No top is stored; 440 is the callback's 740 less the default height of 300.
    QCOMPARE(settings.ReadTop(), 440);
    QVERIFY(!QFile::exists(home_->Data() + "/Pictavo.ini"));  // reading creates nothing
  }

  // One text is read both as a number and as a switch. $FA and 0xfa are 15 × 16 + 10 = 250. Text
  // that is not a number from end to end gives the defaults, 300 and true, so "25px" does not
  // count as 25. A negative height is passed on as it is, and any number but zero switches the
  // hint on.
  void settingsNumbers_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("hint");
    QTest::newRow("decimal") << QByteArray("250") << 250 << true;
    QTest::newRow("dollar hex") << QByteArray("$FA") << 250 << true;
    QTest::newRow("0x hex") << QByteArray("0xfa") << 250 << true;
    QTest::newRow("negative") << QByteArray("-5") << -5 << true;
    QTest::newRow("not a number") << QByteArray("tall") << 300 << true;
    QTest::newRow("trailing junk") << QByteArray("25px") << 300 << true;
    QTest::newRow("zero is false") << QByteArray("0") << 0 << false;
    QTest::newRow("two is true") << QByteArray("2") << 2 << true;
  }
  void settingsNumbers() {
    QFETCH(QByteArray, text);
    QFETCH(int, height);
    QFETCH(bool, hint);
    WriteText(home_->Data() + "/Pictavo.ini",
              "[Window]\nHeight=" + text + "\nBalloonHint=" + text + "\n");
    TSettings settings(home_->Data().toStdString() + "/Pictavo.ini", [] { return 600; });
    QCOMPARE(settings.ReadHeight(), height);
    QCOMPARE(settings.ReadBalloonHint(), hint);
  }

  void settingsWriteAtOnce() {
    const std::string path = home_->Data().toStdString() + "/Pictavo.ini";
    TSettings settings(path, [] { return 600; });
    settings.WriteAutoHide(false);
    settings.WriteLeft(-140);
    settings.WriteSkin("MacOS");
    // `settings` is still alive here, so the values cannot have waited for its destructor to be
    // written.
    IniFile file(path);
    QCOMPARE(file.ReadString("Window", "AutoHide", ""), std::string("0"));
    QCOMPARE(file.ReadString("Window", "Left", ""), std::string("-140"));
    QCOMPARE(file.ReadString("Window", "Skin", ""), std::string("MacOS"));
    // A second object on the file sees the writes: nothing is cached.
    TSettings other(path, [] { return 600; });
    QCOMPARE(other.ReadAutoHide(), false);
    settings.WriteAutoHide(true);
    QCOMPARE(other.ReadAutoHide(), true);
  }

  // The switch has no key of its own in the ini file: reading looks at the autostart entry, and
  // switching off deletes it.
  void runAtStartupIsTheAutostartEntry() {
    TSettings settings(home_->Data().toStdString() + "/Pictavo.ini", [] { return 600; });
    QCOMPARE(settings.ReadRunAtStartup(), false);
    settings.WriteRunAtStartup(true);
    QCOMPARE(settings.ReadRunAtStartup(), true);
    const QByteArray entry = ReadText(QString::fromStdString(AutostartPath()));
    // The program's path stands in quotes so that a folder with spaces in its name remains one
    // argument.
    QVERIFY2(entry.contains("Exec=\"" + QFile::encodeName(QCoreApplication::applicationFilePath()) +
                            "\""),
             entry.constData());
    settings.WriteRunAtStartup(false);
    QCOMPARE(settings.ReadRunAtStartup(), false);
    QVERIFY(!QFile::exists(QString::fromStdString(AutostartPath())));
    // An entry whose command is only blanks counts as off. WriteText makes no folders, so this
    // relies on the one the earlier entry was written to.
    WriteText(QString::fromStdString(AutostartPath()), "[Desktop Entry]\nExec=  \n");
    QCOMPARE(settings.ReadRunAtStartup(), false);
  }

  // Both paths use the same value name, so a store that ignored the path would mix them up. The
  // default 7 differs from the stored 1 and 0, which tells a stored zero from a missing value.
  void userStoreKeepsValuesPerKeyPath() {
    UserStore store(UserStore::DefaultPath());
    QCOMPARE(store.ReadInteger("Software\\Pictavo\\DSA1\\Rotate", "DSA_State", 7), 7);
    store.WriteInteger("Software\\Pictavo\\DSA1\\Rotate", "DSA_State", 1);
    store.WriteInteger("Software\\Pictavo\\DSA1\\RedEye", "DSA_State", 0);
    // Opened while the first store still lives, so each write must already have reached the file.
    UserStore other(UserStore::DefaultPath());
    QCOMPARE(other.ReadInteger("Software\\Pictavo\\DSA1\\Rotate", "DSA_State", 7), 1);
    QCOMPARE(other.ReadInteger("Software\\Pictavo\\DSA1\\RedEye", "DSA_State", 7), 0);
    QVERIFY(!other.ValueExists("Software\\Pictavo\\DSA1\\Rotate", "LastResult"));
  }

  // Both holders are in one process, so the lock has to belong to the object: a POSIX record lock
  // belongs to the process and would let the second one in.
  void secondLockHolderIsRefused() {
    const std::string folder = home_->Path(QStringLiteral("runtime")).toStdString();
    // Held by pointer so that the first holder can end in the middle of the test; the object
    // refused before may then try again.
    auto first = std::make_unique<SingleInstance>();
    QVERIFY(first->Acquire(folder, "QuernpadSemaphore"));
    SingleInstance second;
    QVERIFY(!second.Acquire(folder, "QuernpadSemaphore"));
    first.reset();  // the first copy ends
    QVERIFY(second.Acquire(folder, "QuernpadSemaphore"));
    // A folder where no lock file can be made: run as a first copy.
    SingleInstance nowhere;
    // Failing to make a lock file is not the same as finding it held: the program should still
    // start, so Acquire answers true.
    QVERIFY(nowhere.Acquire(folder + "/missing/deeper", "QuernpadSemaphore"));
  }

 private:
  std::unique_ptr<TempHome> home_;
};

QTEST_MAIN(TstBoxFile)
#include "tst_box_file.moc"
