// Geometric pixel operations and the Rotate, Crop and Canvas effects.
#include "effects/geometry.h"

#include "effects/effect_table.h"
#include "platform/error.h"

namespace pictavo {

void RotateEffect(ImageView&, const TEffParams&) { throw Error("The effect Rotate is not available yet"); }
void CropEffect(ImageView&, const TEffParams&) { throw Error("The effect Crop is not available yet"); }
void CanvasEffect(ImageView&, const TEffParams&) { throw Error("The effect Canvas is not available yet"); }

}  // namespace pictavo
