// SPDX-License-Identifier: GPL-3.0-or-later
// Files handed to the strip from the command line ("Open with Pictavo",
// the file managers' actions): the menu of everything that takes files,
// or the box named with --box.
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "shell/box_kinds.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/quick_box.h"
#include "widgets/box_column.h"

namespace pictavo {

namespace {

// Whether `wanted` names the choice: its name, its file name, or its
// caption in English or in the language shown, ignoring case.
bool Names(const TfmMain::DropChoice& choice, const QString& wanted) {
  const QString w = wanted.trimmed();
  for (const QString& name :
       {choice.name, choice.name + QStringLiteral(".dat"), choice.caption, choice.english})
    if (!name.isEmpty() && name.compare(w, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

QString TfmMain::BoxCaption(TPicBoxWindow* box, QString* english) {
  const TBox* record = BoxManager->FindBox(box->objectName().toStdString());
  const BoxKind* kind = record ? FindBoxKind(record->BoxType) : nullptr;
  QString caption;
  if (kind && kind->caption) {
    if (english) *english = QString::fromUtf8(kind->caption);
    return BoxText(kind->caption);
  }
  // A custom box goes by its description.
  const auto* name = qobject_cast<QLabel*>(FindBoxControl(box, QStringLiteral("lblName")));
  caption = name && !name->text().trimmed().isEmpty() ? name->text() : box->objectName();
  if (english) *english = caption;
  return caption;
}

std::vector<TfmMain::DropChoice> TfmMain::DropChoices() {
  std::vector<DropChoice> choices;
  for (QWidget* widget : Column->List()) {
    auto* box = qobject_cast<TPicBoxWindow*>(widget);
    if (!box || box == BoxQuickProcessor || box->isHidden()) continue;
    const TBox* record = BoxManager->FindBox(box->objectName().toStdString());
    const BoxKind* kind = record ? FindBoxKind(record->BoxType) : nullptr;
    if (!kind) continue;
    QString english;
    const QString caption = BoxCaption(box, &english);
    QPointer<TPicBoxWindow> target = box;
    choices.push_back(
        {box->objectName(), caption, english, [this, kind, target](const QStringList& files) {
           if (target) DropOnBox(*kind, target, files);
         }});
  }
  // Two boxes of one kind are told apart by their names.
  for (DropChoice& choice : choices) {
    const auto same = std::count_if(choices.begin(), choices.end(), [&](const DropChoice& c) {
      return c.caption == choice.caption;
    });
    if (same > 1) choice.caption += QStringLiteral(" (%1)").arg(choice.name);
  }
  for (std::size_t i = 0; i < kQuickButtons.size(); ++i) {
    const QuickButton& button = kQuickButtons[i];
    // The red-eye and custom buttons have no operation of their own.
    const char* english = button.operation ? button.operation
                          : button.bar     ? QT_TR_NOOP("Custom processing...")
                                           : QT_TR_NOOP("Red-eye fixer");
    const QString caption = button.operation ? BoxText(english) : tr(english);
    choices.push_back({QString::fromUtf8(button.name), caption, QString::fromUtf8(english),
                       [this, i](const QStringList& files) {
                         DropOnQuickButton(BoxQuickProcessor, static_cast<int>(i), files);
                       }});
  }
  return choices;
}

QString TfmMain::OpenFiles(const QStringList& files, const QString& box) {
  actShowExecute();
  if (files.isEmpty()) return QString();
  std::vector<DropChoice> choices = DropChoices();
  if (!box.isEmpty()) {
    const auto chosen = std::find_if(choices.begin(), choices.end(),
                                     [&](const DropChoice& c) { return Names(c, box); });
    if (chosen == choices.end()) return tr("There is no box named \"%1\".").arg(box);
    // Later: the answer goes back to the caller before a run asks anything.
    QTimer::singleShot(0, this, [run = chosen->run, files] { run(files); });
    return QString();
  }

  if (!mnuProcessWith) {
    mnuProcessWith = new QMenu(this);
    mnuProcessWith->setObjectName(QStringLiteral("mnuProcessWith"));
  }
  mnuProcessWith->clear();
  QAction* title = mnuProcessWith->addAction(
      files.size() == 1 ? tr("Process 1 picture with")
                        : tr("Process %1 pictures with").arg(files.size()));
  title->setObjectName(QStringLiteral("actProcessWithTitle"));
  title->setEnabled(false);
  mnuProcessWith->addSeparator();
  bool quickSeparator = false;
  for (const DropChoice& choice : choices) {
    const bool quick = choice.name.startsWith(QLatin1String("img"));
    if (quick && !quickSeparator) {
      mnuProcessWith->addSeparator();
      quickSeparator = true;
    }
    QAction* action = mnuProcessWith->addAction(choice.caption);
    action->setObjectName(QStringLiteral("actProcessWith_") + choice.name);
    connect(action, &QAction::triggered, this, [run = choice.run, files] { run(files); });
  }
  mnuProcessWith->popup(QCursor::pos());
  return QString();
}

}  // namespace pictavo
