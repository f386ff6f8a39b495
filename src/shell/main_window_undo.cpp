// SPDX-License-Identifier: GPL-3.0-or-later
// "Undo last run" of a box's pop-up menu: the question that lists what the
// undo will do (what cannot be done first), and the undo itself. Planning
// and carrying out look at every file of the run, so both run in a thread
// of their own; the window only asks and reports.
#include <QMessageBox>
#include <QStringList>
#include <QThread>
#include <exception>
#include <memory>

#include "engine/run_undo.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"

namespace pictavo {

namespace {

// A question longer than this many lines would not fit on the screen; the
// rest is counted, never a step that cannot be done.
constexpr int kListedSteps = 15;

QString Path(const std::string& path) { return QString::fromLocal8Bit(path); }

QString StepLine(const UndoStep& step) {
  switch (step.action) {
    case UndoAction::RemoveOutput:
      return TfmMain::tr("Remove %1").arg(Path(step.path));
    case UndoAction::KeepChangedOutput:
      return TfmMain::tr("Keep %1: it was changed after the run").arg(Path(step.path));
    case UndoAction::KeepOutputWithoutOriginal:
      return TfmMain::tr("Keep %1: its original is no longer in the trash").arg(Path(step.path));
    case UndoAction::Restore:
      return TfmMain::tr("Put back %1 from the trash").arg(Path(step.path));
    case UndoAction::RestoreBeside:
      return TfmMain::tr("Put back the original as %1, beside the changed file")
          .arg(Path(step.path));
    case UndoAction::MissingFromTrash:
      return TfmMain::tr("Cannot put back %1: it is no longer in the trash").arg(Path(step.path));
  }
  return {};
}

// The steps as the question lists them: all that cannot be done (they come
// first in the plan), then the others up to the limit.
QStringList ListedSteps(const std::vector<UndoStep>& steps) {
  QStringList lines;
  qsizetype more = 0;
  for (const UndoStep& step : steps) {
    if (step.Possible() && lines.size() >= kListedSteps)
      ++more;
    else
      lines << StepLine(step);
  }
  if (more > 0) lines << TfmMain::tr("... and %1 more").arg(more);
  return lines;
}

}  // namespace

void TfmMain::RunUndoWork(std::function<void()> work, std::function<void()> done) {
  QThread* thread = QThread::create(std::move(work));
  undoThread_ = thread;
  connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
    undoThread_ = nullptr;
    thread->deleteLater();
    done();
  });
  thread->start();
}

void TfmMain::WaitForUndo() {
  if (undoThread_) undoThread_->wait();
}

void TfmMain::UndoLastRunClick(TPicBoxWindow* box) {
  if (!box) return;
  if (undoThread_) {
    QMessageBox::information(this, tr("Undo last run"), tr("An undo is under way."));
    return;
  }
  auto plan = std::make_shared<std::unique_ptr<UndoPlan>>();
  auto error = std::make_shared<std::string>();
  RunUndoWork(
      [plan, error, name = box->objectName().toStdString()] {
        try {
          *plan = PlanUndo(name);
        } catch (const std::exception& e) {
          *error = e.what();
        }
      },
      [this, plan, error] {
        if (!error->empty())
          QMessageBox::warning(this, tr("Undo last run"), QString::fromStdString(*error));
        else
          AskToUndo(std::move(*plan));
      });
}

void TfmMain::AskToUndo(std::unique_ptr<UndoPlan> plan) {
  if (!plan) {
    QMessageBox::information(this, tr("Undo last run"), tr("There is no run of this box to undo."));
    return;
  }
  if (plan->run.running) {
    QMessageBox::information(this, tr("Undo last run"),
                             tr("The run of %1 is still going on: undo it once it has ended.")
                                 .arg(QString::fromStdString(plan->run.time)));
    return;
  }
  QStringList lines = ListedSteps(plan->steps);
  if (!plan->run.damage.empty())
    lines.prepend(tr("The journal of this run is damaged (%1): only what it records before "
                     "can be undone.")
                      .arg(QString::fromStdString(plan->run.damage)));
  QMessageBox question(
      QMessageBox::Question, tr("Undo last run"),
      tr("Undo the run of %1 on this box?").arg(QString::fromStdString(plan->run.time)),
      QMessageBox::Yes | QMessageBox::No, this);
  question.setObjectName(QStringLiteral("UndoQuestion"));
  question.setInformativeText(lines.join(QLatin1Char('\n')));
  question.setDefaultButton(QMessageBox::Yes);
  if (question.exec() != QMessageBox::Yes) return;

  auto result = std::make_shared<UndoResult>();
  auto error = std::make_shared<std::string>();
  RunUndoWork(
      [plan = std::shared_ptr<UndoPlan>(std::move(plan)), result, error] {
        try {
          *result = CarryOutUndo(*plan);
        } catch (const std::exception& e) {
          *error = e.what();
        }
      },
      [this, result, error] {
        QStringList problems;
        if (!error->empty()) problems << QString::fromStdString(*error);
        for (const UndoStep& step : result->impossible) problems << StepLine(step);
        for (const std::string& e : result->errors) problems << QString::fromStdString(e);
        if (!problems.isEmpty())
          QMessageBox::warning(this, tr("Undo last run"), problems.join(QLatin1Char('\n')));
      });
}

}  // namespace pictavo
