// SPDX-License-Identifier: GPL-3.0-or-later
// The placement previews' view with its movable overlay.
#include "editor/placement_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "editor/picture_view.h"

namespace pictavo {

namespace {

constexpr int kGrip = 5;  // reach of a resize grip inside the box's edge, in pixels

}  // namespace

PlacementView::PlacementView(Mouse mouse, QWidget* parent) : QWidget(parent), mouse_(mouse) {
  // Without tracking, move events come only while a button is held, and the cursor could not show
  // the grips on a plain hover.
  setMouseTracking(true);
}

void PlacementView::SetOverlay(const QImage& image, QPoint imageOffset) {
  image_ = image;
  imageOffset_ = imageOffset;
  update();
}

void PlacementView::SetOverlayVisible(bool visible) {
  visible_ = visible;
  update();
}

void PlacementView::SetOverlayRect(const QRect& rect) {
  rect_ = rect;
  update();
}

void PlacementView::SetOverlayWarning(bool warning) {
  warning_ = warning;
  update();
}

void PlacementView::SetOpacity(double opacity) {
  opacity_ = opacity;
  update();
}

void PlacementView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintChessboard(painter, rect());
  if (!visible_) return;
  painter.setOpacity(opacity_);
  // For the text box the offset is minus the box's corner, so a box at (30, 20) with offset (-30,
  // -20) puts the view-sized picture at (0, 0). A drag changes only rect_, so the picture moves
  // along with it.
  painter.drawImage(rect_.topLeft() + imageOffset_, image_);
  if (mouse_ == Mouse::MoveAndResize) {
    // The text box's frame and its grip, as a vector object shows them.
    painter.setOpacity(1);
    if (warning_)
      painter.setPen(QPen(QColor(220, 0, 0), 1, Qt::SolidLine));
    else
      painter.setPen(QPen(QColor(40, 40, 40), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the width and height; the adjustment keeps the frame
    // inside rect_.
    painter.drawRect(rect_.adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(rect_.right() - 3, rect_.bottom() - 3, 4, 4), QColor(40, 40, 40));
  }
}

PlacementView::Drag PlacementView::GripAt(QPoint at) const {
  if (!visible_ || !rect_.contains(at)) return Drag::None;
  if (mouse_ == Mouse::MoveAndResize) {
    // QRect::right() is the last pixel inside: for left 0 and width 100 it is 99, so the grip
    // covers x from 95 to 99.
    const bool right = at.x() > rect_.right() - kGrip;
    const bool bottom = at.y() > rect_.bottom() - kGrip;
    if (right && bottom) return Drag::ResizeCorner;
    if (right) return Drag::ResizeRight;
    if (bottom) return Drag::ResizeBottom;
  }
  return Drag::Move;
}

void PlacementView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  drag_ = GripAt(event->position().toPoint());
  pressAt_ = event->position().toPoint();
  // Moves are worked out from this rectangle and the press point, not from the last move, so
  // nothing adds up between events.
  pressRect_ = rect_;
}

void PlacementView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const QPoint delta = at - pressAt_;
  switch (drag_) {
    case Drag::None: {
      const Drag grip = GripAt(at);
      setCursor(grip == Drag::ResizeCorner   ? Qt::SizeFDiagCursor
                : grip == Drag::ResizeRight  ? Qt::SizeHorCursor
                : grip == Drag::ResizeBottom ? Qt::SizeVerCursor
                : grip == Drag::Move         ? Qt::SizeAllCursor
                                             : Qt::ArrowCursor);
      return;
    }
    case Drag::Move:
      SetOverlayRect(pressRect_.translated(delta));
      return;
    case Drag::ResizeRight:
    case Drag::ResizeBottom:
    case Drag::ResizeCorner: {
      QRect sized = pressRect_;
      // The top left corner stays put and a side stops at 8 pixels: a width of 100 dragged by -95
      // gives 8, not 5.
      if (drag_ != Drag::ResizeBottom) sized.setWidth(std::max(8, pressRect_.width() + delta.x()));
      if (drag_ != Drag::ResizeRight) sized.setHeight(std::max(8, pressRect_.height() + delta.y()));
      SetOverlayRect(sized);
      return;
    }
  }
}

void PlacementView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || drag_ == Drag::None) return;
  // Takes in the release position, which needs drag_ still set. It is cleared before the signals,
  // whose handlers may place the overlay anew. A click without movement still emits moveFinished,
  // with a zero delta.
  mouseMoveEvent(event);
  const Drag drag = drag_;
  drag_ = Drag::None;
  if (drag == Drag::Move)
    emit moveFinished(rect_.topLeft() - pressRect_.topLeft());
  else
    emit resizeFinished();
}

}  // namespace pictavo
