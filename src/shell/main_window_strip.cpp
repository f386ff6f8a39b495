// SPDX-License-Identifier: GPL-3.0-or-later
// The strip itself: the caption with its picture buttons, the grips,
// moving and resizing by hand with snapping to the work area, auto-hide at
// the screen edges, the tray icon, hiding and closing.
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include "shell/box_icons.h"
#include "shell/main_window.h"
#include "shell/notices.h"
#include "shell/settings.h"
#include "shell/strip_geometry.h"
#include "widgets/click_label.h"
#include "widgets/sharp_pixmap.h"

namespace pictavo {

namespace {

// Builds the strip's caption, grips, timers and tray icon, and moves, sizes, hides and shows the
// window. StripEvent turns mouse events on the caption and the grips into a drag, kept in drag_,
// dragPointer_ and dragStart_ from press to release. StripTick takes the pointer position and runs
// auto-hide: it starts tmrHide, whose timeout plans slideSteps_, and SlideStep takes these one by
// one. While the strip is away, slidLeft_ holds its planned place, which Left() reports instead of
// x(). actShowExecute and StripTick clear it before ShowAt brings the strip back.
constexpr int kCaptionHeight = 25;

enum class CaptionButton { Hide, Close };

// The caption's picture buttons, plain and highlighted (the twin shown
// while the pointer is over the button).
QPixmap PaintCaptionButton(CaptionButton kind, int w, int h, bool highlighted) {
  QPixmap picture = SharpPixmap(w, h);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ground = kind == CaptionButton::Close
                            ? (highlighted ? QColor(232, 60, 45) : QColor(196, 84, 70))
                            : (highlighted ? QColor(110, 160, 230) : QColor(90, 110, 140));
  p.setPen(QColor(40, 40, 40, 160));
  p.setBrush(ground);
  // The half-pixel inset centres the one-pixel outline on whole pixels: at a width of 18 it runs
  // from 0.5 to 17.5 and is not cut off at the edge.
  p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 3, 3);
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
  if (kind == CaptionButton::Hide) {
    p.drawLine(QPointF(w * 0.3, h * 0.68), QPointF(w * 0.7, h * 0.68));
  } else {
    p.drawLine(QPointF(w * 0.33, h * 0.28), QPointF(w * 0.67, h * 0.72));
    p.drawLine(QPointF(w * 0.67, h * 0.28), QPointF(w * 0.33, h * 0.72));
  }
  return picture;
}

ClickLabel* CaptionPicture(QWidget* parent, const char* name, CaptionButton kind, QRect place,
                           bool highlighted) {
  auto* button = new ClickLabel(parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(place);
  button->setPixmap(PaintCaptionButton(kind, place.width(), place.height(), highlighted));
  return button;
}

QWidget* Grip(QWidget* parent, const char* name, int height) {
  auto* grip = new QWidget(parent);
  grip->setObjectName(QLatin1String(name));
  grip->setFixedHeight(height);
  grip->setCursor(Qt::SizeVerCursor);
  return grip;
}

// The pointer lies within `r`, its right and bottom edges included.
bool Within(const QRect& r, const QPoint& p) { return r.adjusted(0, 0, 1, 1).contains(p); }

}  // namespace

void TfmMain::BuildStrip() {
  Image11 = Grip(this, "Image11", 2);
  Image12 = Grip(this, "Image12", 3);

  pnlTop = new QWidget(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setFixedHeight(kCaptionHeight);
  pnlTop->setAttribute(Qt::WA_StyledBackground);
  imgWinCaption = new QLabel(pnlTop);
  // The caption picture fills the strip; the buttons lie on top of it.
  auto* captionLayout = new QHBoxLayout(pnlTop);
  captionLayout->setContentsMargins(0, 0, 0, 0);
  captionLayout->addWidget(imgWinCaption);
  imgWinCaption->setObjectName(QStringLiteral("imgWinCaption"));
  imgWinCaption->setText(QStringLiteral("Pictavo"));
  imgWinCaption->setIndent(22);
  imgWinCaption->setCursor(Qt::SizeAllCursor);
  auto* icon = new QLabel(imgWinCaption);
  icon->setPixmap(PaintBoxIcon(BoxIcon::Program, 16, 16));
  icon->setGeometry(3, 4, 16, 16);
  // A press on the icon falls through to the caption, so the strip can be dragged by it too.
  icon->setAttribute(Qt::WA_TransparentForMouseEvents);

  btnMin = CaptionPicture(pnlTop, "btnMin", CaptionButton::Hide, QRect(100, 0, 18, 14), false);
  btnClose = CaptionPicture(pnlTop, "btnClose", CaptionButton::Close, QRect(118, 0, 19, 14), false);
  // The highlighted twins have the same places as the plain buttons and are created after them, so
  // they cover them once shown.
  btnMin2 = CaptionPicture(pnlTop, "btnMin2", CaptionButton::Hide, QRect(100, 0, 18, 14), true);
  btnClose2 =
      CaptionPicture(pnlTop, "btnClose2", CaptionButton::Close, QRect(118, 0, 19, 14), true);
  btnMin2->setToolTip(tr("Hide"));
  btnClose2->setToolTip(tr("Close"));
  btnMin2->hide();
  btnClose2->hide();
  // Both twins are connected: a click can land on the plain button before StripTick has shown the
  // highlighted one.
  for (ClickLabel* b : {btnMin, btnMin2})
    connect(b, &ClickLabel::clicked, this, &TfmMain::btnMinClick);
  for (ClickLabel* b : {btnClose, btnClose2})
    connect(b, &ClickLabel::clicked, this, &TfmMain::btnCloseClick);

  tmrHide = new QTimer(this);
  tmrHide->setInterval(5000);
  connect(tmrHide, &QTimer::timeout, this, &TfmMain::tmrHideTimer);
  tmrSlide_ = new QTimer(this);
  tmrSlide_->setSingleShot(true);
  tmrSlide_->setInterval(100);
  connect(tmrSlide_, &QTimer::timeout, this, &TfmMain::SlideStep);
  // BuildTray, StripTick and btnMinClick call this, so it must be set before they run.
  TrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
}

void TfmMain::BuildTray() {
  actShow = new QAction(tr("&Show"), this);
  actShow->setObjectName(QStringLiteral("actShow"));
  connect(actShow, &QAction::triggered, this, &TfmMain::actShowExecute);
  actClose = new QAction(tr("E&xit"), this);
  actClose->setObjectName(QStringLiteral("actClose"));
  connect(actClose, &QAction::triggered, this, &TfmMain::actCloseExecute);

  mnuTray = new QMenu(this);
  mnuTray->setObjectName(QStringLiteral("mnuTray"));
  mnuTray->addAction(actShow);
  mnuTray->addSeparator();
  mnuAlwaysOnTop2 = mnuTray->addAction(tr("Always on top"), this, &TfmMain::actAlwaysOnTopExecute);
  mnuAlwaysOnTop2->setObjectName(QStringLiteral("mnuAlwaysOnTop2"));
  mnuAlwaysOnTop2->setCheckable(true);
  mnuAlwaysOnTop2->setVisible(false);
  mnuAutoHide2 = mnuTray->addAction(tr("Auto h&ide"), this, &TfmMain::mnuAutoHideClick);
  mnuAutoHide2->setObjectName(QStringLiteral("mnuAutoHide2"));
  mnuAutoHide2->setCheckable(true);
  mnuTray->addSeparator();
  mnuTray->addAction(actClose);

  trayIcon = new QSystemTrayIcon(QIcon(PaintBoxIcon(BoxIcon::Program, 22, 22)), this);
  trayIcon->setObjectName(QStringLiteral("trayIcon"));
  trayIcon->setToolTip(QStringLiteral("Pictavo"));
  trayIcon->setContextMenu(mnuTray);
  connect(trayIcon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            // The right button opens the menu by itself.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
              actShowExecute();
          });
  // Without a notification area the icon exists but stays hidden; StripTick tries again.
  if (TrayAvailable()) trayIcon->show();
}

QRect TfmMain::ScreenRect() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// The coordinate just past the screen's right edge rather than a plain width: a screen at x 1920
// that is 1920 wide gives 3840.
int TfmMain::ScreenWidth() const {
  const QRect r = ScreenRect();
  return r.x() + r.width();
}

bool TfmMain::StripEvent(QObject* watched, QEvent* event) {
  const bool caption = watched == imgWinCaption;
  const bool top = watched == Image11;
  const bool bottom = watched == Image12;
  if (!caption && !top && !bottom) return false;
  // The cast is made before the type is known, so `mouse` may be read only in the branches for
  // mouse events.
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint pointer = [&] {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
        event->type() == QEvent::MouseButtonRelease)
      return mouse->globalPosition().toPoint();
    return QPoint();
  }();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (caption)
        imgWinCaptionMouseDown(mouse->button(), pointer);
      else
        shpBottomMouseDown(mouse->button(), pointer);
      return true;
    case QEvent::MouseMove:
      // Each handler checks drag_ itself, so moves without a drag do nothing. Both grips share
      // Drag::Resize; the watched widget decides which edge follows the pointer.
      if (caption) imgWinCaptionMouseMove(pointer);
      if (bottom) shpBottomMouseMove(pointer);
      if (top) shpUpMouseMove(pointer);
      return true;
    case QEvent::MouseButtonRelease:
      // The release of the left button ends a resize as well as a move, whichever of the three
      // widgets it came from.
      if (mouse->button() == Qt::LeftButton) imgWinCaptionMouseUp();
      return true;
    default:
      return false;
  }
}

void TfmMain::imgWinCaptionMouseDown(Qt::MouseButton button, QPoint pointer) {
  if (button != Qt::LeftButton) return;
  Dragging = true;
  drag_ = Drag::Move;
  dragPointer_ = pointer;
  dragStart_ = geometry();
}

void TfmMain::imgWinCaptionMouseMove(QPoint pointer) {
  if (drag_ != Drag::Move) return;
  // Measured from the press and not from the last move, so a snap does not add up: pressed at x
  // 110 with the strip at 100, a pointer at 150 gives 140 before snapping.
  const QRect moved(dragStart_.topLeft() + (pointer - dragPointer_), dragStart_.size());
  move(SnapToWorkArea(moved, WorkArea()));
}

void TfmMain::imgWinCaptionMouseUp() {
  // A release without a drag must not start tmrResize.
  if (drag_ == Drag::None) return;
  drag_ = Drag::None;
  Dragging = false;
  tmrResize->start();
}

void TfmMain::shpBottomMouseDown(Qt::MouseButton button, QPoint pointer) {
  if (button != Qt::LeftButton) return;
  Dragging = true;
  drag_ = Drag::Resize;
  dragPointer_ = pointer;
  dragStart_ = geometry();
}

void TfmMain::shpBottomMouseMove(QPoint pointer) {
  if (drag_ != Drag::Resize) return;
  const int height =
      std::max(minimumHeight(), dragStart_.height() + (pointer.y() - dragPointer_.y()));
  resize(width(), height);
}

void TfmMain::shpUpMouseMove(QPoint pointer) {
  if (drag_ != Drag::Resize) return;
  const int height =
      std::max(minimumHeight(), dragStart_.height() + (dragPointer_.y() - pointer.y()));
  // The bottom edge stays where it was at the press. bottom() is top + height - 1, hence the + 1:
  // a strip at y 100, 400 high, pulled up by 50 becomes 450 high and goes to 499 + 1 - 450 = 50.
  setGeometry(x(), dragStart_.bottom() + 1 - height, width(), height);
}

int TfmMain::Left() const { return slidLeft_ ? *slidLeft_ : x(); }

void TfmMain::StripTick(QPoint pointer) {
  const int screenWidth = ScreenWidth();
  // Window managers that keep every window partly on screen (openbox keeps
  // a strip of it) get the window taken off screen instead.
  if (slidLeft_ && !Sliding() && x() != *slidLeft_ && isVisible()) hide();
  // Uses the planned place, since a window manager may hold a slid-out window elsewhere.
  const QRect r(Left(), y(), width(), height());
  // A shown strip hides only when it is flush with x 0 or with the right edge; one that is already
  // away must pass as well, or it could not be called back. Nothing happens during a slide.
  if (AutoHide && AlwaysOnTop && !Sliding() &&
      (r.x() == 0 || r.x() == screenWidth - r.width() || !Shown)) {
    const bool inside = Within(r, pointer);
    // The isActive() check lets the five seconds run out; starting the timer at every tick would
    // begin them anew.
    if (Shown && !inside && !tmrHide->isActive()) tmrHide->start();
    if (Shown && inside) tmrHide->stop();
    if (!Shown && TouchesHiddenEdge(r, pointer, screenWidth)) {
      // Back at once, without animation, above the others and not activated.
      Shown = true;
      // Cleared before showing: otherwise the next tick would find x() different from slidLeft_
      // and hide the window again.
      slidLeft_.reset();
      ShowAt(QPoint(ShownLeft(r.x(), r.width(), screenWidth), r.y()), false);
      raise();
    }
  }

  const QPoint local = pnlTop->mapFromGlobal(pointer);
  // The test uses the plain button's place, which is valid whether or not the twin is visible.
  btnMin2->setVisible(Within(btnMin->geometry(), local));
  btnClose2->setVisible(Within(btnClose->geometry(), local));

  // setChecked() does not emit triggered, so bringing the marks up to date does not run the tray
  // items' handlers and flip the settings back.
  for (QAction* item : {mnuAlwaysonTop, mnuAlwaysOnTop2})
    if (item) item->setChecked(AlwaysOnTop);
  for (QAction* item : {mnuAutoHide, mnuAutoHide2}) {
    if (!item) continue;
    item->setEnabled(AlwaysOnTop);
    item->setChecked(AutoHide);
  }
  // A notification area that came up after the program gets the icon now.
  if (trayIcon && !trayIcon->isVisible() && TrayAvailable()) trayIcon->show();
}

void TfmMain::tmrHideTimer() {
  Shown = false;
  // tmrHide repeats, so it has to be stopped here or it would plan a second slide.
  tmrHide->stop();
  slideSteps_ = SlideOutSteps(x(), width(), ScreenWidth());
  // The final place is recorded before the first step, so Left() gives the end of the slide from
  // the start. With no steps there is no back() to read, and SlideStep returns at once.
  if (!slideSteps_.empty()) slidLeft_ = slideSteps_.back();
  SlideStep();
}

bool TfmMain::Sliding() const { return !slideSteps_.empty(); }

void TfmMain::SlideStep() {
  // A quarter of the width every 100 ms, then out of sight. The pauses run
  // on a timer: the rest of the program goes on meanwhile.
  if (slideSteps_.empty()) return;
  const int left = slideSteps_.front();
  // The step is removed before the move, so Sliding() turns false with the last one and no further
  // timer is started.
  slideSteps_.erase(slideSteps_.begin());
  move(left, y());
  if (!slideSteps_.empty()) tmrSlide_->start();
}

void TfmMain::actShowExecute() {
  // Read before slidLeft_ is cleared, because ShownLeft works out the place to return to from
  // where the strip was hidden. A slide under way is dropped as well.
  const int left = Left();
  slideSteps_.clear();
  slidLeft_.reset();
  tmrSlide_->stop();
  if (isMinimized()) showNormal();
  Shown = true;
  ShowAt(QPoint(ShownLeft(left, width(), ScreenWidth()), y()), true);
  tmrHide->stop();
  // Gives the strip a full five seconds after being shown; StripTick stops the countdown if the
  // pointer is inside.
  if (AutoHide && AlwaysOnTop) tmrHide->start();
  raise();
  activateWindow();
}

void TfmMain::ShowAt(QPoint place, bool activate) {
  if (isHidden()) {
    // Set only around show(), so that a later show() elsewhere activates the window as usual.
    setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
  }
  // A window manager may put a window mapped again where it likes, and Qt
  // skips a move to the place it believes the window has: the place goes
  // out once more.
  move(place + QPoint(0, 1));
  // The move one pixel lower just before makes this one a real change of place, which Qt passes
  // on.
  move(place);
  // Only a place still waiting to be settled is replaced; an empty one stays empty.
  if (placeToSettle_) placeToSettle_ = place;
}

void TfmMain::actCloseExecute() { close(); }

void TfmMain::btnCloseClick() { close(); }

void TfmMain::actAlwaysOnTopExecute() {
  // The new value holds for this session even if writing it fails; the failure is only reported.
  AlwaysOnTop = !AlwaysOnTop;
  try {
    settings_.WriteAlwaysOnTop(AlwaysOnTop);
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
  // Auto-hide works only together with AlwaysOnTop, so StripTick would no longer bring back a
  // strip that is hidden now.
  if (!AlwaysOnTop) actShowExecute();
}

void TfmMain::mnuAutoHideClick() {
  AutoHide = !AutoHide;
  try {
    settings_.WriteAutoHide(AutoHide);
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
  // With AutoHide off, StripTick skips its edge test, so a hidden strip has to be shown here.
  if (!AutoHide) actShowExecute();
}

void TfmMain::actAutoSizeExecute() { ArrangeBoxes(); }

void TfmMain::btnMinClick() {
  // Without a notification area the hidden window could not be reached.
  if (!TrayAvailable()) {
    QMessageBox::information(
        this, QStringLiteral("Pictavo"),
        tr("This desktop has no notification area, so Pictavo cannot hide there. The window "
           "stays on screen; to end the program, use the close button."));
    return;
  }
  if (!trayIcon->isVisible()) trayIcon->show();
  if (settings_.ReadMinimizeNotification()) {
    TfmMinimize notice(this);
    // Accepted means that "Do not show this note again" was checked. The window hides whatever the
    // answer.
    if (ShowModalForm(notice) == QDialog::Accepted) {
      try {
        settings_.WriteMinimizeNotification(false);
      } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
      }
    }
  }
  hide();
}

}  // namespace pictavo
