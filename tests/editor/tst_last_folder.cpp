// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's Browse buttons start in the folder chosen last, kept in
// "Pictavo.ini"; a folder written in the field wins, and a folder that is
// gone is forgotten.
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor/editor_support.h"
#include "editor/last_folder.h"
#include "editor/processor_editor.h"
#include "platform/ini_file.h"

using namespace pictavo;
using pictavo::test::ModalWatcher;

class TestLastFolder : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QDir(dir_->path()).mkpath(QStringLiteral("home"));
    QDir(dir_->path()).mkpath(QStringLiteral("first"));
    QDir(dir_->path()).mkpath(QStringLiteral("second"));
    qputenv("PICTAVO_HOME", Path("home").toUtf8());
  }
  void cleanup() { dir_.reset(); }

  void rememberedFolderIsStoredAndGoneFolderForgotten() {
    QCOMPARE(LastFolder(), QString());
    RememberFolder(Path("first") + "/photo.jpg");  // a file stands for its folder
    QCOMPARE(LastFolder(), Path("first"));
    QCOMPARE(IniFile(Path("home/Pictavo.ini").toStdString()).ReadString("Window", "LastFolder", ""),
             Path("first").toStdString());
    QCOMPARE(BrowseStart(QStringLiteral("/typed")), QStringLiteral("/typed"));
    QCOMPARE(BrowseStart(QString()), Path("first"));
    QDir(Path("first")).removeRecursively();
    QCOMPARE(LastFolder(), QString());
  }

  // The output folder's Browse: opens in the folder chosen last, and
  // remembers the new choice for the next editor.
  void outputFolderBrowseStartsWhereTheLastEnded() {
    RememberFolder(Path("first"));
    TfmProcessor editor;
    editor.show();
    editor.rbFolderSpecific->setChecked(true);
    editor.txtOutputFolder->clear();
    QString openedIn;
    ModalWatcher chooser([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QVERIFY(dialog);
      openedIn = dialog->directory().absolutePath();
      dialog->setDirectory(Path("second"));
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as OK does
    });
    editor.Button5Click();  // the Browse button, which the status timer enables later
    QCOMPARE(openedIn, Path("first"));
    QCOMPARE(editor.txtOutputFolder->text(), Path("second"));
    QCOMPARE(LastFolder(), Path("second"));
  }

 private:
  QString Path(const char* relative) const { return dir_->filePath(QLatin1String(relative)); }

  std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(TestLastFolder)
#include "tst_last_folder.moc"
