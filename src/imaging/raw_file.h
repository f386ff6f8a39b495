// SPDX-License-Identifier: GPL-3.0-or-later
// Camera RAW files (LibRaw) beyond the codec table's reader: the content
// test and the embedded preview that a quick downscale may start from.
#pragma once

#include <memory>
#include <string>

#include "imaging/image.h"
#include "imaging/image_file.h"

namespace pictavo {

// Whether LibRaw takes the file for a camera RAW it can develop (it reads
// the header only).
bool IsRawFile(const std::string& path);

// The JPEG preview a camera embedded in a RAW file, read after the size
// the file develops to, from one reading of the file's header. Throws
// pictavo::Error for a file LibRaw does not develop.
class RawPreview {
 public:
  explicit RawPreview(const std::string& path);
  ~RawPreview();
  RawPreview(const RawPreview&) = delete;
  RawPreview& operator=(const RawPreview&) = delete;

  // The size the file develops to, after its turn (as ProbeImageFile gives).
  PictureHeader Developed() const;

  // The preview, turned upright as the developed picture is, decoded at
  // the smallest of JPEG's reduced scales that is still at least
  // minWidth x minHeight. An empty picture when the file holds no JPEG
  // preview of that size and of the developed picture's shape. `info` is
  // filled as the reader fills it.
  Image Read(int minWidth, int minHeight, ImageFileInfo& info);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// RawPreview(path).Read(minWidth, minHeight, info).
Image ReadRawPreview(const std::string& path, ImageFileInfo& info, int minWidth, int minHeight);

}  // namespace pictavo
