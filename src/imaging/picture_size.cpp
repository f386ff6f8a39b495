// The one "picture too large" check.
#include "imaging/picture_size.h"

#include <string>

#include "platform/error.h"

namespace pictavo {

void CheckPictureSize(int64_t width, int64_t height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width <= 0 || height <= 0) throw Error("Invalid picture size " + size);
  // Divided, not multiplied: the product of two sizes may not fit int64_t.
  if (width > kMaxPixels / height)
    throw Error("Picture too large: " + size + " pixels is more than the limit of " +
                std::to_string(kMaxPixels / 1000000) + " megapixels");
}

}  // namespace pictavo
