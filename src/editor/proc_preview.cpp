// SPDX-License-Identifier: GPL-3.0-or-later
// The large preview window.
#include "editor/proc_preview.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/picture_view.h"
#include "widgets/sharp_pixmap.h"

namespace pictavo {

namespace {

// The picture of btnDouble: two panes side by side.
QIcon TwoPanesIcon() {
  QPixmap pixmap = SharpPixmap(16, 16);
  QPainter painter(&pixmap);
  painter.setPen(QColor(60, 60, 60));
  painter.setBrush(QColor(190, 210, 240));
  // With a pen one unit wide, drawRect covers one unit more than the size it is given. The panes
  // therefore span x 1 to 7 and 9 to 15, which leaves column 8 free between them.
  painter.drawRect(1, 3, 6, 10);
  painter.drawRect(9, 3, 6, 10);
  return QIcon(pixmap);
}

constexpr int kCaptionHeight = 20;

// A pane: a caption bar (with an optional close button) over a view.
QWidget* NewPane(const QString& objectName, const QString& caption, PictureView*& view,
                 QToolButton** closeButton, QWidget* parent) {
  // Hands back the pane as the return value, the view through the reference and the button through
  // closeButton. A null closeButton gives a pane without a button. Parents own all the widgets, so
  // the caller deletes none of them.
  auto* pane = new QWidget(parent);
  pane->setObjectName(objectName);
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  // Both bars as high as the close button, so that the two captions and
  // the two views line up.
  auto* bar = new QWidget(pane);
  bar->setFixedHeight(kCaptionHeight);
  auto* barLayout = new QHBoxLayout(bar);
  // No margin above or below: the close button is as high as the bar and would not fit otherwise.
  barLayout->setContentsMargins(4, 0, 0, 0);
  auto* label = new QLabel(caption, bar);
  label->setObjectName(objectName + QStringLiteral("Caption"));
  barLayout->addWidget(label, 1);
  if (closeButton) {
    *closeButton = new QToolButton(bar);
    (*closeButton)->setObjectName(objectName + QStringLiteral("CloseBtn"));
    (*closeButton)->setText(QString(QChar(0x00D7)));
    (*closeButton)->setAutoRaise(true);
    (*closeButton)->setFixedSize(kCaptionHeight, kCaptionHeight);
    barLayout->addWidget(*closeButton);
  }
  layout->addWidget(bar);
  view = new PictureView(pane);
  view->SetSmoothing(PictureView::Smoothing::FastLinear);
  view->SetChessboard(true);
  layout->addWidget(view, 1);
  return pane;
}

}  // namespace

// Qt::Window makes this a top-level window although it has a parent, which still owns and deletes
// it.
TfmProcPreview::TfmProcPreview(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("fmProcPreview"));
  setWindowTitle(tr("Preview"));
  // Set before the first show, because Qt hides a window whose flags change.
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));  // colour 15790320
  setPalette(palette);
  resize(613, 381);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* panes = new QHBoxLayout;
  panes->setSpacing(0);
  // Fills ImgSrc and pnlSrcCloseBtn, so it has to run before the connections at the end.
  pnlSrc = NewPane(QStringLiteral("pnlSrc"), tr("Original"), ImgSrc, &pnlSrcCloseBtn, this);
  ImgSrc->setObjectName(QStringLiteral("ImgSrc"));
  pnlResult = NewPane(QStringLiteral("pnlResult"), tr("Result"), ImgResult, nullptr, this);
  ImgResult->setObjectName(QStringLiteral("ImgResult"));
  panes->addWidget(pnlSrc);
  // Only the result pane stretches, so it takes whatever width the source pane leaves, and all of
  // it when that pane is hidden.
  panes->addWidget(pnlResult, 1);
  layout->addLayout(panes, 1);

  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto* bottom = new QHBoxLayout(pnlBottom);
  bottom->setContentsMargins(6, 4, 6, 4);
  btnDouble = new QToolButton(pnlBottom);
  btnDouble->setObjectName(QStringLiteral("btnDouble"));
  btnDouble->setCheckable(true);
  btnDouble->setChecked(true);
  btnDouble->setAutoRaise(true);
  btnDouble->setIcon(TwoPanesIcon());
  btnDouble->setToolTip(tr("Show the original"));
  CheckBox1 = new QCheckBox(tr("Smooth"), pnlBottom);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // Has to agree with the FastLinear smoothing that NewPane gives both views: the signal is
  // connected further down, so this call does not set it.
  CheckBox1->setChecked(true);
  Button1 = new QPushButton(tr("Close"), pnlBottom);
  Button1->setObjectName(QStringLiteral("Button1"));
  bottom->addWidget(btnDouble);
  bottom->addWidget(CheckBox1);
  bottom->addStretch(1);
  bottom->addWidget(Button1);
  layout->addWidget(pnlBottom);

  connect(btnDouble, &QToolButton::toggled, this, &TfmProcPreview::btnDoubleChange);
  connect(pnlSrcCloseBtn, &QToolButton::clicked, this, &TfmProcPreview::pnlSrcCloseBtnClick);
  connect(CheckBox1, &QCheckBox::toggled, this, &TfmProcPreview::CheckBox1Click);
  connect(Button1, &QPushButton::clicked, this, &TfmProcPreview::Button1Click);
}

// Does not show the window; ShowLargePreview does that afterwards, and calls this again to refresh
// a window that is already open.
void TfmProcPreview::SetPictures(const Image& source, const Image& result) {
  ImgSrc->SetPicture(source);
  ImgResult->SetPicture(result);
}

// Integer division leaves an odd pixel to the result: 613 wide gives 306 and 307. The width is
// also set while the source pane is hidden, so it is right when the pane returns.
void TfmProcPreview::ArrangePanes() { pnlSrc->setFixedWidth(width() / 2); }

void TfmProcPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ArrangePanes();
}

void TfmProcPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangePanes();
}

void TfmProcPreview::btnDoubleChange() { pnlSrc->setVisible(btnDouble->isChecked()); }

// Goes through the button, whose toggled signal makes btnDoubleChange hide the pane. Hiding the
// pane directly would leave the button checked.
void TfmProcPreview::pnlSrcCloseBtnClick() { btnDouble->setChecked(false); }

void TfmProcPreview::CheckBox1Click() {
  const auto smoothing =
      CheckBox1->isChecked() ? PictureView::Smoothing::FastLinear : PictureView::Smoothing::None;
  ImgSrc->SetSmoothing(smoothing);
  ImgResult->SetSmoothing(smoothing);
}

// The window keeps its panes and settings, since the editor shows this same object again.
void TfmProcPreview::Button1Click() { hide(); }

}  // namespace pictavo
