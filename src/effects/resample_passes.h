// SPDX-License-Identifier: GPL-3.0-or-later
// Every resampling method as two passes over rows, so that the same
// arithmetic serves a whole picture in memory and a picture streamed from
// its file in bands.
//
// The row pass (when a method has one) turns each source row into a row of
// the target width on its own; the column pass makes each target row from a
// few consecutive rows of that stage (row pass results, or source rows for
// the methods without a row pass). RowsFor tells which, so a streaming
// caller keeps only those.
#pragma once

#include <cstddef>
#include <memory>

#include "effects/resample.h"
#include "imaging/plane.h"

namespace pictavo {

// Rows [firstRow, firstRow + rows held) of a stage `height` rows tall, from
// `data`: the whole stage when firstRow is 0 and every row is held. Rows
// past the last one held have `kStageSlack` readable bytes after them.
struct StageRows {
  const uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int channels = 3;
  int firstRow = 0;

  std::size_t Stride() const { return static_cast<std::size_t>(width) * channels; }
  const uint8_t* Row(int y) const {
    return data + static_cast<std::ptrdiff_t>(y - firstRow) * static_cast<std::ptrdiff_t>(Stride());
  }
};

// Bytes a column pass may read past the end of the last stage row it uses.
inline constexpr std::size_t kStageSlack = 512;

// The inclusive range of stage rows that one target row reads.
struct RowRange {
  int first = 0;
  int last = 0;
};

class ResamplePasses {
 public:
  virtual ~ResamplePasses() = default;

  // Whether the method has a row pass; without one the stage is the source.
  virtual bool HasRowPass() const = 0;
  // Row pass: each row of `band` (consecutive source rows) into the row of
  // `out` with the same index.
  virtual void Across(const SourcePlane& band, const TargetPlane& out) const;
  virtual RowRange RowsFor(int targetRow) const = 0;
  // Column pass: target rows [begin, end) from `stage`, which holds at least
  // the rows that RowsFor names for them, into the rows of `target` (row
  // `begin` first).
  virtual void Down(const StageRows& stage, const TargetPlane& target, int begin,
                    int end) const = 0;
  // About the bytes one source row (row pass) or one target row (column
  // pass) touches, to weigh the work across cores.
  virtual std::size_t AcrossCost() const { return 0; }
  virtual std::size_t DownCost() const = 0;
};

// Runs both passes over whole planes: the row pass into an intermediate of
// target width x source height, the column pass from it, each in bands across
// cores.
void RunPasses(const ResamplePasses& passes, const SourcePlane& source, const TargetPlane& target);

}  // namespace pictavo
