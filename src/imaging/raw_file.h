// SPDX-License-Identifier: GPL-3.0-or-later
// Camera RAW files (LibRaw) beyond the codec table's reader: the content
// test and the embedded preview that a quick downscale may start from.
#pragma once

#include <string>

#include "imaging/image.h"
#include "imaging/image_file.h"

namespace pictavo {

// Whether LibRaw takes the file for a camera RAW it can develop (it reads
// the header only).
bool IsRawFile(const std::string& path);

// The JPEG preview the camera embedded, turned upright as the developed
// picture is, decoded at the smallest of JPEG's reduced scales that is
// still at least minWidth x minHeight. An empty picture when the file holds
// no JPEG preview of that size and of the developed picture's shape.
// `info` is filled as the reader fills it.
Image ReadRawPreview(const std::string& path, ImageFileInfo& info, int minWidth, int minHeight);

}  // namespace pictavo
