// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's boxes through the processor editor: creating a box,
// editing a box's settings and the quick box's custom run.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>

#include "editor/processor_editor.h"
#include "engine/processor.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/quick_box.h"
#include "shell/settings.h"
#include "widgets/box_column.h"
#include "widgets/thin_progress_bar.h"

namespace pictavo {

namespace {

// An editor for a box of `kind`: the whole editor for custom boxes, the
// output settings under the kind's caption for the others.
void SetUpEditor(TfmProcessor& editor, const BoxKind& kind) {
  if (kind.type == btCustom) {
    editor.Tag = kEditCustomBox;
  } else {
    editor.Tag = kEditFixedBox;
    editor.setWindowTitle(BoxText(kind.editorCaption));
  }
}

}  // namespace

// mnuView's neighbour mnuFile must exist before this is called. Entries appear in the order of the
// add() calls, and the closing separator sets them off from whatever is added to the File menu
// afterwards.
void TfmMain::BuildNewBoxMenu() {
  mnuNewBox = mnuFile->addMenu(tr("&New box"));
  mnuNewBox->setObjectName(QStringLiteral("mnuNewBox"));
  const auto add = [this](const char* name, const QString& caption, const QKeySequence& keys,
                          void (TfmMain::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, handler);
    mnuNewBox->addAction(action);
    // Added to the window as well as the menu, so the shortcut does not depend on the menu being
    // reachable.
    addAction(action);
    return action;
  };
  actCustomBox = add("actCustomBox", tr("C&ustom box"), QKeySequence(Qt::CTRL | Qt::Key_1),
                     &TfmMain::advanceboxclick);
  mnuNewBox->addSeparator();
  actResizeBox = add("actResizeBox", tr("&Resize box"), QKeySequence(Qt::CTRL | Qt::Key_R),
                     &TfmMain::Resizeboxclick);
  actBCBox = add("actBCBox", tr("&Brightness and contrast box"), QKeySequence(Qt::CTRL | Qt::Key_B),
                 &TfmMain::BCBoxClick);
  actRGBBox = add("actRGBBox", tr("&Colour balance box"), QKeySequence(Qt::CTRL | Qt::Key_C),
                  &TfmMain::RGBBoxClick);
  actHSLBox = add("actHSLBox", tr("&Hue and saturation box"), QKeySequence(Qt::CTRL | Qt::Key_H),
                  &TfmMain::HSBoxClick);
  mnuFile->addSeparator();
}

// Creates a box in one of two ways: without a processor the editor asks for the settings, with one
// they are saved as given and nothing is asked. Returns null if the editor is cancelled or no box
// came about. The caller keeps ownership of `processor`.
TPicBoxWindow* TfmMain::NewBox(int kindType, const TProcessor* processor) {
  // A given processor forces the custom kind, whatever kindType says.
  const BoxKind* kind = FindBoxKind(processor ? int(btCustom) : kindType);
  if (!kind) return nullptr;
  std::string settingFile;
  std::string boxName;
  try {
    if (!processor) {
      TfmProcessor editor(this);
      SetUpEditor(editor, *kind);
      if (kind->defaultFile) editor.Processor->LoadFromFile(SettingsFolder() + kind->defaultFile);
      // Cancelling returns before AddBox, so it leaves neither a record nor a setting file behind.
      if (ShowModalForm(editor) != QDialog::Accepted) return nullptr;
      const TBox& record = BoxManager->AddBox(kind->type);
      settingFile = record.SettingFile;
      boxName = record.BoxName;
      editor.Processor->SaveToFile(settingFile);
      // The next new box of this kind starts with these settings.
      if (kind->defaultFile) editor.Processor->SaveToFile(SettingsFolder() + kind->defaultFile);
    } else {
      const TBox& record = BoxManager->AddBox(btCustom);
      settingFile = record.SettingFile;
      boxName = record.BoxName;
      processor->SaveToFile(settingFile);
    }
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
    // An empty name means the failure came before a record was added, so there is nothing to show.
    // Once the record exists, for instance when only saving the kind's defaults fails, the error
    // is reported and the box still gets its window.
    if (boxName.empty()) return nullptr;
  }
  // Taken before CreateBoxWindow, which puts the new box into the column at 0 where its own height
  // would count. Boxes at 0 and 100 with heights 100 and 80 give 180; in an empty column the
  // answer is 0, but asked afterwards it would be the new box's height.
  const int pos = NextBoxPos();
  TPicBoxWindow* box = CreateBoxWindow(QString::fromStdString(boxName), kind->type);
  if (!box) return nullptr;
  box->AttachSettingFile(QString::fromStdString(settingFile));
  // CreateBoxWindow leaves the box hidden, and SaveBoxWindows below stores that state as Visible,
  // so the box must be shown first.
  box->show();
  Column->SetBoxPos(box, pos);
  ArrangeBoxes();
  try {
    // A failed save is only reported; the box stays in the column and is still returned.
    SaveBoxWindows();
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
  return box;
}

void TfmMain::Resizeboxclick() { NewBox(btResize); }
void TfmMain::RGBBoxClick() { NewBox(btColorBalance); }
void TfmMain::HSBoxClick() { NewBox(btHSL); }
void TfmMain::BCBoxClick() { NewBox(btBC); }

void TfmMain::advanceboxclick() {
  if (TPicBoxWindow* box = NewBox(btCustom)) ShowCustomName(*box);
}

void TfmMain::EditBoxSettings(TPicBoxWindow* box) {
  if (!box) return;
  const TBox* record = BoxManager->FindBox(box->objectName().toStdString());
  const BoxKind* kind = record ? FindBoxKind(record->BoxType) : nullptr;
  if (!kind) return;
  // Path and box are both guarded against the time the dialog is open: the path is copied so that
  // `record` is not needed afterwards, and the QPointer turns null if the box is deleted
  // meanwhile.
  const std::string settingFile = record->SettingFile;
  QPointer<TPicBoxWindow> guard(box);
  try {
    TfmProcessor editor(this);
    SetUpEditor(editor, *kind);
    editor.Processor->LoadFromFile(settingFile);
    if (ShowModalForm(editor) != QDialog::Accepted) return;
    editor.Processor->SaveToFile(settingFile);
    // Only custom boxes go by a description that the editor can change; the other kinds have a
    // fixed caption.
    if (guard && kind->type == btCustom) ShowCustomName(*guard);
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
}

void TfmMain::Setting1Click() {
  if (popupBox_) EditBoxSettings(popupBox_);
}

void TfmMain::btnSettingClick(QWidget* image) {
  // Starts at the image itself and climbs to the nearest enclosing box, however deep the image
  // sits; without one nothing opens.
  for (QWidget* w = image; w; w = w->parentWidget())
    if (auto* box = qobject_cast<TPicBoxWindow*>(w)) return EditBoxSettings(box);
}

void TfmMain::CustomRun(TPicBoxWindow* quickBox, const QStringList& files) {
  TfmProcessor editor(this);
  editor.Tag = kOneRun;
  // The run gets a processor of its own; the editor's goes back before it
  // is freed.
  auto processor = std::make_unique<TProcessor>();
  TProcessor* own = editor.Processor;
  // The editor works on the run's processor through a plain pointer while the unique_ptr keeps
  // ownership. Its own is put back right after the dialog, ahead of the return on cancel, so every
  // way out leaves the editor with the processor it came with.
  editor.Processor = processor.get();
  // The dropped files are the samples, previewed with the panel open.
  editor.SetPreviewFiles(files);
  editor.SetClientWidth(kEditorWidthWithPreview);
  const bool ok = ShowModalForm(editor) == QDialog::Accepted;
  const bool createBox = editor.cbCreateBox->isChecked();
  editor.Processor = own;
  if (!ok) return;
  // Must come before StartRun, since the move there empties `processor`. NewBox only saves it to
  // the new box's file, so the box and this run start from the same settings.
  if (createBox)
    if (TPicBoxWindow* box = NewBox(btCustom, processor.get())) ShowCustomName(*box);
  auto* bar = quickBox->findChild<ThinProgressBar*>(QStringLiteral("ProgCustomBox"),
                                                    Qt::FindDirectChildrenOnly);
  if (bar) bar->SetTag(0);
  try {
    // The run belongs to the quick box even when a new box was just made: it uses the quick box's
    // bar and name, and no error list.
    StartRun(QString(), files, std::move(processor), bar, nullptr, quickBox->objectName());
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
}

}  // namespace pictavo
