// SPDX-License-Identifier: GPL-3.0-or-later
// The view of a placement preview: a chessboard standing for a transparent
// picture, with one overlay (the watermark layer or the text box) that the
// mouse moves and, for the text box, resizes.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace pictavo {

class PlacementView : public QWidget {
  Q_OBJECT

 public:
  enum class Mouse { Move, MoveAndResize };
  PlacementView(Mouse mouse, QWidget* parent = nullptr);

  // The overlay's rectangle in the view (its place and size) and its
  // picture, drawn at the rectangle's corner moved by `imageOffset`.
  void SetOverlay(const QImage& image, QPoint imageOffset = {});
  void SetOverlayVisible(bool visible);
  bool OverlayVisible() const { return visible_; }
  const QImage& OverlayImage() const { return image_; }
  QRect OverlayRect() const { return rect_; }
  void SetOverlayRect(const QRect& rect);
  void SetOverlayPos(QPoint pos) { SetOverlayRect(QRect(pos, rect_.size())); }
  // A red frame marks an overlay that cannot show all of itself.
  void SetOverlayWarning(bool warning);
  bool OverlayWarning() const { return warning_; }
  void SetOpacity(double opacity);
  double Opacity() const { return opacity_; }

 signals:
  // The user let go of the overlay after moving it by `delta`.
  void moveFinished(QPoint delta);
  // The user let go of a resize grip.
  void resizeFinished();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class Drag { None, Move, ResizeRight, ResizeBottom, ResizeCorner };
  Drag GripAt(QPoint at) const;

  Mouse mouse_;
  QImage image_;
  QPoint imageOffset_;
  QRect rect_;
  bool visible_ = false;
  bool warning_ = false;
  double opacity_ = 1.0;
  Drag drag_ = Drag::None;
  QPoint pressAt_;
  QRect pressRect_;
};

}  // namespace pictavo
