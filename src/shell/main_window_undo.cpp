// SPDX-License-Identifier: GPL-3.0-or-later
// "Undo last run" of a box's pop-up menu: the question that lists what the
// undo will do, and the undo itself.
#include <QMessageBox>
#include <QStringList>

#include "engine/run_undo.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"

namespace pictavo {

namespace {

// A question longer than this many lines would not fit on the screen; the
// rest is counted.
constexpr int kListedSteps = 15;

QString Path(const std::string& path) { return QString::fromLocal8Bit(path); }

}  // namespace

void TfmMain::UndoLastRunClick(TPicBoxWindow* box) {
  if (!box) return;
  const std::unique_ptr<UndoPlan> plan = PlanUndo(box->objectName().toStdString());
  if (!plan) {
    QMessageBox::information(this, tr("Undo last run"), tr("There is no run of this box to undo."));
    return;
  }
  QStringList lines;
  for (const UndoStep& step : plan->steps) {
    switch (step.action) {
      case UndoAction::RemoveOutput:
        lines << tr("Remove %1").arg(Path(step.path));
        break;
      case UndoAction::KeepChangedOutput:
        lines << tr("Keep %1: it was changed after the run").arg(Path(step.path));
        break;
      case UndoAction::Restore:
        lines << tr("Put back %1 from the trash").arg(Path(step.path));
        break;
      case UndoAction::RestoreBeside:
        lines << tr("Put back the original as %1, beside the changed file").arg(Path(step.path));
        break;
      case UndoAction::MissingFromTrash:
        lines << tr("Cannot put back %1: it is no longer in the trash").arg(Path(step.path));
        break;
    }
  }
  const qsizetype all = lines.size();
  if (all > kListedSteps) {
    lines = lines.mid(0, kListedSteps);
    lines << tr("... and %1 more").arg(all - kListedSteps);
  }
  QMessageBox question(
      QMessageBox::Question, tr("Undo last run"),
      tr("Undo the run of %1 on this box?").arg(QString::fromStdString(plan->run.time)),
      QMessageBox::Yes | QMessageBox::No, this);
  question.setObjectName(QStringLiteral("UndoQuestion"));
  question.setInformativeText(lines.join(QLatin1Char('\n')));
  question.setDefaultButton(QMessageBox::Yes);
  if (question.exec() != QMessageBox::Yes) return;

  const UndoResult result = CarryOutUndo(*plan);
  if (result.errors.empty()) return;
  QStringList errors;
  for (const std::string& error : result.errors) errors << QString::fromStdString(error);
  QMessageBox::warning(this, tr("Undo last run"), errors.join(QLatin1Char('\n')));
}

}  // namespace pictavo
