// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters of the "Filter" effect.
#pragma once

#include "effects/param_decl.h"

namespace pictavo {

struct FilterParams {
  // Tenths of the shown radius; the blur radius is Blur / 5.
  static constexpr ParamDecl Blur{
      .key = "Blur", .pageDefault = "0", .min = 0, .max = 100, .scale = 10};
  static constexpr ParamDecl Sharpen{.key = "Sharpen", .pageDefault = "0", .min = 0, .max = 100};
  static constexpr ParamDecl Grayscale{
      .key = "Grayscale", .kind = ParamKind::Bool, .pageDefault = "False"};
  static constexpr ParamDecl Negative{
      .key = "Negative", .kind = ParamKind::Bool, .pageDefault = "False"};
  // Spelled as the page writes it; keys match in any case ("Bumpmap").
  static constexpr ParamDecl BumpMap{
      .key = "BumpMap", .kind = ParamKind::Bool, .pageDefault = "False"};
  static constexpr ParamDecl BumpCol{
      .key = "BumpCol", .kind = ParamKind::Color, .pageDefault = "16777215"};
  static constexpr ParamDecl Emboss{
      .key = "Emboss", .kind = ParamKind::Bool, .pageDefault = "False"};
  static constexpr ParamDecl Mosaic{
      .key = "Mosaic", .kind = ParamKind::Bool, .pageDefault = "False"};
  static constexpr ParamDecl MosaicSize{
      .key = "MosaicSize", .pageDefault = "5", .min = 0, .max = 50};
  static constexpr ParamDecl All[] = {Blur,    Sharpen, Grayscale, Negative,  BumpMap,
                                      BumpCol, Emboss,  Mosaic,    MosaicSize};
};

}  // namespace pictavo
