// SPDX-License-Identifier: GPL-3.0-or-later
// The picture a processor starts from, read so that a first Resize needs
// no more than a few rows of the source at once, or no more than a
// reduced picture of it.
#pragma once

#include <string>

#include "engine/image_proc.h"
#include "imaging/image_file.h"
#include "imaging/image_view.h"

namespace pictavo {

// Reads `path` into `view` as LoadImageFile does (with its messages).
// When `first`, the first procedure the run applies, is an enabled Resize,
// it runs here; returns whether it ran, so that the caller skips it:
// - a JPEG: while the rows are decoded, the same picture; with the Resize
//   key FastDownscale, from the picture decoded at a reduced DCT scale at
//   least twice the target instead (faster, not the same pixels);
// - a camera RAW: from the picture developed at half size when that still
//   covers the target; with FastDownscale, from the camera's embedded JPEG
//   preview when it is at least twice the target.
// The result has the size and cut that the whole picture gives.
bool LoadForProcedures(const std::string& path, const TImageProc* first, ImageView& view,
                       ImageFileInfo& info);

}  // namespace pictavo
