// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's plain picture view.
#include "editor/picture_view.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "effects/resample.h"

namespace pictavo {

namespace {

constexpr int kLanczos3 = 5;  // row of the resampling filter table
constexpr int kBox = 7;

// The size of a w x h picture shrunk to fit `area`, keeping its aspect ratio;
// a picture that fits keeps its size.
QSize FitSize(int w, int h, QSize area) {
  if (w <= area.width() && h <= area.height()) return {w, h};
  const double scale = std::min(double(area.width()) / w, double(area.height()) / h);
  return {std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale)))};
}

}  // namespace

QImage ToQImage(const Image& picture) {
  if (picture.Empty()) return {};
  QImage image(picture.Width(), picture.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* src = picture.Row(y);
    const uint8_t* alpha = picture.HasAlpha() ? picture.AlphaRow(y) : nullptr;
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.Width(); ++x, src += 3)
      dst[x] = qRgba(src[2], src[1], src[0], alpha ? alpha[x] : 255);
  }
  return image;
}

void PaintChessboard(QPainter& painter, const QRect& area) {
  constexpr int kSquare = 8;
  painter.save();
  painter.setClipRect(area);
  painter.fillRect(area, Qt::white);
  for (int y = area.top(); y <= area.bottom(); y += kSquare)
    for (int x = area.left() + (((y - area.top()) / kSquare) % 2) * kSquare; x <= area.right();
         x += 2 * kSquare)
      painter.fillRect(x, y, kSquare, kSquare, QColor(204, 204, 204));
  painter.restore();
}

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

void PictureView::SetPicture(Image picture) {
  picture_ = std::move(picture);
  full_ = QImage();
  RebuildShown();
  update();
}

void PictureView::SetSmoothing(Smoothing smoothing) {
  smoothing_ = smoothing;
  RebuildShown();
  update();
}

void PictureView::SetBackground(const QColor& colour) {
  background_ = colour;
  update();
}

void PictureView::SetChessboard(bool on) {
  chessboard_ = on;
  update();
}

QRect PictureView::PictureRect() const {
  if (picture_.Empty()) return {};
  const QSize size = FitSize(picture_.Width(), picture_.Height(), contentsRect().size());
  QRect rect(QPoint(0, 0), size);
  rect.moveCenter(contentsRect().center());
  return rect;
}

void PictureView::RebuildShown() {
  shown_ = QImage();
  if (picture_.Empty()) return;
  const QRect rect = PictureRect();
  if (smoothing_ != Smoothing::Lanczos3 ||
      (rect.width() == picture_.Width() && rect.height() == picture_.Height())) {
    // Painted from the whole picture, converted once (a large photo's
    // conversion costs as much as its reduction).
    if (full_.isNull()) full_ = ToQImage(picture_);
    return;
  }
  // The Lanczos3 kernel widens with the reduction; far above the view's
  // size a box reduction to three times that size comes first, which looks
  // the same at this size and spares most of the work on a large photo.
  Image small = picture_;
  if (small.Width() > 6 * rect.width() && small.Height() > 6 * rect.height())
    Resample(small, 3 * rect.width(), 3 * rect.height(), kBox);
  Resample(small, rect.width(), rect.height(), kLanczos3);
  shown_ = ToQImage(small);
}

void PictureView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RebuildShown();
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (background_.isValid()) painter.fillRect(rect(), background_);
  const QRect rect = PictureRect();
  if (rect.isEmpty()) return;
  if (chessboard_) PaintChessboard(painter, rect);
  if (!shown_.isNull()) {
    painter.drawImage(rect.topLeft(), shown_);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing_ != Smoothing::None);
  painter.drawImage(rect, full_);
}

}  // namespace pictavo
