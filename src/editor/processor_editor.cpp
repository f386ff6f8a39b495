// SPDX-License-Identifier: GPL-3.0-or-later
// The processor editor's window, its procedure list, the loading and saving
// of a processor and the OK check.
#include "editor/processor_editor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "editor/proc_preview.h"
#include "effects/effect_table.h"
#include "engine/processor.h"
#include "widgets/sharp_pixmap.h"
#include "widgets/work_area.h"

namespace pictavo {

namespace {

// The order in which loading and saving visit the effects.
constexpr std::array<std::string_view, TImageProcs::kCount> kVisitOrder = {
    "Rotate", "Resize", "BC", "Color", "Filter", "Crop", "Canvas", "WaterMark", "Shadow", "Text"};

// Image index of each page's icon, in effect-table order.
constexpr std::array<int, TImageProcs::kCount> kPageImages = {0, 2, 9, 5, 6, 1, 3, 4, 7, 10};

// Value of the Tag property by which UseBox recognises the check box that switches a page's effect
// on.
constexpr int kUseBoxTag = 999;
// Each list item keeps its image index under this role, so code that moves rows has to move it
// along with the text and the icon.
constexpr int kImageRole = Qt::UserRole;

// A small icon per image index: a coloured tile with the effect's initial.
QIcon ProcIcon(int imageIndex, const QString& caption) {
  QPixmap pixmap = SharpPixmap(16, 16);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Steps of 33 degrees give each image index its own hue: index 2 gets 66 and index 10 gets 330.
  // The modulo keeps larger indexes in the range that fromHsv accepts, so index 11 would get 3.
  painter.setBrush(QColor::fromHsv((imageIndex * 33) % 360, 150, 200));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, caption.left(1));
  return QIcon(pixmap);
}

}  // namespace

// The index returned also selects the entry in pages_, pageTables_ and pageCaptions_. A name that
// is not in the table gives -1, which loading and saving skip.
int TfmProcessor::EffectIndex(std::string_view name) {
  for (std::size_t i = 0; i < EffectTable.size(); ++i)
    if (EffectTable[i].Name == name) return static_cast<int>(i);
  return -1;
}

// Builds the controls but loads nothing. FormShow does that at the first show, so Tag, the
// processor's contents and the samples can be set in between.
TfmProcessor::TfmProcessor(QWidget* parent)
    : QDialog(parent), ownProcessor_(std::make_unique<TProcessor>()) {
  setObjectName(QStringLiteral("fmProcessor"));
  // Only borrowed: ownProcessor_ keeps the ownership.
  Processor = ownProcessor_.get();
  setWindowTitle(tr("Custom box settings"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  BuildWindow();
  tmrControlStatus = new QTimer(this);
  tmrControlStatus->setObjectName(QStringLiteral("tmrControlStatus"));
  // Ten times a second the handler derives the enabled and visible states from the controls
  // themselves, so changes to them need no status signals of their own.
  tmrControlStatus->setInterval(100);
  connect(tmrControlStatus, &QTimer::timeout, this, &TfmProcessor::tmrControlStatusTimer);
}

// Defined here because unique_ptr needs the complete TProcessor to delete it.
TfmProcessor::~TfmProcessor() = default;

// The order of the steps matters. PageProcessor must exist before BuildEffectPages adds pages to
// it, and PageControl1 before BuildPreviewPanel puts its button in the corner.
void TfmProcessor::BuildWindow() {
  // The editor's own part keeps its width; the preview panel beside it
  // shows when the window is widened.
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* body = new QWidget(this);
  body->setFixedWidth(kEditorWidth);
  outer->addWidget(body);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(6, 6, 6, 6);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  TabSheet1 = BuildGeneralPage();
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(TabSheet1, tr("&General"));

  tabProcessor = new QWidget;
  tabProcessor->setObjectName(QStringLiteral("tabProcessor"));
  auto* procLayout = new QHBoxLayout(tabProcessor);
  procLayout->setContentsMargins(4, 4, 4, 4);
  auto* left = new QVBoxLayout;
  auto* priorityRow = new QHBoxLayout;
  auto* Label27 = new QLabel(tr("Processing priority"), tabProcessor);
  Label27->setObjectName(QStringLiteral("Label27"));
  btnPriorityUp = new QPushButton(QString(QChar(0x25B2)), tabProcessor);
  btnPriorityUp->setObjectName(QStringLiteral("btnPriorityUp"));
  btnPriorityUp->setToolTip(tr("Move up"));
  btnPriorityDown = new QPushButton(QString(QChar(0x25BC)), tabProcessor);
  btnPriorityDown->setObjectName(QStringLiteral("btnPriorityDown"));
  btnPriorityDown->setToolTip(tr("Move down"));
  for (QPushButton* b : {btnPriorityUp, btnPriorityDown}) b->setFixedSize(24, 22);
  priorityRow->addWidget(Label27, 1);
  priorityRow->addWidget(btnPriorityUp);
  priorityRow->addWidget(btnPriorityDown);
  left->addLayout(priorityRow);
  lstProcs = new QListWidget(tabProcessor);
  lstProcs->setObjectName(QStringLiteral("lstProcs"));
  lstProcs->setSelectionMode(QAbstractItemView::SingleSelection);
  lstProcs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstProcs->setFixedWidth(175);
  left->addWidget(lstProcs, 1);
  procLayout->addLayout(left);
  PageProcessor = new QStackedWidget(tabProcessor);
  PageProcessor->setObjectName(QStringLiteral("PageProcessor"));
  procLayout->addWidget(PageProcessor, 1);
  BuildEffectPages();
  PageControl1->addTab(tabProcessor, tr("&Image processing"));
  BuildPlacementPreviews();
  layout->addWidget(PageControl1, 1);

  auto* buttons = new QHBoxLayout;
  BitBtn1 = new QPushButton(tr("&Help"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  btnLoadPreset = new QPushButton(tr("&Load preset"), this);
  btnLoadPreset->setObjectName(QStringLiteral("btnLoadPreset"));
  btnSavePreset = new QPushButton(tr("Save as pr&eset"), this);
  btnSavePreset->setObjectName(QStringLiteral("btnSavePreset"));
  btnOK = new QPushButton(tr("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  Button2 = new QPushButton(tr("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  buttons->addWidget(BitBtn1);
  buttons->addWidget(btnLoadPreset);
  buttons->addWidget(btnSavePreset);
  buttons->addStretch(1);
  Image18 = new QLabel(this);
  Image18->setObjectName(QStringLiteral("Image18"));
  Image18->setPixmap(MagnifierIcon().pixmap(16, 16));
  Label22 = new QLabel(tr("Drag picture files onto this window to preview the result"), this);
  Label22->setObjectName(QStringLiteral("Label22"));
  // One line of its own under the pages: beside the five buttons it had
  // room only to wrap into a tall column that took the pages' height.
  auto* hint = new QHBoxLayout;
  hint->setSpacing(4);
  hint->addWidget(Image18);
  hint->addWidget(Label22, 1);
  layout->addLayout(hint);
  buttons->addWidget(btnOK);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  outer->addWidget(BuildPreviewPanel(), 0, Qt::AlignTop);
  outer->addStretch(1);
  // Starts at the narrow width, with the preview panel hidden. SetClientWidth later changes the
  // width and keeps this height.
  setFixedSize(kEditorWidth, 447);

  connect(btnOK, &QPushButton::clicked, this, &TfmProcessor::btnOKClick);
  connect(Button2, &QPushButton::clicked, this, &TfmProcessor::Button2Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TfmProcessor::BitBtn1Click);
  connect(btnLoadPreset, &QPushButton::clicked, this, &TfmProcessor::btnLoadPresetClick);
  connect(btnSavePreset, &QPushButton::clicked, this, &TfmProcessor::btnSavePresetClick);
  connect(btnPriorityUp, &QPushButton::clicked, this, &TfmProcessor::btnPriorityUpClick);
  connect(btnPriorityDown, &QPushButton::clicked, this, &TfmProcessor::btnPriorityDownClick);
  // Ticking a row arrives through itemChanged, selecting one through currentItemChanged.
  // itemChanged also fires for a new text, icon or data, which is why code that rewrites rows
  // blocks the list's signals.
  connect(lstProcs, &QListWidget::itemChanged, this, &TfmProcessor::lstProcsChange);
  connect(lstProcs, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* item) { lstProcsChange(item); });
}

void TfmProcessor::BuildEffectPages() {
  using Builder = QWidget* (TfmProcessor::*)(PageTable&);
  // In effect-table order: page i belongs to procedure i.
  static constexpr std::array<Builder, TImageProcs::kCount> kBuilders = {
      &TfmProcessor::BuildRotatePage,    &TfmProcessor::BuildBCPage,
      &TfmProcessor::BuildColorPage,     &TfmProcessor::BuildTextPage,
      &TfmProcessor::BuildWaterMarkPage, &TfmProcessor::BuildResizePage,
      &TfmProcessor::BuildCanvasPage,    &TfmProcessor::BuildCropPage,
      &TfmProcessor::BuildShadowPage,    &TfmProcessor::BuildFilterPage};
  // The three arrays are filled under the same index, which ties a page to its table of controls
  // and its caption. LoadFromProcessor and SaveToProcessor later move the values through these
  // tables.
  for (std::size_t i = 0; i < kBuilders.size(); ++i) {
    pages_[i] = (this->*kBuilders[i])(pageTables_[i]);
    // Provisional: FillProcList replaces it with the caption that the processor itself carries.
    pageCaptions_[i] = QString::fromUtf8(EffectTable[i].Caption);
    PageProcessor->addWidget(pages_[i]);
  }
}

// Looks only at direct children, so the box must not sit inside a group on the page. A check box
// without a Tag property reads as 0 and is passed over. Null means that the page has no such box.
QCheckBox* TfmProcessor::UseBox(QWidget* page) const {
  for (auto* box : page->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly))
    if (box->property("Tag").toInt() == kUseBoxTag) return box;
  return nullptr;
}

void TfmProcessor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show places and fills the window; a later one must not overwrite what the user
  // has entered. The flag is set before FormShow, and from then on SetPreviewFiles previews at
  // once instead of leaving the samples pending.
  if (!shown_) {
    shown_ = true;
    // Centred on the screen of the window that opened it, not beside that
    // window: the strip at a screen edge would put the editor partly off it.
    const QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr;
    CentreInWorkArea(*this, opener ? opener->screen() : nullptr);
    FormShow();
  }
}

void TfmProcessor::FormShow() {
  if (Tag == kOneRun) btnOK->setText(tr("&Process"));
  setAcceptDrops(Tag == kEditCustomBox);
  ShowGeneralPage();
  // The rows must exist before LoadFromProcessor, which ticks them through SetProcPageEnabled.
  FillProcList();
  LoadFromProcessor();
  // During loading, each row that gets ticked brings its page to the front through lstProcsChange.
  // Selecting the first row afterwards makes the list and the visible page agree.
  if (lstProcs->count() > 0) lstProcs->setCurrentRow(0);
  // Called once directly, so that the states are right before the first tick, 100 ms later.
  tmrControlStatusTimer();
  tmrControlStatus->start();
  // Samples given before the window showed are previewed now that the
  // controls hold the processor.
  if (previewPending_) {
    previewPending_ = false;
    UpdatePreview(PreviewIndex);
  }
}

// The base class turns closing into reject(), so the clean-up in done() runs for the close button
// as well.
void TfmProcessor::closeEvent(QCloseEvent* event) {
  tmrControlStatus->stop();
  QDialog::closeEvent(event);
}

// accept() and reject() both end here, which makes it the one place to remove the preview file and
// put the large preview away.
void TfmProcessor::done(int result) {
  tmrControlStatus->stop();
  QFile::remove(PreviewFileName());
  // This is a top-level window of its own, so it is hidden explicitly along with the editor.
  if (fmProcPreview) fmProcPreview->hide();
  QDialog::done(result);
}

void TfmProcessor::FillProcList() {
  // Keeps lstProcsChange from running on a list that is half cleared or half filled.
  const QSignalBlocker blocker(lstProcs);
  lstProcs->clear();
  // Run order; of procedures sharing an Order the later one comes first, so
  // every procedure is listed once whatever the file held.
  std::array<int, TImageProcs::kCount> order{};
  std::iota(order.begin(), order.end(), 0);
  const auto& items = Processor->ImageProcs.Items;
  // For example, if procedures 0, 1 and 2 have Order 2, 0 and 2, the list reads 1, 2, 0. Comparing
  // the indexes on a tie means that no two entries are equal, so the result is fully determined.
  std::stable_sort(order.begin(), order.end(), [&items](int a, int b) {
    const int oa = items[static_cast<std::size_t>(a)].Order;
    const int ob = items[static_cast<std::size_t>(b)].Order;
    return oa != ob ? oa < ob : a > b;
  });
  for (int j : order) {
    const auto index = static_cast<std::size_t>(j);
    const QString caption = QString::fromStdString(items[index].Caption);
    // Must be the same string as the row's text, because FindProcPage finds a row's page by
    // comparing the two.
    pageCaptions_[index] = caption;
    auto* item = new QListWidgetItem(ProcIcon(kPageImages[index], caption), caption);
    item->setData(kImageRole, kPageImages[index]);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Setting a state, even Unchecked, is what makes Qt draw the check box. LoadFromProcessor sets
    // the real one.
    item->setCheckState(Qt::Unchecked);
    lstProcs->addItem(item);
  }
}

QWidget* TfmProcessor::FindProcPage(const QString& caption) const {
  // Counts down without the unsigned index passing below zero in the body: the test comes before
  // the decrement. If two pages share a caption, the later one is found.
  for (std::size_t i = pages_.size(); i-- > 0;)
    if (pageCaptions_[i] == caption) return pages_[i];
  return nullptr;
}

// Brings the page's controls, its use box and the row's check mark to one state. Loading passes a
// procedure's name and the list passes a caption; text that Find does not know as a name is taken
// as a caption.
void TfmProcessor::SetProcPageEnabled(const QString& nameOrCaption, bool enabled) {
  if (!Processor || nameOrCaption.isEmpty()) return;
  QString caption = nameOrCaption;
  if (const TImageProc* proc = Processor->ImageProcs.Find(nameOrCaption.toStdString()))
    caption = QString::fromStdString(proc->Caption);
  if (QWidget* page = FindProcPage(caption)) {
    // Widgets further down follow their parents. The use box is a direct child too, so an effect
    // that is off gets switched on again from the list.
    for (auto* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      child->setEnabled(enabled);
    // SaveToProcessor takes Enabled from this box and not from the list, so the two must not drift
    // apart.
    if (QCheckBox* use = UseBox(page)) use->setChecked(enabled);
  }
  for (int i = 0; i < lstProcs->count(); ++i) {
    QListWidgetItem* item = lstProcs->item(i);
    // A changed state emits itemChanged, which leads back here through lstProcsChange. The second
    // time the state is already equal, the item emits nothing and the chain ends.
    if (item->text() == caption) item->setCheckState(enabled ? Qt::Checked : Qt::Unchecked);
  }
}

void TfmProcessor::LoadFromProcessor() {
  LoadGeneralPage();
  for (std::string_view name : kVisitOrder) {
    const int index = EffectIndex(name);
    const TImageProc* proc = Processor->ImageProcs.Find(name);
    if (index < 0 || !proc) continue;
    SetProcPageEnabled(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                       proc->Enabled);
    if (name == "Canvas")
      UseBox(pages_[static_cast<std::size_t>(index)])->setChecked(proc->Enabled);
    // Read for effects that are off as well, so that their settings show and survive the next
    // save.
    pageTables_[static_cast<std::size_t>(index)].Read(proc->Params);
  }
}

// Called by UpdatePreview as well as by btnOKClick, so Processor takes on the state of the
// controls with each preview and not only at OK.
void TfmProcessor::SaveToProcessor() {
  SaveGeneralPage();
  // The row number becomes the Order, counted from 0. Gaps and duplicates among the listed
  // procedures disappear: Orders 5, 5 and 9 come back as 0, 1 and 2.
  for (int i = 0; i < lstProcs->count(); ++i)
    if (TImageProc* proc =
            Processor->ImageProcs.FindByCaption(lstProcs->item(i)->text().toStdString()))
      proc->Order = i;
  for (std::string_view name : kVisitOrder) {
    const int index = EffectIndex(name);
    TImageProc* proc = Processor->ImageProcs.Find(name);
    if (index < 0 || !proc) continue;
    proc->Enabled = UseBox(pages_[static_cast<std::size_t>(index)])->isChecked();
    pageTables_[static_cast<std::size_t>(index)].Write(proc->Params);
  }
}

void TfmProcessor::lstProcsChange(QListWidgetItem* item) {
  // The item is null when the list no longer has a current row.
  if (!item || item->text().isEmpty()) return;
  if (QWidget* page = FindProcPage(item->text())) PageProcessor->setCurrentWidget(page);
  SetProcPageEnabled(item->text(), item->checkState() == Qt::Checked);
}

// Gives the selected row, or -1 without a selection. The list allows a single selection, so the
// first item is the only one.
int TfmProcessor::SelectedIndex() const {
  const auto selected = lstProcs->selectedItems();
  return selected.isEmpty() ? -1 : lstProcs->row(selected.first());
}

// Swaps the contents of two neighbouring rows and leaves the items in place. The new order reaches
// the processor only when SaveToProcessor numbers the rows.
void TfmProcessor::MoveSelected(int step) {
  const int k = SelectedIndex();
  const int to = k + step;
  // Moving row 0 up gives to = -1, and moving the last row down gives to = count; both leave the
  // list as it is.
  if (k < 0 || to < 0 || to >= lstProcs->count()) return;
  {
    // Each setter below would otherwise emit itemChanged and run lstProcsChange on a row holding
    // the new text with the old check state, which would switch the wrong page on or off.
    const QSignalBlocker blocker(lstProcs);
    QListWidgetItem* a = lstProcs->item(k);
    QListWidgetItem* b = lstProcs->item(to);
    const QString text = a->text();
    const QIcon icon = a->icon();
    const QVariant image = a->data(kImageRole);
    const Qt::CheckState state = a->checkState();
    a->setText(b->text());
    a->setIcon(b->icon());
    a->setData(kImageRole, b->data(kImageRole));
    a->setCheckState(b->checkState());
    b->setText(text);
    b->setIcon(icon);
    b->setData(kImageRole, image);
    b->setCheckState(state);
    lstProcs->setCurrentRow(to);
  }
  // Does by hand what lstProcsChange would have done, as its signals were blocked during the swap.
  QListWidgetItem* moved = lstProcs->item(to);
  if (QWidget* page = FindProcPage(moved->text())) PageProcessor->setCurrentWidget(page);
  SetProcPageEnabled(moved->text(), moved->checkState() == Qt::Checked);
}

void TfmProcessor::btnPriorityUpClick() { MoveSelected(-1); }

void TfmProcessor::btnPriorityDownClick() { MoveSelected(1); }

void TfmProcessor::btnOKClick() {
  // The same condition decides in tmrControlStatusTimer whether the description field is visible.
  // The two must stay equal, or OK could ask for a text that the user has no field for.
  const bool needsDescription =
      Tag == kEditCustomBox || (Tag == kOneRun && cbCreateBox->isChecked());
  if (needsDescription && txtDescription->text().isEmpty()) {
    QMessageBox::information(this, QStringLiteral("Pictavo"),
                             tr("Description should not be empty\r\nPlease specify a description"));
    ShowGeneralPage();
    txtDescription->setFocus();
    return;
  }
  // Both checks come before saving, so a refused OK leaves the window open and writes nothing to
  // Processor.
  if (!CheckGeneralPage()) return;
  SaveToProcessor();
  accept();
}

void TfmProcessor::Button2Click() { reject(); }

void TfmProcessor::BitBtn1Click() {
  OpenHelp(Tag == kEditFixedBox ? kHelpFixedBox : kHelpProcessor, this);
}

void TfmProcessor::tmrControlStatusTimer() {
  const bool crop = UseBox(pages_[static_cast<std::size_t>(EffectIndex("Crop"))])->isChecked();
  // A name that matches no widget is silently passed over.
  const auto enable = [this](const char* name, bool on) {
    if (auto* w = findChild<QWidget*>(QLatin1String(name))) w->setEnabled(on);
  };
  const bool relative = findChild<QRadioButton*>(QStringLiteral("rbCropRelative"))->isChecked();
  const bool fixed = findChild<QRadioButton*>(QStringLiteral("rbCropFixed"))->isChecked();
  // A crop field needs both the effect switched on and its own mode chosen. If SetProcPageEnabled
  // has just enabled a field of the other mode, the next tick disables it again.
  for (const char* name : {"seCropX1", "seCropX2", "seCropY1", "seCropY2"})
    enable(name, relative && crop);
  for (const char* name : {"seCropWidth", "seCropHeight", "seCropXOffset", "seCropYOffset"})
    enable(name, fixed && crop);
  txtOutputFolder->setEnabled(rbFolderSpecific->isChecked());
  btnBrowseFolder->setEnabled(rbFolderSpecific->isChecked());
  txtOutSubFolder->setEnabled(rbFolderOrigin->isChecked());
  txtRename->setEnabled(cbRename->isChecked());

  cbCreateBox->setVisible(Tag == kOneRun);
  const bool description = Tag == kEditCustomBox || (Tag == kOneRun && cbCreateBox->isChecked());
  txtDescription->setVisible(description);
  lblDesc->setVisible(description);
  // Looked up by widget, so the code does not depend on the tab's position. Hiding the tab does
  // not remove its pages, and SaveToProcessor still writes their values.
  PageControl1->setTabVisible(PageControl1->indexOf(tabProcessor), Tag != kEditFixedBox);

  btnLoadPreset->setVisible(Tag != kEditFixedBox);
  btnSavePreset->setVisible(Tag != kEditFixedBox);
  btnPreview->setVisible(Tag != kEditFixedBox);
  Image18->setVisible(Tag != kOneRun);
  Label22->setVisible(Tag != kOneRun);
  PreviewPanelStatus();

  // With no selection k is -1 and both buttons are off; with a single row they are off too. The
  // state can be a tenth of a second old when a button is clicked, so MoveSelected checks the
  // limits itself.
  const int k = SelectedIndex();
  btnPriorityUp->setEnabled(k > 0);
  btnPriorityDown->setEnabled(k >= 0 && k < lstProcs->count() - 1);
}

}  // namespace pictavo
