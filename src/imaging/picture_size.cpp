// SPDX-License-Identifier: GPL-3.0-or-later
// The one "picture too large" check.
#include "imaging/picture_size.h"

#include <algorithm>
#include <string>

#include "platform/error.h"
#include "platform/memory_budget.h"

namespace pictavo {
namespace {

// Colour and alpha of a picture and of one result of the same size.
constexpr uint64_t kBytesPerPixelAtOnce = 8;

thread_local unsigned readerBytesPerPixel = 0;
thread_local unsigned writerBytesPerPixel = 0;

}  // namespace

ReaderFootprint::ReaderFootprint(unsigned bytesPerPixel) : outer_(readerBytesPerPixel) {
  readerBytesPerPixel = bytesPerPixel;
}

ReaderFootprint::~ReaderFootprint() { readerBytesPerPixel = outer_; }

unsigned ReaderFootprint::Current() { return readerBytesPerPixel; }

WriterFootprint::WriterFootprint(unsigned bytesPerPixel) : outer_(writerBytesPerPixel) {
  writerBytesPerPixel = bytesPerPixel;
}

WriterFootprint::~WriterFootprint() { writerBytesPerPixel = outer_; }

void CheckPictureSize(int64_t width, int64_t height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width <= 0 || height <= 0) throw Error("Invalid picture size " + size);
  // Divided, not multiplied: the product of two sizes may not fit int64_t.
  if (width > kMaxPixels / height)
    throw Error("Picture too large: " + size + " pixels is more than the limit of " +
                std::to_string(kMaxPixels / 1000000) + " megapixels");
  // Every picture is checked here before it is allocated: the file's
  // share of the memory budget, for the picture and a result of its size.
  const uint64_t perPixel = std::max(
      {kBytesPerPixelAtOnce, uint64_t{readerBytesPerPixel}, uint64_t{writerBytesPerPixel}});
  MemoryBudget::Need(static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * perPixel);
}

}  // namespace pictavo
