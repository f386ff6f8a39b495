// SPDX-License-Identifier: GPL-3.0-or-later
// The navigator of an image view: the whole picture small, with the part
// the view shows marked; pressing or dragging in it scrolls the view there.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace pictavo {

class ImageViewer;

class ImageNavigator : public QWidget {
  Q_OBJECT

 public:
  explicit ImageNavigator(QWidget* parent = nullptr);

  // The view this navigator follows and scrolls; null for none.
  void SetView(ImageViewer* view);
  ImageViewer* View() const { return view_; }

  // Where the whole picture is drawn in this widget.
  QRectF PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void RebuildThumbnail();
  void ScrollViewTo(QPointF widgetPoint);

  QPointer<ImageViewer> view_;
  QImage thumbnail_;  // the picture scaled to PictureRect's size
};

}  // namespace pictavo
