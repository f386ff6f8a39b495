// SPDX-License-Identifier: GPL-3.0-or-later
// A plain picture view of the editor's previews: it holds one picture and
// shows it shrunk to fit (never enlarged), centred, optionally over a
// chessboard where the picture is transparent.
#pragma once

#include <QImage>
#include <QWidget>

#include "imaging/image.h"

namespace pictavo {

// The picture as a Qt image (ARGB32, alpha from the alpha plane or opaque).
QImage ToQImage(const Image& picture);

class PictureView : public QWidget {
  Q_OBJECT

 public:
  // How a picture larger than the view is brought down to its size.
  enum class Smoothing {
    Lanczos3,    // the Resize effect's Lanczos3 filter (the editor's small views)
    FastLinear,  // Qt's bilinear scaling while painting
    None,        // nearest pixel
  };

  explicit PictureView(QWidget* parent = nullptr);

  void SetPicture(Image picture);
  const Image& Picture() const { return picture_; }
  void Clear() { SetPicture(Image()); }
  void SetSmoothing(Smoothing smoothing);
  Smoothing GetSmoothing() const { return smoothing_; }
  void SetChessboard(bool on);
  // Fills the view behind the picture; an invalid colour leaves it as the
  // window's.
  void SetBackground(const QColor& colour);
  // Where the picture is drawn, in widget coordinates.
  QRect PictureRect() const;
  // The least size of a picture that this view shows as it shows the whole
  // picture (a larger one is brought to three times the view's size first):
  // what a reduced decode must give at least.
  QSize DetailSize() const { return 3 * contentsRect().size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RebuildShown();

  Image picture_;
  QImage full_;   // the picture as Qt holds it, when painted from it
  QImage shown_;  // already at the drawn size (Lanczos3), else empty
  Smoothing smoothing_ = Smoothing::Lanczos3;
  bool chessboard_ = false;
  QColor background_;
};

// Paints the grey and white squares shown behind transparent parts.
void PaintChessboard(QPainter& painter, const QRect& area);

}  // namespace pictavo
