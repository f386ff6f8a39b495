// SPDX-License-Identifier: GPL-3.0-or-later
// Turning and mirroring a whole picture by one of the eight orientations,
// for readers whose container asks the reader to do it (AVIF's irot, imir).
#pragma once

#include "imaging/image.h"
#include "imaging/orientation.h"

namespace pictavo {

// `image` as a viewer shows it under `transform` (a quarter turn swaps the
// width and height); the alpha plane goes along. As stored, `image` itself
// is given back, not a copy.
Image TurnedImage(Image image, PixelTransform transform);

}  // namespace pictavo
