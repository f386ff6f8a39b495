// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a JPEG file in bands of rows, without holding the whole picture.
#pragma once

#include <memory>
#include <string>

#include "imaging/image_file.h"
#include "imaging/row_source.h"

namespace pictavo {

// Reads the header (markers into `info`) when constructed; then hands out
// the same rows, with the same errors, as ReadJpeg. Throws pictavo::Error
// with ReadJpeg's messages.
class JpegRowReader : public RowSource {
 public:
  JpegRowReader(const std::string& path, ImageFileInfo& info);
  ~JpegRowReader() override;
  JpegRowReader(const JpegRowReader&) = delete;
  JpegRowReader& operator=(const JpegRowReader&) = delete;

  int Width() const override;
  int Height() const override;
  void ReadRows(uint8_t* const* rows, int count) override;
  // Ends the decode, so that a damaged end of the file fails as it does
  // for ReadJpeg.
  void Finish() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pictavo
