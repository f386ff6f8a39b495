// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the ten effects and its lookup by name.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "effects/eff_params.h"
#include "effects/param_decl.h"
#include "imaging/image_view.h"

namespace pictavo {

// An effect changes the view's picture in place, steered by its bag, and
// reports failures by throwing pictavo::Error.
using EffectProc = void (*)(ImageView& view, const TEffParams& params);

struct TEffect {
  const char* Name;     // the key stored in processor files
  const char* Caption;  // what the processor editor lists
  EffectProc Proc;
  int DefaultOrder;
  std::span<const ParamDecl> Params;  // its keys, in the order of its editor page
};

extern const std::array<TEffect, 10> EffectTable;

// The procedure of the first row named exactly `name`; throws
// "Can't find effect procedure:" + name when there is none.
EffectProc GetEffectProc(std::string_view name);

// The ten effect procedures, one per row of the table.
void RotateEffect(ImageView& view, const TEffParams& params);
void BCEffect(ImageView& view, const TEffParams& params);
void ColorEffect(ImageView& view, const TEffParams& params);
void TextEffect(ImageView& view, const TEffParams& params);
void WaterMarkEffect(ImageView& view, const TEffParams& params);
void ResizeEffect(ImageView& view, const TEffParams& params);
void CanvasEffect(ImageView& view, const TEffParams& params);
void CropEffect(ImageView& view, const TEffParams& params);
void ShadowEffect(ImageView& view, const TEffParams& params);
void FilterEffect(ImageView& view, const TEffParams& params);

}  // namespace pictavo
