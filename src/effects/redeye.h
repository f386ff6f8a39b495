// SPDX-License-Identifier: GPL-3.0-or-later
// Red-eye removal: darkens the red of flash-lit pupils.
#pragma once

#include "imaging/image_view.h"

namespace pictavo {

// Darkens clearly red pixels of the view's processing area: the whole
// picture, or only the pixels inside the selection when there is one.
void RemoveRedEyes(ImageView& view);

}  // namespace pictavo
