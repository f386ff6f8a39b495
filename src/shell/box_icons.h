// SPDX-License-Identifier: GPL-3.0-or-later
// The small pictures of the boxes, painted in code so that the program
// needs no picture files.
#pragma once

#include <QPixmap>

namespace pictavo {

enum class BoxIcon {
  RotateLeft,
  RotateRight,
  Rotate180,
  HFlip,
  VFlip,
  AutoLevel,
  AutoContrast,
  RedEye,
  Custom,
  Width,
  Height,
  Brightness,
  Hue,
  ColorBalance,
  CustomBox,
  Proportional,
  AutoCrop,
  OnlyShrink,
  Settings,
  Error,
  Program,
};

// The picture of `icon` at `width` × `height` pixels.
QPixmap PaintBoxIcon(BoxIcon icon, int width, int height);

}  // namespace pictavo
