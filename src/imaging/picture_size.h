// SPDX-License-Identifier: GPL-3.0-or-later
// The ceiling on the pixels of any picture we make, and its one check.
#pragma once

#include <cstdint>

namespace pictavo {

// Readers refuse files that declare more pixels than this, and every
// operation a result that would have more, before anything is allocated.
inline constexpr int64_t kMaxPixels = int64_t{600} * 1000 * 1000;

// Throws pictavo::Error unless width x height is a picture we can hold:
// "Invalid picture size WxH" for an empty size, "Picture too large: WxH pixels
// is more than the limit of 600 megapixels" beyond kMaxPixels. Any int64_t
// sizes may be passed; nothing overflows.
// Within the file's memory budget it counts the bytes a pixel of the reader
// under way (ReaderFootprint) or of the file's writer (WriterFootprint),
// whichever is more, and at least those of a picture and one result.
void CheckPictureSize(int64_t width, int64_t height);

// While a reader runs in this thread, the pictures it checks count
// `bytesPerPixel` (its codec's memoryFactor): what its library holds
// beside our picture counts too.
class ReaderFootprint {
 public:
  explicit ReaderFootprint(unsigned bytesPerPixel);
  // The bytes a pixel of the reader under way in this thread (0 for none):
  // a reader that holds more for some files counts from it.
  static unsigned Current();
  ~ReaderFootprint();
  ReaderFootprint(const ReaderFootprint&) = delete;
  ReaderFootprint& operator=(const ReaderFootprint&) = delete;

 private:
  unsigned outer_;
};

// While a file is treated in this thread, every picture it checks counts at
// least `bytesPerPixel`, what writing it in its output format holds: a
// picture of the output's size is known before the first one is read, so
// the file waits for all the room it will need at once.
class WriterFootprint {
 public:
  explicit WriterFootprint(unsigned bytesPerPixel);
  ~WriterFootprint();
  WriterFootprint(const WriterFootprint&) = delete;
  WriterFootprint& operator=(const WriterFootprint&) = delete;

 private:
  unsigned outer_;
};

}  // namespace pictavo
