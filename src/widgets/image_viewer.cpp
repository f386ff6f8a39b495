// SPDX-License-Identifier: GPL-3.0-or-later
// The zooming picture view with its elliptical selection.
#include "widgets/image_viewer.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace pictavo {

namespace {

// The picture's pixels as a QImage without a copy; valid while the picture
// is neither resized nor replaced.
QImage Wrap(const Image& image) {
  return QImage(image.Row(0), image.Width(), image.Height(), static_cast<qsizetype>(image.Stride()),
                QImage::Format_BGR888);
}

}  // namespace

ImageViewer::ImageViewer(QWidget* parent) : QAbstractScrollArea(parent) {
  viewport()->setCursor(Qt::CrossCursor);
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
}

// All state is brought up to date before the first signal, so connected slots see the new picture
// with no selection, drag or old undo steps. The undo steps have to go because their areas refer
// to the former picture's coordinates.
void ImageViewer::SetImage(Image image) {
  view_.image = std::move(image);
  view_.selection.reset();
  undo_.Clear();
  message_.clear();
  dragAnchor_.reset();
  UpdateScrollBars();
  viewport()->update();
  emit imageChanged();
  emit selectionChanged();
  emit viewChanged();
}

void ImageViewer::SetMessage(const QString& text) {
  // SetImage clears message_, so the text has to be stored after it. Its signals therefore go out
  // while the message is still empty.
  SetImage(Image());
  message_ = text;
  viewport()->update();
}

void ImageViewer::ImageChanged() {
  viewport()->update();
  emit imageChanged();
}

void ImageViewer::SetZoom(double percent) {
  // Written as a negated comparison so that NaN is refused too; infinity is caught by the second
  // test.
  if (!(percent > 0) || !std::isfinite(percent)) return;
  // Has to be read before zoom_ changes, since ViewToPicture works with the current zoom and
  // scroll position.
  const QPointF middle =
      ViewToPicture(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
  zoom_ = percent;
  // The ranges must fit the new zoom before CenterOn, because a scroll bar clamps its value to its
  // range.
  UpdateScrollBars();
  CenterOn(middle);
  viewport()->update();
  // Emitted here as well because the scroll bars may keep their values, in which case
  // scrollContentsBy does not run.
  emit viewChanged();
}

QPoint ImageViewer::ScrollPos() const {
  return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void ImageViewer::SetScrollPos(QPoint pos) {
  horizontalScrollBar()->setValue(pos.x());
  verticalScrollBar()->setValue(pos.y());
}

void ImageViewer::CenterImage() {
  const QSize content = ContentSize();
  // Integer halves, as the scroll position is whole view pixels.
  SetScrollPos(QPoint((content.width() - viewport()->width()) / 2,
                      (content.height() - viewport()->height()) / 2));
}

void ImageViewer::CenterOn(QPointF picturePoint) {
  // At 200 percent in a viewport 400 wide, picture x 300 lies at 600 and needs scroll position
  // 400. Near the picture's edges the scroll bars clamp the result, so the point may end up off
  // the middle.
  SetScrollPos(QPoint(qRound(picturePoint.x() * Scale() - viewport()->width() / 2.0),
                      qRound(picturePoint.y() * Scale() - viewport()->height() / 2.0)));
}

// Rounded up so that a partly filled last view pixel can still be scrolled to. A side of 700 at
// 110 percent gives 770, whereas 700 * 1.1 comes out just above that and would round up to 771.
QSize ImageViewer::ContentSize() const {
  // Multiplying before dividing keeps whole-percent zooms exact.
  return QSize(static_cast<int>(std::ceil(view_.image.Width() * zoom_ / 100.0)),
               static_cast<int>(std::ceil(view_.image.Height() * zoom_ / 100.0)));
}

QPointF ImageViewer::Origin() const {
  const QSize content = ContentSize();
  const QSize port = viewport()->size();
  // Each axis decides for itself: content 300 wide in a viewport of 500 starts at 100, while
  // content 900 wide scrolled by 250 starts at -250.
  const int x = content.width() < port.width() ? (port.width() - content.width()) / 2
                                               : -horizontalScrollBar()->value();
  const int y = content.height() < port.height() ? (port.height() - content.height()) / 2
                                                 : -verticalScrollBar()->value();
  return QPointF(x, y);
}

QPointF ImageViewer::ViewToPicture(QPointF viewPoint) const {
  const QPointF d = viewPoint - Origin();
  return QPointF(d.x() * 100.0 / zoom_, d.y() * 100.0 / zoom_);
}

QPointF ImageViewer::PictureToView(QPointF picturePoint) const {
  return Origin() + picturePoint * Scale();
}

QPoint ImageViewer::PixelAt(QPointF viewPoint) const {
  const QPointF p = ViewToPicture(viewPoint);
  const int x = static_cast<int>(std::floor(p.x()));
  const int y = static_cast<int>(std::floor(p.y()));
  // Lets a drag leave the picture and still select up to its edge. The inner max keeps the upper
  // bound at 0 for an empty picture, as clamp needs bounds in order.
  return QPoint(std::clamp(x, 0, std::max(view_.image.Width() - 1, 0)),
                std::clamp(y, 0, std::max(view_.image.Height() - 1, 0)));
}

QRectF ImageViewer::VisiblePictureRect() const {
  const QRectF shown(ViewToPicture(QPointF(0, 0)),
                     ViewToPicture(QPointF(viewport()->width(), viewport()->height())));
  // Cuts off the margins around a picture smaller than the viewport, which map to points outside
  // it.
  return shown.intersected(QRectF(0, 0, view_.image.Width(), view_.image.Height()));
}

void ImageViewer::SetSelection(const Rect& bounds) {
  view_.selection = Selection{bounds, true};
  viewport()->update();
  emit selectionChanged();
}

void ImageViewer::ClearSelection() {
  // Returning early spares listeners a selectionChanged when nothing changed.
  if (!view_.selection) return;
  view_.selection.reset();
  viewport()->update();
  emit selectionChanged();
}

void ImageViewer::PushUndo() {
  const Rect whole{0, 0, view_.image.Width(), view_.image.Height()};
  // Must run before the pixels change, as it copies them as they are now. Only the selection's
  // rectangle can be restored, so a change reaching beyond it would not be fully undone.
  undo_.Push(view_.image, view_.selection ? view_.selection->bounds : whole);
}

bool ImageViewer::UndoStep() {
  if (!undo_.Undo(view_.image)) return false;
  ImageChanged();
  return true;
}

void ImageViewer::UpdateScrollBars() {
  const QSize content = ContentSize();
  const QSize port = viewport()->size();
  // A picture narrower than the viewport would give a negative maximum, hence the 0. Shrinking the
  // range can move the current value, which leads to scrollContentsBy and a viewChanged.
  horizontalScrollBar()->setRange(0, std::max(content.width() - port.width(), 0));
  horizontalScrollBar()->setPageStep(port.width());
  verticalScrollBar()->setRange(0, std::max(content.height() - port.height(), 0));
  verticalScrollBar()->setPageStep(port.height());
}

void ImageViewer::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
  emit viewChanged();
}

// Scroll bar movements arrive here, whether made by the user or by SetScrollPos, so this is where
// scrolling is reported. The whole viewport is repainted rather than shifted.
void ImageViewer::scrollContentsBy(int, int) {
  viewport()->update();
  emit viewChanged();
}

void ImageViewer::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Mid));
  if (!HasImage()) {
    if (message_.isEmpty()) return;
    painter.setPen(palette().color(QPalette::BrightText));
    painter.drawText(viewport()->rect().adjusted(16, 16, -16, -16),
                     Qt::AlignCenter | Qt::TextWordWrap, message_);
    return;
  }

  // Only the pixels the viewport shows are scaled, whatever the picture's size.
  const double s = Scale();
  const QPointF origin = Origin();
  const QRectF shown = QRectF(origin, QSizeF(view_.image.Width() * s, view_.image.Height() * s))
                           .intersected(QRectF(viewport()->rect()));
  if (shown.isEmpty()) return;
  // Rounded outwards so that pixels cut by the viewport's edge are drawn whole. At scale 4 with
  // origin -250 the left edge falls on 62.5, so x0 is 62 and the target starts at -2. The limits
  // keep the range inside the picture.
  const int x0 = std::max(static_cast<int>(std::floor((shown.left() - origin.x()) / s)), 0);
  const int y0 = std::max(static_cast<int>(std::floor((shown.top() - origin.y()) / s)), 0);
  const int x1 =
      std::min(static_cast<int>(std::ceil((shown.right() - origin.x()) / s)), view_.image.Width());
  const int y1 = std::min(static_cast<int>(std::ceil((shown.bottom() - origin.y()) / s)),
                          view_.image.Height());
  const QRectF target(origin.x() + x0 * s, origin.y() + y0 * s, (x1 - x0) * s, (y1 - y0) * s);
  // At 100 percent picture and view pixels match one to one, so smoothing is left off.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ != 100);
  painter.drawImage(target, Wrap(view_.image), QRectF(x0, y0, x1 - x0, y1 - y0));

  if (!view_.selection) return;
  const Rect& b = view_.selection->bounds;
  // Right and bottom are exclusive, so the ellipse reaches the outer edge of the last selected
  // pixel.
  const QRectF ellipse(PictureToView(QPointF(b.left, b.top)),
                       PictureToView(QPointF(b.right, b.bottom)));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  // Black dashes over a solid white line keep the outline visible on dark and light pictures
  // alike.
  painter.setPen(QPen(Qt::white, 1));
  painter.drawEllipse(ellipse);
  painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
  painter.drawEllipse(ellipse);
}

void ImageViewer::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !HasImage()) return;
  // Kept in picture pixels, so the anchor stays on its pixel if the view scrolls or zooms during
  // the drag.
  dragAnchor_ = PixelAt(event->position());
  dragMoved_ = false;
}

void ImageViewer::mouseMoveEvent(QMouseEvent* event) {
  // The anchor is missing when the press began without a picture, or when SetImage replaced the
  // picture during the drag.
  if (!dragAnchor_ || !(event->buttons() & Qt::LeftButton)) return;
  dragMoved_ = true;
  DragTo(event->position());
}

void ImageViewer::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragAnchor_) return;
  // A click without a drag takes the selection away.
  if (dragMoved_)
    DragTo(event->position());
  else
    ClearSelection();
  // Comes last because DragTo reads the anchor.
  dragAnchor_.reset();
}

// The selection covers the pixels from the one where the drag began to the
// one under the pointer, both included.
void ImageViewer::DragTo(QPointF viewPoint) {
  // Requires a set anchor; both callers test for it first.
  const QPoint a = *dragAnchor_;
  const QPoint b = PixelAt(viewPoint);
  // The added 1 makes the far edges exclusive: from (10, 20) to (4, 25) gives left 4, top 20,
  // right 11, bottom 26. A drag within a single pixel still selects that pixel.
  SetSelection(Rect{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()) + 1,
                    std::max(a.y(), b.y()) + 1});
}

}  // namespace pictavo
