// The table of the ten effects and its lookup by name.
#include "effects/effect_table.h"

#include <string>

#include "platform/error.h"

namespace pictavo {

const std::array<TEffect, 10> EffectTable = {{
    {"Rotate", "Rotate&Flip", RotateEffect, 0},
    {"BC", "Brightness&Contrast", BCEffect, 1},
    {"Color", "Adjust Color", ColorEffect, 2},
    {"Text", "Text", TextEffect, 3},
    {"WaterMark", "Watermark", WaterMarkEffect, 4},
    {"Resize", "Resize Image", ResizeEffect, 5},
    {"Canvas", "Resize Canvas", CanvasEffect, 6},
    {"Crop", "Crop", CropEffect, 7},
    {"Shadow", "Shadow", ShadowEffect, 8},
    {"Filter", "Filter&Effects", FilterEffect, 9},
}};

TEffectProc GetEffectProc(std::string_view name) {
  for (const TEffect& effect : EffectTable)
    if (name == effect.Name) return effect.Proc;
  throw Error("Can't find effect procedure:" + std::string(name));
}

}  // namespace pictavo
