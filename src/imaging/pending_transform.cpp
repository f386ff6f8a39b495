// Lossless JPEG transforms are not built yet.
#include "imaging/jpeg_transform.h"

namespace pictavo {

bool TransformJpegFile(const std::string&, const std::string&, JpegTransform) { return false; }

}  // namespace pictavo
