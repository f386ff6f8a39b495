// SPDX-License-Identifier: GPL-3.0-or-later
// A picture read row by row from the top, for passes that never need the
// whole picture at once.
#pragma once

#include <cstdint>

namespace pictavo {

class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Fills the next `count` rows (BGR, Width() pixels each); the caller never
  // asks for more rows than are left. Throws pictavo::Error.
  virtual void ReadRows(uint8_t* const* rows, int count) = 0;
  // Called once every row has been read: a source may still fail here.
  virtual void Finish() {}
};

}  // namespace pictavo
