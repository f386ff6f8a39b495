// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's drop handlers: a drop on a box becomes a run with the
// box's bar and error list; the 200 ms timer shows the error markers.
#include <QCursor>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>

#include "engine/processor.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/quick_box.h"
#include "shell/show_error.h"
#include "widgets/box_column.h"
#include "widgets/dont_ask_again.h"
#include "widgets/error_list.h"
#include "widgets/thin_progress_bar.h"

namespace pictavo {

// The result is the state right after the request. activateWindow() only asks the window system,
// so false may just mean that activation has not happened yet; the drop handlers ignore the result
// and go on.
bool TfmMain::ForceForegroundWindow() {
  if (isMinimized()) showNormal();
  if (isActiveWindow()) return true;
  raise();
  activateWindow();
  return isActiveWindow();
}

// Takes the pictures TakeDrop hands on. This run gets its settings as the path of the box's
// setting file with a null processor, the reverse of the quick box, which passes an empty path and
// a processor of its own.
void TfmMain::BoxReceiveFiles(const BoxKind& kind, TPicBoxWindow* box, const QStringList& files) {
  ForceForegroundWindow();
  auto* bar =
      qobject_cast<ThinProgressBar*>(FindBoxControl(box, QString::fromUtf8(kind.progressBar)));
  if (bar) {
    bar->SetTag(0);  // withdraws a cancel request left from earlier runs
    // Made again on every drop, so without UniqueConnection the second drop would call BarClicked
    // twice per click. Qt can only recognise a duplicate for a member function, not for a lambda,
    // which is why BarClicked finds its bar through sender().
    connect(bar, &ThinProgressBar::clicked, this, &TfmMain::BarClicked, Qt::UniqueConnection);
  }
  auto* errors = qobject_cast<ErrorList*>(FindBoxControl(box, QString::fromUtf8(kind.errorList)));
  try {
    // Comes before StartRun and inside the try: if storing the values throws, the error is
    // reported and no run starts.
    if (kind.storeValues) kind.storeValues(*box);
    StartRun(box->SettingFile(), files, nullptr, bar, errors, box->objectName());
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
}

void TfmMain::BoxQuickProcessorReceiveFiles(TPicBoxWindow* box, const QStringList& files) {
  const int hit = QuickBoxHit(box->DropPos());
  if (hit < 0) {  // between buttons
    ForceForegroundWindow();
    return;
  }
  DropOnQuickButton(box, hit, files);
}

// With folders to search, TakeDrop calls back later from a timer, and the box may have been
// removed by then; the QPointer is then null and the drop is let go. `kind` is held by reference,
// so it must outlive the search.
void TfmMain::DropOnBox(const BoxKind& kind, TPicBoxWindow* box, const QStringList& files) {
  QPointer<TPicBoxWindow> target = box;
  TakeDrop(box, FindBoxControl(box, QString::fromUtf8(kind.progressBar)), files,
           [this, &kind, target](const QStringList& pictures) {
             if (target) BoxReceiveFiles(kind, target, pictures);
           });
}

// `index` is not checked here and must lie within kQuickButtons. A drop between buttons (-1) is
// turned away by the caller, and the menu's choices count up to the table's size. The lambda keeps
// the index and looks the button up again when the pictures arrive.
void TfmMain::DropOnQuickButton(TPicBoxWindow* box, int index, const QStringList& files) {
  const QuickButton& button = kQuickButtons[static_cast<std::size_t>(index)];
  QWidget* bar = button.bar ? box->findChild<QWidget*>(QString::fromUtf8(button.bar),
                                                       Qt::FindDirectChildrenOnly)
                            : nullptr;
  QPointer<TPicBoxWindow> target = box;
  TakeDrop(box, bar, files, [this, target, index](const QStringList& pictures) {
    if (target) QuickButtonReceiveFiles(target, index, pictures);
  });
}

void TfmMain::QuickButtonReceiveFiles(TPicBoxWindow* box, int index, const QStringList& files) {
  ForceForegroundWindow();
  const QuickButton& button = kQuickButtons[static_cast<std::size_t>(index)];
  // The custom and red-eye buttons leave before the overwrite question, as each opens a window of
  // its own. `bar` can be null, so it is tested before its text is compared.
  if (button.bar && QLatin1String(button.bar) == QLatin1String("ProgCustomBox"))
    return CustomRun(box, files);
  if (QLatin1String(button.name) == QLatin1String("imgRedEye")) return OpenRedEyeFixer(files);
  if (!button.setter) return;

  // The \r\n has to stay in the source text because tr() finds the translation by it; the line
  // ends are changed only in the text that comes back.
  const auto answer = confirmations_.Confirm(
      button.dialog, BoxText(button.operation),
      tr("This process will overwrite the original files\r\nDo you want to continue?")
          .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
      QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, this);
  if (answer != QMessageBox::Yes) return;

  // Built for this one run: the setter fills it in, then ownership moves to StartRun, so it must
  // not be used after that call.
  auto processor = std::make_unique<TProcessor>();
  button.setter(*processor);
  auto* bar =
      box->findChild<ThinProgressBar*>(QString::fromUtf8(button.bar), Qt::FindDirectChildrenOnly);
  if (bar) bar->SetTag(0);
  try {
    // No error list: the quick box keeps no errors.
    StartRun(QString(), files, std::move(processor), bar, nullptr, box->objectName());
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
}

// A click stops nothing by itself. It leaves 1 in the bar's tag as the cancel request, and the
// next drop sets the tag back to 0 before its run starts.
void TfmMain::ProgAdvanceBoxClick(QWidget* bar) {
  if (auto* progress = qobject_cast<ThinProgressBar*>(bar)) progress->SetTag(1);
}

// sender() is only set while a signal is being delivered; called directly, this does nothing.
void TfmMain::BarClicked() { ProgAdvanceBoxClick(qobject_cast<QWidget*>(sender())); }

void TfmMain::ProgRotateLeftClick(QWidget* bar) {
  if (auto* progress = qobject_cast<ThinProgressBar*>(bar)) progress->SetTag(1);
}

// The marker follows the list's count on each tick, so code that adds or clears errors need not
// touch it. With 0 entries it is hidden, with 1 or more shown, at the latest one tick after the
// change.
void TfmMain::tmrTimerTimer() {
  const QPoint pointer = QCursor::pos();
  if (Dragging) return;  // nothing at all while the window is dragged
  StripTick(pointer);
  for (QWidget* box : Column->List()) {
    auto* errors = qobject_cast<QListWidget*>(FindBoxControl(box, QStringLiteral("lsterr")));
    if (!errors) continue;  // the quick box
    if (QWidget* marker = FindBoxControl(box, QStringLiteral("imgerr")))
      marker->setVisible(errors->count() > 0);
  }
}

// The list is looked up through the marker's parent, so the marker must be a direct child of its
// box. One error window serves all boxes: a click on another marker replaces what it shows.
void TfmMain::Showerrorclick(QWidget* marker) {
  QWidget* box = marker ? marker->parentWidget() : nullptr;
  auto* errors = qobject_cast<QListWidget*>(FindBoxControl(box, QStringLiteral("lsterr")));
  if (!errors || !fmShowError_) return;
  // A copy taken now; later errors do not reach the open window.
  fmShowError_->lst->clear();
  for (int i = 0; i < errors->count(); ++i) fmShowError_->lst->addItem(errors->item(i)->text());
  fmShowError_->ShowNonModal();
}

}  // namespace pictavo
