// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters of the tone and colour effects "BC" and "Color".
#pragma once

#include "effects/param_decl.h"

namespace pictavo {

// A shift of -100..100 on a page slider.
constexpr ParamDecl ShiftParam(std::string_view key) {
  return ParamDecl{.key = key, .pageDefault = "0", .min = -100, .max = 100};
}

struct BCParams {
  static constexpr ParamDecl Brightness = ShiftParam("Brightness");
  static constexpr ParamDecl Contrast = ShiftParam("Contrast");
  static constexpr ParamDecl AutoContrast{
      .key = "AutoContrast", .kind = ParamKind::Bool, .pageDefault = "False"};
  static constexpr ParamDecl AutoLevel{
      .key = "AutoLevel", .kind = ParamKind::Bool, .pageDefault = "False"};
  static constexpr ParamDecl All[] = {Brightness, Contrast, AutoContrast, AutoLevel};
};

struct ColorParams {
  static constexpr ParamDecl Red = ShiftParam("Red");
  static constexpr ParamDecl Green = ShiftParam("Green");
  static constexpr ParamDecl Blue = ShiftParam("Blue");
  // Tenths: 10 is gamma 1.0; the effect skips it unless above 0.
  static constexpr ParamDecl Gamma{
      .key = "Gamma", .pageDefault = "10", .min = 1, .max = 100, .scale = 10};
  static constexpr ParamDecl Hue = ShiftParam("Hue");
  static constexpr ParamDecl Saturation = ShiftParam("Saturation");
  static constexpr ParamDecl Lightness = ShiftParam("Lightness");
  static constexpr ParamDecl All[] = {Red, Green, Blue, Gamma, Hue, Saturation, Lightness};
};

}  // namespace pictavo
