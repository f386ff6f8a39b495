// SPDX-License-Identifier: GPL-3.0-or-later
// The navigator of an image view.
#include "widgets/image_navigator.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "widgets/image_viewer.h"

namespace pictavo {

// Draws a cached thumbnail of the followed view's picture and outlines the part that view shows.
// PictureRect is the shared geometry: thumbnail, mark and mouse positions are all derived from it,
// so they agree. Signals from the view drive the updates, while the mouse goes the other way,
// through ScrollViewTo to the view's CenterOn, and the mark moves when the view reports its
// change.
ImageNavigator::ImageNavigator(QWidget* parent) : QWidget(parent) {
  setMinimumSize(60, 45);
  setCursor(Qt::PointingHandCursor);
}

void ImageNavigator::SetView(ImageViewer* view) {
  // Without this the former view would go on triggering rebuilds and repaints here.
  if (view_) disconnect(view_, nullptr, this, nullptr);
  view_ = view;
  if (view_) {
    connect(view_, &ImageViewer::imageChanged, this, [this] {
      RebuildThumbnail();
      update();
    });
    // Scrolling or zooming moves only the mark, so the thumbnail is kept.
    connect(view_, &ImageViewer::viewChanged, this, qOverload<>(&QWidget::update));
  }
  RebuildThumbnail();
  update();
}

QRectF ImageNavigator::PictureRect() const {
  // view_ is a QPointer and turns null when the view is destroyed; callers then get an empty
  // rectangle.
  if (!view_ || !view_->HasImage()) return QRectF();
  const Image& image = view_->GetImage();
  // The whole picture fits, centred, keeping its proportions.
  const double scale = std::min(static_cast<double>(width()) / image.Width(),
                                static_cast<double>(height()) / image.Height());
  const QSizeF size(image.Width() * scale, image.Height() * scale);
  return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void ImageNavigator::RebuildThumbnail() {
  const QRectF place = PictureRect();
  const QSize size = place.size().toSize();
  // Also reached when a very long picture's short side rounds to 0: 10000 x 10 in a 100 x 100
  // widget is 0.1 high.
  if (size.isEmpty()) {
    thumbnail_ = QImage();
    return;
  }
  const Image& image = view_->GetImage();
  // This QImage borrows the picture's memory, so it must not outlive this call.
  const QImage whole(image.Row(0), image.Width(), image.Height(),
                     static_cast<qsizetype>(image.Stride()), QImage::Format_BGR888);
  // Drawing samples only the small picture's pixels, so a large photo
  // costs as little as a small one.
  thumbnail_ = QImage(size, QImage::Format_RGB32);
  QPainter painter(&thumbnail_);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), whole);
}

void ImageNavigator::resizeEvent(QResizeEvent*) { RebuildThumbnail(); }

void ImageNavigator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Mid));
  const QRectF place = PictureRect();
  // Past this test view_ is known to be set, which the lines below rely on.
  if (thumbnail_.isNull() || place.isEmpty()) return;
  painter.drawImage(place.topLeft(), thumbnail_);
  const QRectF visible = view_->VisiblePictureRect();
  // A 4000 pixel wide picture drawn 200 wide gives 0.05, so a visible part starting at x 1000 is
  // marked 50 from the left.
  const double scale = place.width() / view_->GetImage().Width();
  const QRectF mark(place.topLeft() + visible.topLeft() * scale, visible.size() * scale);
  painter.setPen(QPen(Qt::red, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(mark.adjusted(0, 0, -1, -1));
}

void ImageNavigator::ScrollViewTo(QPointF widgetPoint) {
  const QRectF place = PictureRect();
  if (place.isEmpty()) return;
  // The inverse of the mapping in paintEvent: at 0.05, a press 50 from the picture's left centres
  // the view on x 1000.
  const double scale = place.width() / view_->GetImage().Width();
  view_->CenterOn((widgetPoint - place.topLeft()) / scale);
}

void ImageNavigator::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) ScrollViewTo(event->position());
}

void ImageNavigator::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) ScrollViewTo(event->position());
}

}  // namespace pictavo
