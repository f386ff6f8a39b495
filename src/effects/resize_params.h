// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters of the "Resize" effect.
#pragma once

#include "effects/param_decl.h"

namespace pictavo {

struct ResizeParams {
  static constexpr ParamDecl Width{.key = "Width", .pageDefault = "1024", .min = 0, .max = 10000};
  static constexpr ParamDecl Height{.key = "Height", .pageDefault = "768", .min = 0, .max = 10000};
  // The resampling filter's index; the effect uses only the low byte.
  static constexpr ParamDecl Filter{.key = "Filter", .pageDefault = "5", .min = 0, .max = 11};
  static constexpr ParamDecl KeepRatio{
      .key = "KeepRatio", .kind = ParamKind::Bool, .pageDefault = "True"};
  // With the ratio kept: fill the box and cut the overflow.
  static constexpr ParamDecl AutoCrop{
      .key = "AutoCrop", .kind = ParamKind::Bool, .pageDefault = "False"};
  // Start from a reduced picture the source holds or decodes cheaply (a
  // camera RAW's embedded JPEG preview, a JPEG decoded at a reduced DCT
  // scale) at least twice the target, instead of the whole picture:
  // faster, not the same pixels.
  static constexpr ParamDecl FastDownscale{
      .key = "FastDownscale", .kind = ParamKind::Bool, .pageDefault = "False"};
  // Never enlarge: a picture already inside the requested size keeps its
  // size, unresampled. Absent means False; the page offers True for a
  // new procedure (an empty bag).
  static constexpr ParamDecl OnlyShrink{
      .key = "OnlyShrink", .kind = ParamKind::Bool, .pageDefault = "True"};
  static constexpr ParamDecl All[] = {Width,    Height,        Filter,    KeepRatio,
                                      AutoCrop, FastDownscale, OnlyShrink};
};

// The filter the Resize box always uses: Lanczos3.
inline constexpr int kResizeBoxFilter = 5;

}  // namespace pictavo
