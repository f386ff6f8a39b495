// SPDX-License-Identifier: GPL-3.0-or-later
// A colour swatch: a rectangle filled with one colour, clicked with the left
// mouse button to choose another.
#pragma once

#include <QWidget>

#include "imaging/colors.h"

namespace pictavo {

class ColorSwatch : public QWidget {
  Q_OBJECT

 public:
  // When the click counts: on pressing the button or on releasing it.
  enum class ClickOn { Press, Release };

  explicit ColorSwatch(QWidget* parent = nullptr, ClickOn clickOn = ClickOn::Release);

  // 0x00BBGGRR, as processor files store colours.
  ColorRef Color() const { return color_; }
  void SetColor(ColorRef color);

  static QColor ToQColor(ColorRef color);
  static ColorRef FromQColor(const QColor& color);

 signals:
  // The left mouse button was pressed or released on the swatch (as chosen).
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ColorRef color_ = 0xFFFFFF;
  ClickOn clickOn_;
};

}  // namespace pictavo
