// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's preview: the panel with the sample and its result, the list
// of samples, drops of pictures on the editor and the large preview window.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <exception>

#include "editor/last_folder.h"
#include "editor/picture_view.h"
#include "editor/proc_preview.h"
#include "editor/processor_editor.h"
#include "engine/processor.h"
#include "imaging/codecs.h"
#include "imaging/image_file.h"
#include "platform/data_folder.h"
#include "platform/error.h"
#include "widgets/sharp_pixmap.h"
#include "widgets/work_area.h"

namespace pictavo {

namespace {

// The open dialog's filter: every extension a reader takes, then all files.
QString PictureFilter() {
  QStringList patterns;
  for (const Codec& codec : kCodecs)
    for (const CodecExtension& ext : codec.extensions)
      if (ext.ext) patterns << QStringLiteral("*") + QString::fromLatin1(ext.ext);
  return QObject::tr("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))) + QStringLiteral(";;") +
         QObject::tr("All files (*)");
}

}  // namespace

// A magnifier: the picture of btnLargePreview and of the drop hint.
QIcon MagnifierIcon() {
  QPixmap pixmap = SharpPixmap(16, 16);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 2));
  painter.drawEllipse(QRectF(2, 2, 8, 8));
  painter.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
  return QIcon(pixmap);
}

namespace {

// The local files among the URLs of a drop, in the drop's order.
QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

}  // namespace

QString TfmProcessor::PreviewFileName() {
  return QString::fromStdString(CacheFolder()) + QStringLiteral("Preview.jpg");
}

QWidget* TfmProcessor::BuildPreviewPanel() {
  btnPreview = new QToolButton(this);
  btnPreview->setObjectName(QStringLiteral("btnPreview"));
  btnPreview->setText(QString(QChar(0x00BB)));
  btnPreview->setToolTip(tr("Preview"));
  btnPreview->setAutoRaise(true);
  PageControl1->setCornerWidget(btnPreview, Qt::TopRightCorner);

  TabControl1 = new QWidget(this);
  TabControl1->setObjectName(QStringLiteral("TabControl1"));
  TabControl1->setFixedSize(166, 375);
  auto* frame = new QTabWidget(TabControl1);
  frame->setGeometry(0, 6, 166, 369);
  auto* sheet = new QWidget;
  frame->addTab(sheet, tr("Preview"));
  auto* grid = new QGridLayout(sheet);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setSpacing(3);
  auto* Label25 = new QLabel(tr("Original"), sheet);
  Label25->setObjectName(QStringLiteral("Label25"));
  ImgSrc = new PictureView(sheet);
  ImgSrc->setObjectName(QStringLiteral("ImgSrc"));
  auto* Label26 = new QLabel(tr("Result"), sheet);
  Label26->setObjectName(QStringLiteral("Label26"));
  imgResult = new PictureView(sheet);
  imgResult->setObjectName(QStringLiteral("imgResult"));
  for (PictureView* view : {ImgSrc, imgResult}) {
    view->setFixedSize(152, 120);
    view->SetSmoothing(PictureView::Smoothing::Lanczos3);
  }
  btnUpdatePreview = new QPushButton(tr("Update preview"), sheet);
  btnUpdatePreview->setObjectName(QStringLiteral("btnUpdatePreview"));
  btnLargePreview = new QToolButton(sheet);
  btnLargePreview->setObjectName(QStringLiteral("btnLargePreview"));
  btnLargePreview->setIcon(MagnifierIcon());
  btnLargePreview->setToolTip(tr("Large preview window"));
  SpeedButton4 = new QToolButton(sheet);
  SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
  SpeedButton4->setText(QStringLiteral("..."));
  SpeedButton4->setToolTip(tr("Load a picture for the preview"));
  txtFileName = new QLineEdit(sheet);
  txtFileName->setObjectName(QStringLiteral("txtFileName"));
  txtFileName->setReadOnly(true);
  btnPrev = new QPushButton(tr("Previous"), sheet);
  btnPrev->setObjectName(QStringLiteral("btnPrev"));
  btnPrev->setProperty("Tag", -1);
  txtImgFilePos = new QLineEdit(sheet);
  txtImgFilePos->setObjectName(QStringLiteral("txtImgFilePos"));
  txtImgFilePos->setReadOnly(true);
  txtImgFilePos->setAlignment(Qt::AlignCenter);
  btnNext = new QPushButton(tr(" Next"), sheet);
  btnNext->setObjectName(QStringLiteral("btnNext"));
  btnNext->setProperty("Tag", 1);
  btnNext->setLayoutDirection(Qt::RightToLeft);  // its glyph on the right
  for (QPushButton* b : {btnPrev, btnNext}) b->setFixedWidth(50);

  grid->addWidget(Label25, 0, 0, 1, 3);
  grid->addWidget(ImgSrc, 1, 0, 1, 3);
  grid->addWidget(Label26, 2, 0, 1, 3);
  grid->addWidget(imgResult, 3, 0, 1, 3);
  auto* row = new QHBoxLayout;
  row->addWidget(btnUpdatePreview, 1);
  row->addWidget(btnLargePreview);
  row->addWidget(SpeedButton4);
  grid->addLayout(row, 4, 0, 1, 3);
  grid->addWidget(txtFileName, 5, 0, 1, 3);
  grid->addWidget(btnPrev, 6, 0);
  grid->addWidget(txtImgFilePos, 6, 1);
  grid->addWidget(btnNext, 6, 2);
  grid->setRowStretch(7, 1);
  TabControl1->setVisible(false);

  fmProcPreview = new TfmProcPreview(this);

  connect(btnPreview, &QToolButton::clicked, this, &TfmProcessor::btnPreviewClick);
  connect(btnUpdatePreview, &QPushButton::clicked, this, &TfmProcessor::btnUpdatePreviewClick);
  connect(btnLargePreview, &QToolButton::clicked, this, &TfmProcessor::btnLargePreviewClick);
  connect(SpeedButton4, &QToolButton::clicked, this, &TfmProcessor::SpeedButton4Click);
  for (QPushButton* arrow : {btnPrev, btnNext})
    connect(arrow, &QPushButton::clicked, this,
            [this, arrow] { btnPrevClick(arrow->property("Tag").toInt()); });
  return TabControl1;
}

void TfmProcessor::SetClientWidth(int width) {
  setFixedSize(width, height());
  TabControl1->setVisible(width >= kEditorWidthWithPreview);
  // Grown at its right edge, the window must not reach past the screen's.
  if (isVisible()) KeepInWorkArea(*this);
}

void TfmProcessor::SetPreviewFiles(const QStringList& files) {
  PreviewFiles = files;
  PreviewIndex = 0;
  UpdateRenameSample();
  if (!shown_) {
    previewPending_ = true;
    return;
  }
  UpdatePreview(0);
}

void TfmProcessor::UpdatePreview(int index) {
  if (index < 0 || index >= PreviewFiles.size()) return;
  SaveToProcessor();
  // The preview runs the processor exactly as a run would, on a copy of
  // its output rules that never asks and never removes the sample.
  const bool askOverwrite = Processor->AskOverwrite;
  const int outputAction = Processor->OutputAction;
  const QString sample = PreviewFiles.at(index);
  try {
    // For the view only: a JPEG decodes reduced in its DCT, a fraction of
    // the whole decode, which the run below makes anyway.
    const QSize least = ImgSrc->DetailSize();
    ImgSrc->SetPicture(LoadReducedImageFile(sample.toStdString(), least.width(), least.height()));
    Processor->AskOverwrite = false;
    Processor->OutputAction = 0;
    const std::string destination = PreviewFileName().toStdString();
    ForceFolder(CacheFolder());
    // A result of an earlier sample must never pass for this one's.
    QFile::remove(PreviewFileName());
    std::string written;
    if (!Processor->ProcessImage(sample.toStdString(), destination, &written, true))
      throw Error("The processor wrote no picture");
    imgResult->SetPicture(LoadImageFile(written));
  } catch (const std::exception& e) {
    QMessageBox::critical(this, QStringLiteral("Pictavo"),
                          tr("Unable to generate the preview of ") + sample +
                              QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
  }
  Processor->AskOverwrite = askOverwrite;
  Processor->OutputAction = outputAction;
}

void TfmProcessor::ShowLargePreview() {
  // The source view holds the sample only as large as it shows it; the
  // source pane, up to half the screen wide, gets it decoded for that size.
  Image source;
  if (PreviewIndex >= 0 && PreviewIndex < PreviewFiles.size()) {
    const QSize screen = fmProcPreview->screen()->availableSize();
    try {
      source = LoadReducedImageFile(PreviewFiles.at(PreviewIndex).toStdString(), screen.width() / 2,
                                    screen.height());
    } catch (const std::exception&) {
      // Unreadable: the pane shows what the source view shows.
    }
  }
  fmProcPreview->SetPictures(source.Empty() ? ImgSrc->Picture() : source, imgResult->Picture());
  if (!fmProcPreview->isVisible()) {
    // Over the editor, as far as the screen's work area lets it.
    QRect place = fmProcPreview->frameGeometry();
    place.moveCenter(frameGeometry().center());
    fmProcPreview->move(place.topLeft());
  }
  fmProcPreview->show();
  KeepInWorkArea(*fmProcPreview);
  fmProcPreview->raise();
}

void TfmProcessor::btnPreviewClick() {
  if (width() < 750)
    SetClientWidth(kEditorWidthWithPreview);
  else if (width() > kEditorWidth)
    SetClientWidth(kEditorWidth);
}

void TfmProcessor::btnUpdatePreviewClick() {
  UpdatePreview(PreviewIndex);
  if (fmProcPreview->isVisible()) ShowLargePreview();
}

void TfmProcessor::btnLargePreviewClick() {
  UpdatePreview(PreviewIndex);
  ShowLargePreview();
}

void TfmProcessor::btnPrevClick(int tag) {
  PreviewIndex += tag;
  UpdatePreview(PreviewIndex);
  if (fmProcPreview->isVisible()) ShowLargePreview();
}

void TfmProcessor::SpeedButton4Click() {
  const QStringList files =
      QFileDialog::getOpenFileNames(this, tr("Open"), LastFolder(), PictureFilter());
  if (files.isEmpty()) return;
  RememberFolder(files.first());
  SetPreviewFiles(files);
}

void TfmProcessor::WMDropFiles(const QStringList& paths) {
  // The last dropped file comes first, as the boxes take them.
  QStringList files;
  for (auto it = paths.crbegin(); it != paths.crend(); ++it) files << *it;
  SetPreviewFiles(files);
  if (width() < 750) SetClientWidth(kEditorWidthWithPreview);
}

void TfmProcessor::dragEnterEvent(QDragEnterEvent* event) {
  if (Tag == kEditCustomBox && !LocalFiles(event->mimeData()).isEmpty()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  }
}

void TfmProcessor::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  if (Tag != kEditCustomBox || paths.isEmpty()) return;
  // Accepted as a copy, so that a file manager never removes its files.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  WMDropFiles(paths);
}

void TfmProcessor::PreviewPanelStatus() {
  const bool any = !PreviewFiles.isEmpty();
  btnPrev->setEnabled(any && PreviewIndex >= 1);
  btnNext->setEnabled(any && PreviewIndex < PreviewFiles.size() - 1);
  txtImgFilePos->setEnabled(any);
  btnUpdatePreview->setEnabled(any);
  btnLargePreview->setEnabled(any);
  if (any && PreviewIndex >= 0 && PreviewIndex < PreviewFiles.size()) {
    txtFileName->setText(QFileInfo(PreviewFiles.at(PreviewIndex)).fileName());
    // The position as number and count.
    const QString position = QString::asprintf("%d/%d", PreviewIndex + 1, int(PreviewFiles.size()));
    txtImgFilePos->setText(position);
  } else {
    txtFileName->clear();
    txtImgFilePos->setText(QStringLiteral("0/0"));
  }
  SpeedButton4->setEnabled(Tag != kOneRun);
}

}  // namespace pictavo
