// SPDX-License-Identifier: GPL-3.0-or-later
// Lossless JPEG transforms: quarter turns and mirrors of the coded blocks,
// edge blocks that cannot move trimmed, every marker copied.
#pragma once

#include <span>
#include <string>

namespace pictavo {

enum class JpegTransform { Rotate90, Rotate180, Rotate270, FlipHorizontal, FlipVertical };

// Transforms `src` into `dst`, which may name the same file. `dst` is written
// through a temporary file in its folder and replaced only when complete, so
// a file transformed in place never leaves its name. Returns false when the
// transform failed.
bool TransformJpegFile(const std::string& src, const std::string& dst, JpegTransform transform);

// The same, throwing pictavo::Error with the reason instead of returning false.
// Rotate90 and Rotate270 turn clockwise; FlipHorizontal mirrors left to right.
void TransformJpeg(const std::string& src, const std::string& dst, JpegTransform transform);
// Several transforms in turn, written once; none writes nothing. With
// `updateExif` the EXIF block is made true of the result (orientation
// composed with the transforms, pixel dimensions, no thumbnail, software);
// otherwise every marker is copied as it is.
void TransformJpeg(const std::string& src, const std::string& dst,
                   std::span<const JpegTransform> transforms, bool updateExif = false);

}  // namespace pictavo
