// SPDX-License-Identifier: GPL-3.0-or-later
// The picture a processor starts from, read so that a first Resize needs
// no more than a few rows of the source at once.
#pragma once

#include <string>

#include "engine/image_proc.h"
#include "imaging/image_file.h"
#include "imaging/image_view.h"

namespace pictavo {

// Reads `path` into `view` as LoadImageFile does (with its messages).
// When `first`, the first procedure the run applies, is an enabled Resize
// and the file is a JPEG, Resize runs while the rows are decoded and the
// result is the same picture; returns whether it ran, so that the caller
// skips it.
bool LoadForProcedures(const std::string& path, const TImageProc* first, ImageView& view,
                       ImageFileInfo& info);

}  // namespace pictavo
