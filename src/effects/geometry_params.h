// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters of the geometric effects "Rotate", "Crop" and "Canvas".
#pragma once

#include <array>
#include <string_view>

#include "effects/param_decl.h"

namespace pictavo {

// The turns the Rotate page offers, in the order of its buttons.
inline constexpr std::array<std::string_view, 4> kAngleChoices = {"0", "90", "270", "180"};

// The effect compares its three switches exactly with "True", so "true" is
// off there; GetBool, the lossless path and the page take any case.
struct RotateParams {
  static constexpr ParamDecl HFlip{
      .key = "HFlip", .kind = ParamKind::Bool, .pageDefault = "False", .trueText = TrueText::Exact};
  static constexpr ParamDecl VFlip{
      .key = "VFlip", .kind = ParamKind::Bool, .pageDefault = "False", .trueText = TrueText::Exact};
  // Written by the page (on unless "no rotation" is chosen), never read by it.
  static constexpr ParamDecl Rotate{.key = "Rotate",
                                    .kind = ParamKind::Bool,
                                    .pageDefault = "False",
                                    .trueText = TrueText::Exact};
  // Degrees clockwise; the page stores and compares the choice as text.
  static constexpr ParamDecl Angle{
      .key = "Angle", .kind = ParamKind::Int, .pageDefault = "0", .choices = kAngleChoices};
  static constexpr ParamDecl All[] = {HFlip, VFlip, Rotate, Angle};
};

// Margins with "Relative", else a centred window moved by the offsets. The
// page's edits have no limits.
struct CropParams {
  static constexpr ParamDecl Relative{
      .key = "Relative", .kind = ParamKind::Bool, .pageDefault = "False"};
  static constexpr ParamDecl X1{.key = "X1", .pageDefault = "0"};
  static constexpr ParamDecl Y1{.key = "Y1", .pageDefault = "0"};
  static constexpr ParamDecl X2{.key = "X2", .pageDefault = "0"};
  static constexpr ParamDecl Y2{.key = "Y2", .pageDefault = "0"};
  static constexpr ParamDecl Width{.key = "Width", .pageDefault = "0"};
  static constexpr ParamDecl Height{.key = "Height", .pageDefault = "0"};
  static constexpr ParamDecl XOffset{.key = "XOffset", .pageDefault = "0"};
  static constexpr ParamDecl YOffset{.key = "YOffset", .pageDefault = "0"};
  static constexpr ParamDecl All[] = {Relative, X1, Y1, X2, Y2, Width, Height, XOffset, YOffset};
};

// The units of the Canvas sizes; the effect takes exactly "Percent" as
// percent and any other text as pixels.
inline constexpr std::string_view kPixelUnit = "Pixel";
inline constexpr std::string_view kPercentUnit = "Percent";
inline constexpr std::array<std::string_view, 2> kCanvasUnitChoices = {kPixelUnit, kPercentUnit};

struct CanvasParams {
  static constexpr ParamDecl Relative{
      .key = "Relative", .kind = ParamKind::Bool, .pageDefault = "True"};
  static constexpr ParamDecl Width{.key = "Width", .pageDefault = "0"};
  static constexpr ParamDecl Height{.key = "Height", .pageDefault = "0"};
  static constexpr ParamDecl Unit{.key = "Unit",
                                  .kind = ParamKind::Str,
                                  .pageDefault = kPixelUnit,
                                  .choices = kCanvasUnitChoices};
  // Becomes the view's background colour.
  static constexpr ParamDecl Color{
      .key = "Color", .kind = ParamKind::Color, .pageDefault = "16777215"};
  static constexpr ParamDecl All[] = {Relative, Width, Height, Unit, Color};
};

}  // namespace pictavo
