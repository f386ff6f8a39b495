// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the ten effects and its lookup by name.
#include "effects/effect_table.h"

#include <string>

#include "effects/filter_params.h"
#include "effects/geometry_params.h"
#include "effects/overlay_params.h"
#include "effects/resize_params.h"
#include "effects/text_params.h"
#include "effects/tone_params.h"
#include "platform/error.h"

namespace pictavo {

// Binds each effect's stored key to its caption, procedure, default order and parameter list, so
// that a key read as text leads to code to run. The spans only refer to the static All arrays and
// own nothing.
const std::array<TEffect, 10> EffectTable = {{
    {"Rotate", "Rotate&Flip", RotateEffect, 0, RotateParams::All},
    {"BC", "Brightness&Contrast", BCEffect, 1, BCParams::All},
    {"Color", "Adjust Color", ColorEffect, 2, ColorParams::All},
    {"Text", "Text", TextEffect, 3, TextParams::All},
    {"WaterMark", "Watermark", WaterMarkEffect, 4, WaterMarkParams::All},
    {"Resize", "Resize Image", ResizeEffect, 5, ResizeParams::All},
    {"Canvas", "Resize Canvas", CanvasEffect, 6, CanvasParams::All},
    {"Crop", "Crop", CropEffect, 7, CropParams::All},
    {"Shadow", "Shadow", ShadowEffect, 8, ShadowParams::All},
    {"Filter", "Filter&Effects", FilterEffect, 9, FilterParams::All},
}};

EffectProc GetEffectProc(std::string_view name) {
  // The comparison is exact, unlike that of parameter keys: "BC" finds BCEffect, while "bc" or the
  // caption "Brightness&Contrast" matches no row and falls through to the throw.
  for (const TEffect& effect : EffectTable)
    if (name == effect.Name) return effect.Proc;
  // An empty name ends here too, so a caller never receives a null procedure.
  throw Error("Can't find effect procedure:" + std::string(name));
}

}  // namespace pictavo
