// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's column of boxes: loading and saving the layout,
// arranging, removing and clearing boxes.
#include <QMenu>
#include <QMessageBox>
#include <vector>

#include "platform/error.h"
#include "shell/e2e_hook.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/quick_box.h"
#include "shell/settings.h"
#include "widgets/box_column.h"

namespace pictavo {

FaceHandlers TfmMain::Handlers() {
  FaceHandlers handlers;
  handlers.valueClick = [this](QWidget* label) { Showtrackbarclick(label); };
  handlers.errorClick = [this](QWidget* marker) { Showerrorclick(marker); };
  handlers.presetClick = [this](QWidget* label) { lblSizePresetClick(label); };
  handlers.settingClick = [this](QWidget* image) { btnSettingClick(image); };
  return handlers;
}

TPicBoxWindow* TfmMain::CreateBoxWindow(const QString& name, int kindType) {
  const BoxKind* kind = FindBoxKind(kindType);
  if (!kind) return nullptr;
  TPicBoxWindow* box = CloneBoxWindow(*kind, name, Handlers());
  connect(box, &TPicBoxWindow::receiveFiles, this,
          [this, kind](TPicBoxWindow* sender, const QStringList& files) {
            DropOnBox(*kind, sender, files);
          });
  connect(box, &TPicBoxWindow::mouseUp, this, &TfmMain::BoxResizeMouseUp);
  connect(box, &TPicBoxWindow::popupRequested, this, &TfmMain::OpenBoxPopup);
  Column->AddBox(box, 0);
  box->hide();
  return box;
}

void TfmMain::LoadBoxWindows() {
  BoxManager->LoadBoxes();
  for (const auto& record : BoxManager->Boxes) {
    // A kind without a template or a name that is no file name (a
    // hand-edited file) gets no window; its record stays and is saved back
    // as it was.
    if (!TBoxManager::IsValidBoxName(record->BoxName)) continue;
    TPicBoxWindow* box = CreateBoxWindow(QString::fromStdString(record->BoxName), record->BoxType);
    if (!box) continue;
    Column->SetBoxPos(box, record->DockPos);
    box->setVisible(record->Visible);
    box->AttachSettingFile(QString::fromStdString(SettingsFolder() + record->BoxName + ".dat"));
    try {
      FindBoxKind(record->BoxType)->showValues(*box);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "pictavo: %s\n", e.what());
    }
  }
  ArrangeBoxes();
}

void TfmMain::SaveBoxWindows() {
  for (QWidget* widget : Column->List()) {
    auto* box = qobject_cast<TPicBoxWindow*>(widget);
    TBox* record = box ? BoxManager->FindBox(box->objectName().toStdString()) : nullptr;
    if (!record) continue;  // the quick box
    record->DockPos = Column->BoxPos(box);
    record->Visible = !box->isHidden();
    const BoxKind* kind = FindBoxKind(record->BoxType);
    if (kind && kind->storeValues) kind->storeValues(*box);
  }
  BoxManager->SaveBoxes();
}

int TfmMain::NextBoxPos() const {
  int next = 0;
  for (QWidget* box : Column->List()) next = std::max(next, Column->BoxPos(box) + box->height());
  return next;
}

void TfmMain::ArrangeBoxes() {
  const int bottom = Column->Arrange();
  AutoSizeWindow();
  // The window's height may have changed the column's visible height.
  Column->SetPanelHeight(bottom);
  ReportGeometry();
  emit arranged();
}

TPicBoxWindow* TfmMain::FindBoxWindow(const QString& name) const {
  for (QWidget* box :
       Column->Panel()->findChildren<TPicBoxWindow*>(name, Qt::FindDirectChildrenOnly))
    if (Column->Contains(box)) return qobject_cast<TPicBoxWindow*>(box);
  return nullptr;
}

void TfmMain::RetireBox(TPicBoxWindow* box) {
  // Runs started on the box hold the state its bar and error list drew,
  // not the widgets, so the window can go at once; deleted once the event
  // that removed it is over.
  Column->RemoveBox(box);
  box->setParent(this);  // goes with the window if no event loop is left to delete it
  box->hide();
  box->deleteLater();
}

void TfmMain::OpenBoxPopup(TPicBoxWindow* box, const QPoint& globalPos) {
  popupBox_ = box;
  // The quick box can neither be set up nor removed: its menu only undoes.
  (box == BoxQuickProcessor ? QuickPopup : BoxPopup)->popup(globalPos);
}

void TfmMain::Remove1Click(TPicBoxWindow* box) {
  if (!box || box == BoxQuickProcessor) return;
  RemoveBoxWindows({box});
}

void TfmMain::TBXItem13Click() {
  QMessageBox question(QMessageBox::Warning, tr("Warning"),
                       tr("Are you sure you want to clear all Pictavo panels?"),
                       QMessageBox::Yes | QMessageBox::No, this);
  if (question.exec() != QMessageBox::Yes) return;
  std::vector<TPicBoxWindow*> boxes;
  for (QWidget* widget : Column->List()) {
    auto* box = qobject_cast<TPicBoxWindow*>(widget);
    if (box && box != BoxQuickProcessor) boxes.push_back(box);
  }
  RemoveBoxWindows(boxes);
}

void TfmMain::RemoveBoxWindows(const std::vector<TPicBoxWindow*>& boxes) {
  for (TPicBoxWindow* box : boxes) {
    BoxManager->RemoveBox(box->objectName().toStdString());
    RetireBox(box);
  }
  ArrangeBoxes();
  try {
    SaveBoxWindows();
  } catch (const std::exception& e) {
    ReportError(QString::fromStdString(e.what()));
  }
}

void TfmMain::BoxResizeMouseUp(TPicBoxWindow*, Qt::MouseButton button) {
  if (button == Qt::LeftButton) ArrangeBoxes();
}

}  // namespace pictavo
