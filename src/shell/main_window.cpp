// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its layout, and start-up, show, close and destroy with
// the settings they restore and store.
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "engine/processor.h"
#include "engine/processor_thread.h"
#include "platform/error.h"
#include "shell/box_icons.h"
#include "shell/e2e_hook.h"
#include "shell/pic_box_window.h"
#include "shell/qt_run_host.h"
#include "shell/quick_box.h"
#include "shell/run_watch.h"
#include "shell/settings.h"
#include "shell/strip_geometry.h"
#include "shell/taskbar_entry.h"
#include "shell/trackbar.h"
#include "widgets/box_column.h"
#include "widgets/click_label.h"
#include "widgets/error_list.h"
#include "widgets/thin_progress_bar.h"

namespace pictavo {

namespace {

constexpr int kScrollBarWidth = 12;
constexpr int kFrameStrip = 3;

}  // namespace

TfmMain::TfmMain(TSettings& settings, DontAskAgain& confirmations, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      settings_(settings),
      confirmations_(confirmations) {
  startRun_ = [this](const std::string& processorFile, std::vector<std::string> files,
                     std::unique_ptr<TProcessor> processor, ThinProgressBar* bar,
                     ErrorList* errors) {
    RunOptions options;
    options.keepOriginals = settings_.ReadKeepOriginals();
    options.journalBox = runJournalBox_;
    // Where the run writes, for the notification at its end and "Open output folder".
    std::string outFolder;
    try {
      if (processor) {
        outFolder = processor->OutFolder;
      } else {
        TProcessor stored;
        stored.LoadFromFile(processorFile);
        outFolder = stored.OutFolder;
      }
    } catch (const std::exception&) {  // the run reports it
    }
    options.observer = new RunWatch(
        this, [this](const RunSummary& summary) { RunFinished(summary); },
        QString::fromStdString(runJournalBox_), outFolder, files);
    // The run gets the state the bar and the list draw, never the widgets.
    TProcessorThread::Start(processorFile, std::move(files), std::move(processor),
                            bar ? bar->State() : nullptr, errors ? errors->State() : nullptr,
                            QtRunHost::Instance(), &QtOverwritePrompt::Instance(), options);
  };
  BuildWindow();
  FormCreate();
}

TfmMain::~TfmMain() { FormDestroy(); }

void TfmMain::BuildWindow() {
  setObjectName(QStringLiteral("fmMain"));
  // Seen only by the system, for instance in a task list.
  setWindowTitle(tr("Edit pictures in one drag"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  setFont(font);
  // The window's own colour shows as the dark frame strips at both sides.
  QPalette frame = palette();
  frame.setColor(QPalette::Window, QColor(60, 60, 60));
  setPalette(frame);
  setAutoFillBackground(true);
  QPalette face = palette();
  face.setColor(QPalette::Window, QColor(240, 240, 240));

  MenuBar = new QMenuBar(this);
  MenuBar->setObjectName(QStringLiteral("MenuBar"));
  MenuBar->setPalette(face);
  MenuBar->setAutoFillBackground(true);
  actHint = new QAction(tr("Show &hints"), this);
  actHint->setCheckable(true);
  actHint->setChecked(true);
  actAutoSize = new QAction(tr("Auto-si&ze the window"), this);
  actAutoSize->setCheckable(true);
  actAutoSize->setChecked(true);
  mnuRunStartup = new QAction(tr("&Start at login"), this);
  mnuRunStartup->setObjectName(QStringLiteral("mnuRunStartup"));
  mnuRunStartup->setCheckable(true);
  connect(mnuRunStartup, &QAction::triggered, this, &TfmMain::mnuRunStartupClick);

  BuildStrip();
  mnuFile = MenuBar->addMenu(tr("&File"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  BuildNewBoxMenu();
  actClearBoxes = mnuFile->addAction(tr("C&lear boxes"), this, &TfmMain::TBXItem13Click);
  mnuFile->addSeparator();
  mnuFile->addAction(mnuRunStartup);
  mnuFile->addSeparator();
  actExit = mnuFile->addAction(tr("E&xit"), this, &QWidget::close);
  mnuView = MenuBar->addMenu(tr("&View"));
  mnuView->setObjectName(QStringLiteral("mnuView"));
  BuildViewMenu();
  BuildLanguageMenu();
  actResetAnswers =
      mnuView->addAction(tr("Ask remembered questions a&gain"), this, &TfmMain::ResetAnswersClick);
  actResetAnswers->setObjectName(QStringLiteral("actResetAnswers"));
  BuildHelpMenu();
  // F10 opens the first menu, as the menu bars of other desktop programs do.
  auto* menuKey = new QAction(this);
  menuKey->setObjectName(QStringLiteral("actMenuKey"));
  menuKey->setShortcut(QKeySequence(Qt::Key_F10));
  connect(menuKey, &QAction::triggered, this,
          [this] { MenuBar->setActiveAction(mnuFile->menuAction()); });
  addAction(menuKey);

  // The new-box actions as picture buttons.
  const std::pair<QAction*, BoxIcon> pictures[] = {{actCustomBox, BoxIcon::CustomBox},
                                                   {actResizeBox, BoxIcon::Width},
                                                   {actBCBox, BoxIcon::Brightness},
                                                   {actRGBBox, BoxIcon::ColorBalance},
                                                   {actHSLBox, BoxIcon::Hue}};
  tbBoxes = new QToolBar(this);
  tbBoxes->setObjectName(QStringLiteral("tbBoxes"));
  tbBoxes->setIconSize(QSize(16, 16));
  for (const auto& [action, icon] : pictures) {
    action->setIcon(QIcon(PaintBoxIcon(icon, 16, 16)));
    tbBoxes->addAction(action);
    if (action == actCustomBox) tbBoxes->addSeparator();
  }

  Column = new BoxColumn(TPicBoxWindow::kWidth, this);
  Column->setObjectName(QStringLiteral("pgScroller"));
  Column->setFixedWidth(TPicBoxWindow::kWidth + kScrollBarWidth);
  Column->setPalette(face);
  Column->viewport()->setPalette(face);
  Column->viewport()->setAutoFillBackground(true);
  Column->Panel()->setPalette(face);
  Column->Panel()->setAutoFillBackground(true);
  Column->verticalScrollBar()->setStyleSheet(
      QStringLiteral("QScrollBar:vertical { width: %1px; }").arg(kScrollBarWidth - 2));

  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  pnlBottom->setFixedHeight(19);
  pnlBottom->setPalette(face);
  pnlBottom->setAutoFillBackground(true);
  auto* bottomLayout = new QHBoxLayout(pnlBottom);
  bottomLayout->setContentsMargins(2, 0, 2, 0);
  auto* programIcon = new QLabel(pnlBottom);
  programIcon->setPixmap(PaintBoxIcon(BoxIcon::Program, 16, 16));
  // The link to the maker's home page.
  Label1 = new ClickLabel(pnlBottom);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setText(QStringLiteral("Pictavo"));
  Label1->setStyleSheet(QStringLiteral("color: rgb(128,128,128); text-decoration: underline;"));
  Label1->setCursor(Qt::PointingHandCursor);
  connect(Label1, &ClickLabel::clicked, this, &TfmMain::Label1Click);
  bottomLayout->addWidget(programIcon);
  bottomLayout->addWidget(Label1);
  bottomLayout->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kFrameStrip, 0, kFrameStrip, 0);
  layout->setSpacing(0);
  layout->addWidget(Image11);
  layout->addWidget(pnlTop);
  layout->addWidget(MenuBar);
  layout->addWidget(tbBoxes);
  layout->addWidget(Column, 1);
  layout->addWidget(pnlBottom);
  layout->addWidget(Image12);

  // The quick box is part of the layout, above the column's first place.
  BoxQuickProcessor = CreateQuickBox([this](QWidget* bar) { ProgRotateLeftClick(bar); });
  connect(BoxQuickProcessor, &TPicBoxWindow::receiveFiles, this,
          &TfmMain::BoxQuickProcessorReceiveFiles);
  connect(BoxQuickProcessor, &TPicBoxWindow::mouseUp, this, &TfmMain::BoxResizeMouseUp);
  connect(BoxQuickProcessor, &TPicBoxWindow::popupRequested, this, &TfmMain::OpenBoxPopup);
  Column->AddBox(BoxQuickProcessor, -9);
  BoxQuickProcessor->show();

  BoxPopup = new QMenu(this);
  Setting1 = BoxPopup->addAction(tr("&Settings..."), this, &TfmMain::Setting1Click);
  BoxPopup->addSeparator();
  Remove1 = BoxPopup->addAction(tr("&Remove"));
  connect(Remove1, &QAction::triggered, this, [this] {
    if (popupBox_) Remove1Click(popupBox_);
  });
  BoxPopup->addSeparator();
  QuickPopup = new QMenu(this);
  for (QMenu* menu : {BoxPopup, QuickPopup}) {
    QAction* undo = menu->addAction(tr("&Undo last run"));
    undo->setObjectName(menu == BoxPopup ? QStringLiteral("UndoLastRun1")
                                         : QStringLiteral("UndoLastRunQuick"));
    connect(undo, &QAction::triggered, this, [this] {
      if (popupBox_) UndoLastRunClick(popupBox_);
    });
  }
  BuildOutputFolderItems();

  popSize = new QMenu(this);
  for (const char* size : {"100x75", "120x100", "320x240", "640x480", "800x600", "1024x768",
                           "1280x1024", "1600x1200"}) {
    QAction* item = popSize->addAction(QString::fromUtf8(size));
    connect(item, &QAction::triggered, this, [this, item] { PresetSizeClick(item); });
  }
  popSize->addAction(tr("Use the desktop resolution"), this, &TfmMain::UseDesktopResolution1Click);

  tmrWelcome = new QTimer(this);
  tmrWelcome->setInterval(400);
  connect(tmrWelcome, &QTimer::timeout, this, &TfmMain::tmrWelcomeTimer);
  BuildTray();

  tmrTimer = new QTimer(this);
  tmrTimer->setInterval(200);
  connect(tmrTimer, &QTimer::timeout, this, &TfmMain::tmrTimerTimer);
  tmrTimer->start();
  tmrResize = new QTimer(this);
  tmrResize->setInterval(100);
  connect(tmrResize, &QTimer::timeout, this, &TfmMain::tmrResizeTimer);

  // Hints are suppressed for this window and its boxes when switched off.
  qApp->installEventFilter(this);
  E2EWatchWindows();
  E2EWatchEventLoop();
}

void TfmMain::FormCreate() {
  fmtrackbar = new Tfmtrackbar(this);
  BoxManager = new TBoxManager(SettingsFolder());
  setFixedWidth(Column->width() + 2 * kFrameStrip);
  BoxQuickProcessor->AttachSettingFile(QString());
  LoadBoxWindows();
  // Placed before the system window exists, so that it is created with its
  // place as the program's own: window managers place a window made
  // without one where they like, and the strip would not be where the
  // program believes it is.
  move(StartPlace(settings_.ReadLeft(), settings_.ReadTop(), QSize(width(), settings_.ReadHeight()),
                  WorkArea()));
  Shown = true;
  // PICTAVO_NO_WELCOME keeps the welcome away where nobody could answer it
  // (the desktop tests).
  if (settings_.ReadFirstTime() && !qEnvironmentVariableIsSet("PICTAVO_NO_WELCOME"))
    tmrWelcome->start();
}

QRect TfmMain::WorkArea() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TfmMain::FormShow() {
  try {
    SelectOpacity(settings_.ReadOpacity());
  } catch (const std::exception& e) {
    ReportError(QString::fromStdString(e.what()));
  }
  SelectSkin(QString::fromStdString(settings_.ReadSkin()));

  // The window has no frame: the place stored is the place restored.
  const QRect work = WorkArea();
  resize(width(), std::clamp(settings_.ReadHeight(), minimumHeight(), work.height()));
  move(StartPlace(settings_.ReadLeft(), settings_.ReadTop(), size(), work));

  AlwaysOnTop = settings_.ReadAlwaysOnTop();
  AutoHide = settings_.ReadAutoHide();
  actHint->setChecked(settings_.ReadBalloonHint());
  actAutoSize->setChecked(settings_.ReadAutoResize());
  ArrangeBoxes();
  AutoSizeWindow();
  mnuRunStartup->setChecked(settings_.ReadRunAtStartup());
}

void TfmMain::FormClose() {
  const int left = StoredLeft(Left(), width(), WorkArea().width(), AutoHide);
  try {
    settings_.WriteLeft(left);
    settings_.WriteTop(y());
    settings_.WriteHeight(height());
    settings_.WriteAlwaysOnTop(AlwaysOnTop);
    settings_.WriteAutoHide(AutoHide);
    settings_.WriteBalloonHint(actHint->isChecked());
    settings_.WriteAutoResize(actAutoSize->isChecked());
    settings_.WriteSkin(GetSkinName().toStdString());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pictavo: %s\n", e.what());
  }
}

void TfmMain::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  WaitForUndo();  // its steps are not cut short
  qApp->removeEventFilter(this);
  tmrTimer->stop();
  tmrResize->stop();
  tmrHide->stop();
  trayIcon->hide();
  delete fmtrackbar;
  fmtrackbar = nullptr;
  try {
    SaveBoxWindows();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pictavo: %s\n", e.what());
  }
  delete BoxManager;
  BoxManager = nullptr;
}

void TfmMain::SetTransparency(int tenths) {
  // tenths × 255 / 10 rounded half to even: 255, 230, 204, 178, 153, 128, ...
  const int scaled = tenths * 255;
  int alpha = scaled / 10;
  const int rest = scaled % 10;
  if (rest > 5 || (rest == 5 && alpha % 2 == 1)) ++alpha;
  setWindowOpacity(tenths == 10 ? 1.0 : alpha / 255.0);
  settings_.WriteOpacity(tenths * 10);
}

int TfmMain::LastBoxBottom() const { return Column->LastBoxBottom(); }

void TfmMain::AutoSizeWindow() {
  // Not before the first show, which places the window and then fits it.
  if (!actAutoSize->isChecked() || !formShown_) return;
  // The 30 pixels hold the caption strip and the grips.
  const int wanted = LastBoxBottom() + MenuBar->sizeHint().height() + tbBoxes->sizeHint().height() +
                     pnlBottom->height() + 30;
  setGeometry(AutoSizeRect(geometry(), WorkArea(), wanted));
  layout()->activate();
}

void TfmMain::tmrResizeTimer() {
  tmrResize->stop();
  if (LastBoxBottom() < Column->VisibleHeight())
    Column->SetPanelHeight(Column->VisibleHeight());
  else
    ArrangeBoxes();
  Column->verticalScrollBar()->setValue(0);
  AutoSizeWindow();
  ReportGeometry();
}

void TfmMain::ReportGeometry() {
  if (!E2EHookOn()) return;
  for (QWidget* widget : Column->List())
    if (auto* box = qobject_cast<TPicBoxWindow*>(widget)) E2EPrintGeometry(box, box->ClientRect());
}

void TfmMain::SettleWhenMapped() {
  if (!windowHandle() || !windowHandle()->isExposed()) {
    QTimer::singleShot(50, this, &TfmMain::SettleWhenMapped);
    return;
  }
  // While a window manager takes the frameless window in, Qt may read its
  // place from the new, still unplaced frame and believe the window is at
  // 0,0 wherever it is on screen; the strip's edge logic would then work on
  // a wrong place. Moving it once more after the mapping makes the window
  // manager confirm the real place (the detour defeats Qt skipping a move
  // to where it believes the window is).
  // The strip has no task bar entry but while a modal dialog of it is open
  // (ShowModalForm); a window shown again is mapped anew without the state.
  ShowInTaskbar(*this, false);
  if (placeToSettle_) {
    const QPoint place = *placeToSettle_;
    placeToSettle_.reset();
    move(place + QPoint(0, 1));
    move(place);
  }
  if (!readyReported_) {
    readyReported_ = true;
    layout()->activate();
    ReportGeometry();
    E2EPrint(QStringLiteral("READY"));
    emit ready();
  }
}

void TfmMain::showEvent(QShowEvent* event) {
  // Shown again from the tray, the window keeps its place and state.
  if (!event->spontaneous() && !formShown_) {
    formShown_ = true;
    FormShow();
  }
  QWidget::showEvent(event);
  if (!event->spontaneous()) {
    placeToSettle_ = pos();
    QTimer::singleShot(0, this, &TfmMain::SettleWhenMapped);
  }
}

void TfmMain::closeEvent(QCloseEvent* event) {
  FormClose();
  if (fmtrackbar) fmtrackbar->close();
  QWidget::closeEvent(event);
  if (event->isAccepted()) emit closed();
}

void TfmMain::moveEvent(QMoveEvent* event) {
  tmrResize->start();
  QWidget::moveEvent(event);
}

void TfmMain::resizeEvent(QResizeEvent* event) {
  tmrResize->stop();
  tmrResize->start();
  QWidget::resizeEvent(event);
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
  if (StripEvent(watched, event)) return true;
  if (event->type() == QEvent::ToolTip && !actHint->isChecked()) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && (widget == this || isAncestorOf(widget))) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TfmMain::ReportError(const QString& message) {
  // The general handler: a failure the user caused or must know about.
  QMessageBox::critical(this, QStringLiteral("Pictavo"), message);
}

void TfmMain::StartRun(const QString& processorFile, const QStringList& files,
                       std::unique_ptr<TProcessor> processor, ThinProgressBar* bar,
                       ErrorList* errors, const QString& journalBox) {
  runJournalBox_ = journalBox.toStdString();
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(files.size()));
  for (const QString& file : files) paths.push_back(QFile::encodeName(file).toStdString());
  startRun_(QFile::encodeName(processorFile).toStdString(), std::move(paths), std::move(processor),
            bar, errors);
}

}  // namespace pictavo
