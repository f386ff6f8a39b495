// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a run: its output folder kept for "Open output folder", and a
// desktop notification when a long run ends while the strip is out of
// sight or away from the pointer.
#include <QCursor>
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

#include "shell/desktop_notifier.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/run_watch.h"

namespace pictavo {

// Keeps the last output folder of each box under the box's name, opens it from the two box menus,
// and sends a desktop notification when a long run ends out of sight. RunFinished fills
// lastOutputFolder_; the menu items and the notification's "Open folder" both reach it through
// OpenOutputFolder, while "Undo" hands the box to UndoLastRunClick.
void TfmMain::BuildOutputFolderItems() {
  for (QMenu* menu : {BoxPopup, QuickPopup}) {
    QAction* open = menu->addAction(tr("Open output folder"));
    open->setObjectName(menu == BoxPopup ? QStringLiteral("actOpenOutputFolder")
                                         : QStringLiteral("actOpenOutputFolderQuick"));
    // Decided at each opening, since popupBox_ and the stored folders can change between two
    // openings.
    connect(menu, &QMenu::aboutToShow, open, [this, open] {
      open->setEnabled(popupBox_ && lastOutputFolder_.contains(popupBox_->objectName()));
    });
    connect(open, &QAction::triggered, this, [this] {
      if (popupBox_) OpenOutputFolder(popupBox_->objectName());
    });
  }
}

void TfmMain::OpenOutputFolder(const QString& box) {
  const QString folder = lastOutputFolder_.value(box);
  if (!folder.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// A strip in plain view still counts as out of sight when the pointer is outside its frame.
bool TfmMain::OutOfSight() const {
  return !isVisible() || isMinimized() || slidLeft_.has_value() ||
         !frameGeometry().contains(QCursor::pos());
}

void TfmMain::RunFinished(const RunSummary& summary) {
  // Stored before the early return, so that a short run's folder can be opened too; a run without
  // a folder leaves the earlier one.
  if (!summary.outputFolder.isEmpty()) lastOutputFolder_[summary.box] = summary.outputFolder;
  if (summary.took < NotifyAfter || !OutOfSight()) return;
  if (!notifier_) notifier_ = new DesktopNotifier(this);
  TPicBoxWindow* box = FindBoxWindow(summary.box);
  const QString name = box && box != BoxQuickProcessor ? BoxCaption(box) : tr("Quick box");
  QString text = summary.written == 1 ? tr("1 picture written")
                                      : tr("%1 pictures written").arg(summary.written);
  if (summary.failed > 0) text += tr(", %1 failed").arg(summary.failed);
  std::vector<DesktopNotifier::Action> actions;
  if (!summary.outputFolder.isEmpty())
    actions.push_back({QStringLiteral("open"), tr("Open folder"),
                       [this, boxName = summary.box] { OpenOutputFolder(boxName); }});
  // The box is looked up by name at the click, as its window may be gone by then.
  actions.push_back({QStringLiteral("undo"), tr("Undo"), [this, boxName = summary.box] {
                       if (TPicBoxWindow* target = FindBoxWindow(boxName)) {
                         actShowExecute();
                         UndoLastRunClick(target);
                       }
                     }});
  notifier_->Notify(tr("Box %1: %2").arg(name, text), summary.outputFolder, actions);
}

}  // namespace pictavo
