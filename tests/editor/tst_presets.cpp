// SPDX-License-Identifier: GPL-3.0-or-later
// Presets: saving the editor's processor into the presets folder and loading
// one into another editor, the folder's first creation with the shipped
// presets, and every shipped preset run by pictavo-cli.
#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "editor/editor_support.h"
#include "editor/presets.h"
#include "editor/processor_editor.h"
#include "engine/processor.h"
#include "imaging/image_file.h"

using namespace pictavo;
using pictavo::test::ModalWatcher;

namespace {

// What the next file dialog showed, and the file it was given.
struct DialogSeen {
  // Both fields are written only when a file dialog is answered, so they keep their earlier values
  // if none opens.
  QString folder;
  QString proposed;
};

// Answers the next file dialog with `path` (cancels it when empty).
ModalWatcher AnswerFileDialog(const QString& path, DialogSeen* seen) {
  // The path is copied into the callback but `seen` is kept as a bare pointer, so the DialogSeen
  // has to outlive the returned watcher.
  return ModalWatcher([path, seen](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return;
    if (seen) {
      // Read before the answer is typed below, so `seen` holds what the editor proposed and not
      // the test's own path.
      seen->folder = dialog->directory().absolutePath();
      if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        seen->proposed = edit->text();
    }
    if (path.isEmpty()) return dialog->reject();
    // selectFile leaves the name edit alone once it has the focus, which
    // depends on how soon the window was activated: type the path instead.
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      edit->setText(path);
    else
      dialog->selectFile(path);
    // QFileDialog::accept() is protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

// Answers the save dialog with `path`, then the message box that follows
// (if one does) with `button`, and keeps what that box said.
class SaveAnswers : public QObject {
 public:
  // Create it before clicking the save button: the dialogs run inside click(), so only a timer
  // firing in their event loops can answer them.
  SaveAnswers(QString path, QMessageBox::StandardButton button)
      : path_(std::move(path)), button_(button) {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }
  // Stays empty when no message box came up, which makes the callers' contains() checks fail.
  QString Question() const { return question_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // `answered_` limits this to one answer. If the file dialog is still the active modal at a
    // later tick, neither branch applies and the poll just waits for the message box.
    if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !answered_) {
      answered_ = true;
      if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(path_);
      QMetaObject::invokeMethod(dialog, "accept");
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // The text is taken before the click, since the box may be gone once it is answered. The
      // timer stops first, so one object answers a single box.
      question_ = box->text();
      timer_.stop();
      // button() returns null for a standard button the box does not have, so `button_` must be
      // one that the expected box offers.
      box->button(button_)->click();
    }
  }

  QString path_;
  QMessageBox::StandardButton button_;
  QTimer timer_;
  bool answered_ = false;
  QString question_;
};

// Returns bare file names from the source tree, sorted by name. The tests join them either to the
// source folder or to the user's presets folder.
QStringList ShippedPresets() {
  return QDir(QStringLiteral(PICTAVO_SOURCE_DIR "/resources/presets"))
      .entryList({QStringLiteral("*.bps")}, QDir::Files, QDir::Name);
}

// Looks for the caption shown in the list, not the procedure's key: the procedure found under
// "Resize" is listed as "Resize Image". Gives -1 when no row matches.
int Row(const QListWidget* list, const QString& caption) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == caption) return i;
  return -1;
}

}  // namespace

// QtTest calls init() before each test slot and cleanup() after it, so no test finds presets saved
// by another.
class TestPresets : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    // The "home" folder is named but not created, so each test starts without a presets folder.
    qputenv("PICTAVO_HOME", dir_->filePath(QStringLiteral("home")).toUtf8());
  }
  void cleanup() { dir_.reset(); }

  void roundTripKeepsOrderAndChecks();
  void emptyDescriptionProposesDotBps();
  void cancelChangesNothing();
  void presetLackingKeysChangesOnlyWhatItHolds();
  void folderThatCannotBeMadeSavesNothing();
  void shippedPresetsRunThroughTheCli();
  void shippedPresetsAreNeverReplaced();

 private:
  // The processor is assigned before show() so that the window comes up with its values. The
  // editor works on its own object, and the caller's stays as it was.
  std::unique_ptr<TfmProcessor> Open(const TProcessor& processor) {
    auto editor = std::make_unique<TfmProcessor>();
    *editor->Processor = processor;
    editor->show();
    return editor;
  }
  std::unique_ptr<QTemporaryDir> dir_;
};

void TestPresets::roundTripKeepsOrderAndChecks() {
  TProcessor first;
  first.Description = "Square crop";
  // Crop runs before Resize; Crop on, Resize off.
  first.ImageProcs.Find("Crop")->Order = 0;
  first.ImageProcs.Find("Rotate")->Order = 7;
  first.ImageProcs.Find("Crop")->Enabled = true;
  first.ImageProcs.SetFloat("Resize", "Width", 640);
  auto editor = Open(first);
  // Opening the editor must not create the folder; only the save below may.
  QVERIFY(!QFileInfo::exists(PresetsFolder()));
  DialogSeen seen;
  const QString path = PresetsFolder() + QStringLiteral("/Square crop.bps");
  {
    ModalWatcher watcher = AnswerFileDialog(path, &seen);
    editor->btnSavePreset->click();
    QVERIFY(watcher.Seen());
  }
  QCOMPARE(seen.proposed, QStringLiteral("Square crop.bps"));
  QCOMPARE(seen.folder, QDir(PresetsFolder()).absolutePath());
  QVERIFY(QFileInfo::exists(path));
  // The first save made the folder with the shipped presets in it.
  for (const QString& name : ShippedPresets())
    QVERIFY2(QFileInfo(PresetsFolder() + QLatin1Char('/') + name).isWritable(), qPrintable(name));
  QVERIFY(editor->isVisible());  // saving leaves the window open

  // Saving again under the same name asks first (the letter replaces it
  // without a question): No keeps the preset, Yes replaces it.
  editor->txtDescription->setText(QStringLiteral("Square crop 2"));
  // The order matters: after No the file must still say "Square crop", which could no longer be
  // checked once Yes had written "Square crop 2".
  for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    SaveAnswers answers(path, answer);
    editor->btnSavePreset->click();
    QVERIFY2(answers.Question().contains(QStringLiteral("exists already")),
             qPrintable(answers.Question()));
    TProcessor saved;
    saved.LoadFromFile(path.toStdString());
    QCOMPARE(saved.Description,
             std::string(answer == QMessageBox::Yes ? "Square crop 2" : "Square crop"));
  }

  // Another editor loads it: Crop above Resize, the same checks and values.
  auto other = Open(TProcessor());
  {
    ModalWatcher watcher = AnswerFileDialog(path, &seen);
    other->btnLoadPreset->click();
  }
  QCOMPARE(seen.folder, QDir(PresetsFolder()).absolutePath());
  const int crop = Row(other->lstProcs, QStringLiteral("Crop"));
  const int resize = Row(other->lstProcs, QStringLiteral("Resize Image"));
  QVERIFY(crop >= 0 && resize >= 0);
  QVERIFY(crop < resize);
  // Rows are compared by position, so this checks the order of the procedures as well as their
  // captions and checks.
  for (int i = 0; i < editor->lstProcs->count(); ++i) {
    const QListWidgetItem* item = editor->lstProcs->item(i);
    QCOMPARE(other->lstProcs->item(i)->text(), item->text());
    QCOMPARE(other->lstProcs->item(i)->checkState(), item->checkState());
  }
  QCOMPARE(other->txtDescription->text(), QStringLiteral("Square crop 2"));
  // Brings the controls' state back into the processor, so the checks below cover what the window
  // holds and not just what was read from the file.
  other->SaveToProcessor();
  QCOMPARE(other->Processor->ImageProcs.GetStr("Resize", "Width", ""), std::string("640"));
  QCOMPARE(other->Processor->ImageProcs.Find("Crop")->Order, 0);
  QVERIFY(other->Processor->ImageProcs.Find("Crop")->Enabled);
}

// The proposed name is the description followed by ".bps", so an empty description leaves the
// suffix alone. The empty path cancels the dialog once the name has been read.
void TestPresets::emptyDescriptionProposesDotBps() {
  auto editor = Open(TProcessor());
  DialogSeen seen;
  ModalWatcher watcher = AnswerFileDialog(QString(), &seen);
  editor->btnSavePreset->click();
  QCOMPARE(seen.proposed, QStringLiteral(".bps"));
}

void TestPresets::cancelChangesNothing() {
  TProcessor processor;
  processor.Description = "kept";
  auto editor = Open(processor);
  {
    ModalWatcher watcher = AnswerFileDialog(QString(), nullptr);
    editor->btnSavePreset->click();
    QVERIFY(watcher.Seen());
  }
  QVERIFY(!QFileInfo::exists(PresetsFolder() + QStringLiteral("/kept.bps")));
  {
    ModalWatcher watcher = AnswerFileDialog(QString(), nullptr);
    editor->btnLoadPreset->click();
    QVERIFY(watcher.Seen());
  }
  QCOMPARE(editor->txtDescription->text(), QStringLiteral("kept"));
}

void TestPresets::presetLackingKeysChangesOnlyWhatItHolds() {
  const QString path = dir_->filePath(QStringLiteral("small.bps"));
  {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One section with a single key: Width must become 123, while Height 77 and Quality 55, which
    // the preset does not mention, must survive the load.
    file.write("[PRM_Resize]\nWidth=123\n");
  }
  TProcessor processor;
  processor.Description = "before";
  processor.ImageProcs.SetFloat("Resize", "Height", 77);
  processor.JPEGSettings.SetFloat("Quality", 55);
  auto editor = Open(processor);
  {
    ModalWatcher watcher = AnswerFileDialog(path, nullptr);
    editor->btnLoadPreset->click();
  }
  editor->SaveToProcessor();
  const TProcessor& p = *editor->Processor;
  QCOMPARE(p.ImageProcs.GetStr("Resize", "Width", ""), std::string("123"));
  QCOMPARE(p.ImageProcs.GetStr("Resize", "Height", ""), std::string("77"));
  QCOMPARE(p.JPEGSettings.GetStr("Quality", ""), std::string("55"));
  QCOMPARE(p.Description, std::string());  // a preset without one clears it
}

void TestPresets::folderThatCannotBeMadeSavesNothing() {
  // The data folder is a file: nothing can be made inside it.
  const QString home = dir_->filePath(QStringLiteral("file"));
  {
    QFile file(home);
    // Opening for writing is enough to create the empty file that stands where the data folder
    // should be.
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  // Replaces the value set by init() and must come before the save; the next test's init() sets it
  // again.
  qputenv("PICTAVO_HOME", home.toUtf8());
  TProcessor processor;
  processor.Description = "x";
  auto editor = Open(processor);
  ModalWatcher watcher;
  editor->btnSavePreset->click();
  QVERIFY(watcher.Seen());
  QCOMPARE(watcher.Icon(), QMessageBox::Critical);
  QVERIFY2(watcher.Text().contains(QStringLiteral("presets")), qPrintable(watcher.Text()));
}

void TestPresets::shippedPresetsRunThroughTheCli() {
  const QStringList presets = ShippedPresets();
  // A missing or empty source folder gives an empty list, and the loop below would then pass
  // without running anything.
  QVERIFY(presets.size() >= 5);
  for (const QString& name : presets) {
    // Each preset gets a folder of its own, so the count of pictures below is not mixed with
    // another preset's output.
    const QString folder = dir_->filePath(name + QStringLiteral(".run"));
    QVERIFY(QDir().mkpath(folder));
    const QString photo = folder + QStringLiteral("/photo.jpg");
    Image picture(64, 48);
    picture.Fill(MakeColor(90, 140, 200));
    SaveImageFile(photo.toStdString(), picture);
    QProcess cli;
    cli.start(QStringLiteral(PICTAVO_CLI),
              {QStringLiteral("process"),
               QStringLiteral(PICTAVO_SOURCE_DIR "/resources/presets/") + name, photo});
    // Also false when the program could not be started, not only after 60 seconds.
    QVERIFY(cli.waitForFinished(60000));
    QVERIFY2(cli.exitCode() == 0, qPrintable(name + QStringLiteral(": ") + cli.readAll()));
    TProcessor preset;
    preset.LoadFromFile(
        (QStringLiteral(PICTAVO_SOURCE_DIR "/resources/presets/") + name).toStdString());
    QVERIFY2(!preset.Description.empty(), qPrintable(name));
    // Every preset writes a new picture beside the photo and keeps the photo.
    int pictures = 0;
    // Subfolders are searched too, so a preset that writes into a folder below the photo's still
    // counts: the photo plus one output makes 2.
    for (QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext(); it.next())
      ++pictures;
    QVERIFY2(pictures == 2, qPrintable(name));
    // The count alone would also accept two new pictures with the photo gone.
    QVERIFY(QFileInfo::exists(photo));
  }
}

void TestPresets::shippedPresetsAreNeverReplaced() {
  TProcessor mine;
  mine.Description = "Mine";
  auto editor = Open(mine);
  // Makes the presets folder now, because the shipped file has to be read before the save is
  // tried.
  ForcePresetsFolder();
  const QString shipped = PresetsFolder() + QLatin1Char('/') + ShippedPresets().first();
  const QByteArray before = [&shipped] {
    QFile file(shipped);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  {
    SaveAnswers answers(shipped, QMessageBox::Ok);
    editor->btnSavePreset->click();
    QVERIFY2(answers.Question().contains(QStringLiteral("comes with Pictavo")),
             qPrintable(answers.Question()));
  }
  QFile file(shipped);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Compared byte for byte, so even a rewrite with equivalent settings would fail.
  QCOMPARE(file.readAll(), before);
}

// The class is declared in a source file, so its moc output has to be included after it for the
// test to link.
QTEST_MAIN(TestPresets)
#include "tst_presets.moc"
