// SPDX-License-Identifier: GPL-3.0-or-later
// A scrolling, zooming view of a picture in which the mouse draws an
// elliptical selection; it keeps the picture as the working view the pixel
// operations take, and undo steps of in-place changes.
#pragma once

#include <QAbstractScrollArea>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

#include "imaging/image_view.h"
#include "widgets/image_undo.h"

namespace pictavo {

class ImageViewer : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit ImageViewer(QWidget* parent = nullptr);

  // The picture replaces the shown one (or the message); the selection and
  // the undo steps go, the zoom stays.
  void SetImage(Image image);
  // Shows `text` in place of a picture, for a file that cannot be shown.
  void SetMessage(const QString& text);
  bool HasImage() const { return !view_.image.Empty(); }
  const Image& GetImage() const { return view_.image; }
  QString Message() const { return message_; }

  // The picture with the selection, for the pixel operations. After changing
  // its pixels call ImageChanged.
  ImageView& View() { return view_; }
  void ImageChanged();

  // Percent; values of 0 or below are ignored. The point of the picture in
  // the middle of the view stays there.
  double Zoom() const { return zoom_; }
  void SetZoom(double percent);

  // Scroll position in view pixels of the zoomed picture.
  QPoint ScrollPos() const;
  void SetScrollPos(QPoint pos);
  // Scrolls so that the picture's middle is in the middle of the view.
  void CenterImage();
  // Scrolls so that the picture point is in the middle of the view.
  void CenterOn(QPointF picturePoint);

  // Between viewport pixels and picture pixels, at the current zoom and
  // scroll position; a picture smaller than the view sits in its middle.
  QPointF ViewToPicture(QPointF viewPoint) const;
  QPointF PictureToView(QPointF picturePoint) const;
  // The picture pixel under a viewport point, kept inside the picture.
  QPoint PixelAt(QPointF viewPoint) const;
  // The part of the picture the viewport shows, in picture pixels.
  QRectF VisiblePictureRect() const;

  // The elliptical selection in picture pixels (right and bottom exclusive).
  const std::optional<Selection>& GetSelection() const { return view_.selection; }
  bool HasSelection() const { return view_.selection.has_value(); }
  void SetSelection(const Rect& bounds);
  void ClearSelection();

  // Undo steps: PushUndo keeps the area that the next change may touch
  // (the selection's rectangle, else the whole picture).
  ImageUndo& Undo() { return undo_; }
  void PushUndo();
  // Puts the newest step back; false when there was none.
  bool UndoStep();

 signals:
  // The picture or its pixels changed.
  void imageChanged();
  // The zoom or the scroll position changed, or the viewport's size.
  void viewChanged();
  void selectionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double Scale() const { return zoom_ / 100.0; }
  QSize ContentSize() const;
  // Where the zoomed picture's top left lies in the viewport.
  QPointF Origin() const;
  void UpdateScrollBars();
  void DragTo(QPointF viewPoint);

  ImageView view_;
  ImageUndo undo_;
  QString message_;
  double zoom_ = 100;
  std::optional<QPoint> dragAnchor_;  // picture pixel where the drag began
  bool dragMoved_ = false;
};

}  // namespace pictavo
