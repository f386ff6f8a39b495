// SPDX-License-Identifier: GPL-3.0-or-later
// The red-eye fixer window.
#include "redeye/redeye_fixer.h"

#include <sys/stat.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "effects/redeye.h"
#include "engine/run_journal.h"
#include "imaging/codecs.h"
#include "imaging/metadata.h"
#include "imaging/orientation.h"
#include "platform/trash.h"
#include "widgets/dont_ask_again.h"
#include "widgets/image_navigator.h"
#include "widgets/image_viewer.h"
#include "widgets/sharp_pixmap.h"

namespace pictavo {

namespace {

// The zoom step of the toolbar's zoom buttons, in percentage points.
constexpr double kZoomStep = 20;
constexpr int kStatusMs = 50;

// A magnifying glass with a minus or a plus, for the zoom buttons.
QIcon ZoomIcon(bool in) {
  QPixmap pixmap = SharpPixmap(20, 20);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 2));
  painter.drawEllipse(QRectF(2, 2, 11, 11));
  painter.drawLine(QPointF(12, 12), QPointF(18, 18));
  painter.drawLine(QPointF(5, 7.5), QPointF(10, 7.5));
  if (in) painter.drawLine(QPointF(7.5, 5), QPointF(7.5, 10));
  return QIcon(pixmap);
}

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

TfmRedEyeFixer::TfmRedEyeFixer(DontAskAgain& confirmations, QWidget* parent)
    : QWidget(parent, Qt::Window), confirmations_(confirmations) {
  setObjectName(QStringLiteral("fmRedEyeFixer"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Remove red eye"));
  resize(692, 550);
  setMinimumSize(640, 460);
  QPalette face = palette();
  face.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));  // 15790320
  setPalette(face);
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildToolbars();
  layout->addWidget(tbEdit);
  layout->addWidget(tbFiles);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(4, 4, 4, 4);
  imgView = new ImageViewer(this);
  imgView->setObjectName(QStringLiteral("imgView"));
  body->addWidget(imgView, 1);
  auto* pane = new QWidget(this);
  pane->setFixedWidth(180);
  BuildSidePane(pane);
  body->addWidget(pane);
  layout->addLayout(body, 1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(kStatusMs);
  connect(Timer1, &QTimer::timeout, this, &TfmRedEyeFixer::Timer1Timer);
  Timer1->start();
}

TfmRedEyeFixer::~TfmRedEyeFixer() = default;

void TfmRedEyeFixer::BuildToolbars() {
  tbEdit = new QToolBar(this);
  tbEdit->setObjectName(QStringLiteral("tbEdit"));
  tbEdit->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbFiles = new QToolBar(this);
  tbFiles->setObjectName(QStringLiteral("tbFiles"));
  tbFiles->setToolButtonStyle(Qt::ToolButtonTextOnly);

  const auto button = [this](QToolBar* bar, const char* name, const QString& text,
                             void (TfmRedEyeFixer::*handler)()) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, handler);
    bar->addWidget(b);
    return b;
  };
  TBXItem3 = button(tbEdit, "TBXItem3", QString(), &TfmRedEyeFixer::TBXItem3Click);
  TBXItem3->setIcon(ZoomIcon(false));
  TBXItem3->setToolButtonStyle(Qt::ToolButtonIconOnly);
  TBXItem3->setToolTip(tr("Zoom out"));
  TBXItem4 = button(tbEdit, "TBXItem4", QString(), &TfmRedEyeFixer::TBXItem4Click);
  TBXItem4->setIcon(ZoomIcon(true));
  TBXItem4->setToolButtonStyle(Qt::ToolButtonIconOnly);
  TBXItem4->setToolTip(tr("Zoom in"));

  cbZoom = new QComboBox(tbEdit);
  cbZoom->setObjectName(QStringLiteral("cbZoom"));
  // Editable, so the text can show any zoom, also one that is no item.
  cbZoom->setEditable(true);
  cbZoom->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item :
       {"25%", "50%", "75%", "100%", "125%", "150%", "200%", "300%", "400%", "500%"})
    cbZoom->addItem(QLatin1String(item));
  cbZoom->setCurrentIndex(3);  // 100%
  cbZoom->setMinimumContentsLength(5);
  connect(cbZoom, &QComboBox::textActivated, this, &TfmRedEyeFixer::cbZoomChange);
  tbEdit->addWidget(cbZoom);
  tbEdit->addSeparator();

  btnUndo = button(tbEdit, "btnUndo", tr("&Undo"), &TfmRedEyeFixer::btnUndoClick);
  btnRemoveRedEye =
      button(tbEdit, "btnRemoveRedEye", tr("&Fix red eye"), &TfmRedEyeFixer::btnRemoveRedEyeClick);
  btnSave = button(tbEdit, "btnSave", tr("&Save"), &TfmRedEyeFixer::btnSaveClick);

  lblImageCount = new QLabel(tbFiles);  // LoadImage writes " Image i of n "
  lblImageCount->setObjectName(QStringLiteral("lblImageCount"));
  tbFiles->addWidget(lblImageCount);
  TBXLabelItem2 = new QLabel(tr("  File name "), tbFiles);
  TBXLabelItem2->setObjectName(QStringLiteral("TBXLabelItem2"));
  tbFiles->addWidget(TBXLabelItem2);
  txtImgFile = new QLineEdit(tbFiles);
  txtImgFile->setObjectName(QStringLiteral("txtImgFile"));
  txtImgFile->setReadOnly(true);
  txtImgFile->setFixedWidth(390);
  tbFiles->addWidget(txtImgFile);
  btnPrev = button(tbFiles, "btnPrev", tr("&Previous"), &TfmRedEyeFixer::btnPrevClick);
  btnNext = button(tbFiles, "btnNext", tr("&Next"), &TfmRedEyeFixer::btnNextClick);
}

void TfmRedEyeFixer::BuildSidePane(QWidget* pane) {
  auto* side = new QVBoxLayout(pane);
  side->setContentsMargins(4, 0, 0, 0);
  imgNav = new ImageNavigator(pane);
  imgNav->setObjectName(QStringLiteral("imgNav"));
  imgNav->setFixedSize(176, 132);
  side->addWidget(imgNav);

  Label2 = new QLabel(tr("Instructions"), pane);
  Label2->setObjectName(QStringLiteral("Label2"));
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);
  QPalette blue = Label2->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  Label2->setPalette(blue);
  side->addWidget(Label2);

  Label1 = new QLabel(tr("- Select the red-eye area with the mouse\r\n- Click the 'Fix red eye' "
                         "button\r\n- Repeat these steps for other red eyes")
                          .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                      pane);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  QPalette grey = Label1->palette();
  grey.setColor(QPalette::WindowText, Qt::gray);
  Label1->setPalette(grey);
  side->addWidget(Label1);
  side->addStretch(1);

  BitBtn1 = new QPushButton(tr("&Help"), pane);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  connect(BitBtn1, &QPushButton::clicked, this, &TfmRedEyeFixer::BitBtn1Click);
  // F1 anywhere in the window opens the same topic as the button.
  auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(helpKey, &QShortcut::activated, this, &TfmRedEyeFixer::BitBtn1Click);
  side->addWidget(BitBtn1);
  BitBtn4 = new QPushButton(tr("&Close"), pane);
  BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
  connect(BitBtn4, &QPushButton::clicked, this, &TfmRedEyeFixer::BitBtn4Click);
  // Escape closes the window as its close button does.
  auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(closeKey, &QShortcut::activated, this, &TfmRedEyeFixer::BitBtn4Click);
  side->addWidget(BitBtn4);
}

void TfmRedEyeFixer::SetFileList(const QStringList& files) { FileList = files; }

void TfmRedEyeFixer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring a minimised window shows it again: that is no new opening.
  if (shown_) return;
  shown_ = true;
  if (const QScreen* screen = this->screen()) {
    QRect place = frameGeometry();
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
  }
  FormShow();
}

void TfmRedEyeFixer::FormShow() {
  imgView->Undo().SetLimit(kRedEyeUndoLimit);
  imgNav->SetView(imgView);
  if (FileIndex >= 0 && FileIndex < FileList.size()) LoadImage(FileList[FileIndex]);
}

void TfmRedEyeFixer::LoadImage(const QString& fileName) {
  lblImageCount->setText(
      tr(" Image %1 of %2 ").arg(FileIndex + 1).arg(static_cast<int>(FileList.size())));
  if (FileIndex >= 0 && FileIndex < FileList.size()) txtImgFile->setText(FileList[FileIndex]);
  imgView->Undo().Clear();
  sourceInfo_ = ImageFileInfo{};
  // The reader's and the system's messages name the reason; a folder is
  // named as such, for the reader would only call it unknown.
  QString error;
  if (QFileInfo(fileName).isDir()) {
    error = tr("This is a folder, not a picture.");
  } else {
    try {
      imgView->SetImage(LoadImageFile(LocalPath(fileName), &sourceInfo_));
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
  }
  if (!error.isEmpty()) {
    sourceInfo_ = ImageFileInfo{};
    imgView->SetMessage(tr("Cannot show %1\n\n%2").arg(fileName, error));
  }
  imgView->CenterImage();
  Timer1Timer();
}

bool TfmRedEyeFixer::HasChanges() const { return !imgView->Undo().Empty(); }

void TfmRedEyeFixer::Timer1Timer() {
  btnUndo->setEnabled(HasChanges());
  // The zoom as a general number; the text is left alone while typed in.
  const QString zoom = QString::number(imgView->Zoom(), 'g', 15) + QLatin1Char('%');
  if (!cbZoom->hasFocus() && cbZoom->currentText() != zoom) cbZoom->setEditText(zoom);
  // A selection exists only on a picture that was read.
  btnRemoveRedEye->setEnabled(imgView->HasSelection());
  btnNext->setEnabled(FileIndex < FileList.size() - 1);
  btnPrev->setEnabled(FileIndex > 0);
  btnSave->setEnabled(HasChanges());
}

void TfmRedEyeFixer::btnRemoveRedEyeClick() {
  if (!imgView->HasImage() || !imgView->HasSelection()) return;
  // The step keeps the selection's rectangle: the pass changes nothing
  // outside it. The selection stays for another pass.
  imgView->PushUndo();
  RemoveRedEyes(imgView->View());
  imgView->ImageChanged();
  Timer1Timer();
}

void TfmRedEyeFixer::btnUndoClick() {
  imgView->UndoStep();
  Timer1Timer();
}

void TfmRedEyeFixer::SetKeepOriginals(bool keepOriginals, const QString& journalBox) {
  keepOriginals_ = keepOriginals;
  journalBox_ = journalBox.toStdString();
}

bool TfmRedEyeFixer::SaveShown() {
  if (!imgView->HasImage() || FileIndex < 0 || FileIndex >= FileList.size()) return false;
  const QString suffix = QLatin1Char('.') + QFileInfo(FileList[FileIndex]).suffix();
  if (!CodecForExtension(suffix.toStdString(), ExtensionUse::Write))
    return SaveBesideAsJpeg(FileList[FileIndex]);
  return WriteShown(FileList[FileIndex]);
}

bool TfmRedEyeFixer::WriteShown(const QString& fileName) {
  const std::string path = LocalPath(fileName);
  try {
    const Image& picture = imgView->GetImage();
    // The EXIF says what is true of the picture written, as a run's output
    // does: no embedded thumbnail with the old red eyes, the software.
    ImageFileInfo info = sourceInfo_;
    info.metadata.exif = UpdatedExif(info.metadata.exif, PixelTransform::Identity(),
                                     picture.Width(), picture.Height());
    // The original goes to the trash (a link: the write's rename leaves it
    // there) until the new file is complete; the save is in the journal
    // before the file is touched. A symbolic link there is replaced, and
    // the link kept.
    RunJournal journal;
    std::optional<TrashEntry> original;
    struct stat st;
    if (keepOriginals_ && ::lstat(path.c_str(), &st) == 0 &&
        (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
      if (!journalBox_.empty()) journal.Start(journalBox_);
      original.emplace(path);
      original->Keep();
    }
    SaveImageFile(path, picture, WriterParams{}, &info);
    if (original) {
      journal.Trashed(original->Commit(), path);
      journal.Output(path, path);
      journal.Finish();
    }
    return true;
  } catch (const std::exception& e) {
    ShowError(tr("Cannot save %1\n\n%2").arg(fileName, QString::fromUtf8(e.what())));
    return false;
  }
}

bool TfmRedEyeFixer::SaveBesideAsJpeg(const QString& fileName) {
  // The first of "name.jpg", "name (1).jpg", ... that names no file: no
  // other picture is replaced.
  const QFileInfo source(fileName);
  const QString base = source.dir().filePath(source.completeBaseName());
  QString beside = base + QStringLiteral(".jpg");
  for (int n = 1; QFileInfo::exists(beside); ++n)
    beside = base + QStringLiteral(" (%1).jpg").arg(n);
  const QString question =
      tr("Pictavo reads %1 but cannot write its format (a camera RAW file is only read).\n\n"
         "Save the picture as a JPEG file beside it, %2?")
          .arg(source.fileName(), QFileInfo(beside).fileName());
  if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::Yes) != QMessageBox::Yes)
    return false;
  return WriteShown(beside);
}

void TfmRedEyeFixer::btnSaveClick() {
  // The changes stay undoable until the file really holds them.
  if (SaveShown()) imgView->Undo().Clear();
  Timer1Timer();
}

QString TfmRedEyeFixer::ChangesQuestion() const {
  return tr("You have made some changes to current image\r\nDo you want to save it?")
      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void TfmRedEyeFixer::MoveBy(int step) {
  const int next = FileIndex + step;
  if (next < 0 || next >= FileList.size()) return;
  if (HasChanges()) {
    const auto answer =
        confirmations_.Confirm(kAskSaveRedEye, windowTitle(), ChangesQuestion(),
                               QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, this);
    // A picture that could not be saved stays shown, so nothing is lost.
    if (answer == QMessageBox::Yes && !SaveShown()) return;
  }
  FileIndex = next;
  LoadImage(FileList[FileIndex]);
}

void TfmRedEyeFixer::btnNextClick() { MoveBy(1); }

void TfmRedEyeFixer::btnPrevClick() { MoveBy(-1); }

void TfmRedEyeFixer::TBXItem3Click() { imgView->SetZoom(imgView->Zoom() - kZoomStep); }

void TfmRedEyeFixer::TBXItem4Click() { imgView->SetZoom(imgView->Zoom() + kZoomStep); }

void TfmRedEyeFixer::cbZoomChange() {
  // The items end in "%"; a typed number may leave it out.
  QString text = cbZoom->currentText().trimmed();
  if (text.endsWith(QLatin1Char('%'))) text.chop(1);
  bool ok = false;
  const int zoom = text.toInt(&ok);
  if (ok) imgView->SetZoom(zoom);
  Timer1Timer();
}

void TfmRedEyeFixer::BitBtn4Click() { close(); }

void TfmRedEyeFixer::closeEvent(QCloseEvent* event) {
  if (HasChanges()) {
    QMessageBox question(QMessageBox::Question, windowTitle(), ChangesQuestion(),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    question.setObjectName(QStringLiteral("dlgSaveChanges"));
    question.setDefaultButton(QMessageBox::Yes);
    question.setEscapeButton(QMessageBox::Cancel);
    switch (question.exec()) {
      case QMessageBox::Yes:
        // A picture that could not be saved stays open, so nothing is lost.
        if (!SaveShown()) return event->ignore();
        imgView->Undo().Clear();
        break;
      case QMessageBox::No:
        break;
      default:
        return event->ignore();
    }
  }
  QWidget::closeEvent(event);
}

void TfmRedEyeFixer::BitBtn1Click() { emit helpRequested(kHelpRedEye); }

void TfmRedEyeFixer::ShowError(const QString& message) {
  QMessageBox::critical(this, windowTitle(), message);
}

}  // namespace pictavo
