// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters of the "Text" effect.
#pragma once

#include "effects/overlay_params.h"
#include "effects/param_decl.h"

namespace pictavo {

struct TextParams {
  static constexpr ParamDecl XOffset = OffsetParam("XOffset", "0");
  static constexpr ParamDecl YOffset = OffsetParam("YOffset", "0");
  // The lines in comma-text form.
  static constexpr ParamDecl Text{.key = "Text", .kind = ParamKind::Str};
  // A TextAlignment; the page offers left, right and centred.
  static constexpr ParamDecl Alignment{.key = "Alignment", .pageDefault = "2", .min = 0, .max = 3};
  // Only the first 31 characters are used.
  static constexpr ParamDecl FontName{
      .key = "FontName", .kind = ParamKind::Str, .pageDefault = "Tahoma"};
  static constexpr ParamDecl FontColor{
      .key = "FontColor", .kind = ParamKind::Color, .pageDefault = "0"};
  // Pixels: positive the cell height, negative the character height.
  static constexpr ParamDecl FontSize{.key = "FontSize", .pageDefault = "16"};
  static constexpr ParamDecl Opacity{
      .key = "Opacity", .pageDefault = "100", .min = 0, .max = 100, .absentHides = true};
  static constexpr ParamDecl Shadow{
      .key = "Shadow", .kind = ParamKind::Bool, .pageDefault = "True"};
  // Kept for the page; the text is always drawn anti-aliased.
  static constexpr ParamDecl AntiAlias{
      .key = "AntiAlias", .kind = ParamKind::Bool, .pageDefault = "True"};
  static constexpr ParamDecl Position = PositionParam();
  // The page's own box position, not read by the effect.
  static constexpr ParamDecl Top{.key = "Top", .pageDefault = "0"};
  static constexpr ParamDecl Left{.key = "Left", .pageDefault = "0"};
  // The text box's size in pixels.
  static constexpr ParamDecl Width{.key = "Width", .pageDefault = "300", .absentHides = true};
  static constexpr ParamDecl Height{.key = "Height", .pageDefault = "30", .absentHides = true};
  static constexpr ParamDecl All[] = {XOffset,   YOffset,  Text,    Alignment, FontName,
                                      FontColor, FontSize, Opacity, Shadow,    AntiAlias,
                                      Position,  Top,      Left,    Width,     Height};
};

}  // namespace pictavo
