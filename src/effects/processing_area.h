// SPDX-License-Identifier: GPL-3.0-or-later
// The area a per-pixel pass runs over: the whole picture, or only the
// view's selection.
#pragma once

#include <functional>

#include "imaging/image.h"
#include "imaging/image_view.h"

namespace pictavo {

// Runs `pass` over the processing area of `view`. Without a selection the
// pass gets the view's picture itself. With one, it gets a copy of the
// selection's bounding rectangle (clipped to the picture), and afterwards
// only the pixels inside the selection are written back, so a pass that
// reads its whole area (a histogram, a neighbourhood) sees the rectangle but
// changes nothing outside the selection. The alpha plane is not handed to
// the pass. An empty picture or an empty clipped area runs nothing.
void ProcessingArea(ImageView& view, const std::function<void(Image& area)>& pass);

}  // namespace pictavo
