// Lossless JPEG transforms: quarter turns and mirrors of the coded blocks,
// edge blocks that cannot move trimmed, every marker copied.
#pragma once

#include <string>

namespace pictavo {

enum class JpegTransform { Rotate90, Rotate180, Rotate270, FlipHorizontal, FlipVertical };

// Transforms `src` into `dst`. When both name the same file the transform
// is done in place: the file is first moved to its path followed by the
// lowest free number, the transform reads that copy, and on failure the copy
// is moved back. Otherwise `dst` is written through a temporary file and
// replaced only when complete. Returns false when the transform failed (the
// failure is not an error of the run).
bool TransformJpegFile(const std::string& src, const std::string& dst, JpegTransform transform);

// The same, throwing pictavo::Error with the reason instead of returning false.
// Rotate90 and Rotate270 turn clockwise; FlipHorizontal mirrors left to right.
void TransformJpeg(const std::string& src, const std::string& dst, JpegTransform transform);

}  // namespace pictavo
