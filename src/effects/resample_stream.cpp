// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming driver of the resampling passes: source rows come in bands,
// go through the row pass at once, and wait in a window only until the last
// target row that reads them is made.
#include "effects/resample_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "effects/parallel.h"
#include "effects/resample.h"
#include "effects/resample_passes.h"

namespace pictavo {

namespace {

// Source rows read at a time: whole bands of the filtered row pass (21 rows).
constexpr int kBandRows = 42;

// The stage rows held, [first, end), in one buffer that is compacted (and
// grown when needed) as rows are dropped at the top and added at the bottom.
class StageWindow {
 public:
  StageWindow(int width, int height, int rows) : width_(width), height_(height) { Reserve(rows); }

  int End() const { return first_ + held_; }

  // Room for `count` more rows after dropping those above `keepFrom`.
  void MakeRoom(int keepFrom, int count) {
    if (held_ + count <= capacity_) return;
    const int drop = std::clamp(keepFrom - first_, 0, held_);
    if (drop > 0) {
      std::memmove(buffer_.data(), RowAt(first_ + drop), (held_ - drop) * Stride());
      first_ += drop;
      held_ -= drop;
    }
    if (held_ + count > capacity_) Reserve(std::max(2 * capacity_, held_ + count));
  }

  // The next `count` rows, to be filled by the caller.
  uint8_t* Append(int count) {
    uint8_t* rows = RowAt(End());
    held_ += count;
    return rows;
  }

  StageRows Rows() const { return {buffer_.data(), width_, height_, 3, first_}; }
  std::size_t Stride() const { return static_cast<std::size_t>(width_) * 3; }

 private:
  uint8_t* RowAt(int row) {
    return buffer_.data() + static_cast<std::size_t>(row - first_) * Stride();
  }

  void Reserve(int rows) {
    // Zeroed, with the slack that the column passes may read past a row.
    std::vector<uint8_t> bigger(static_cast<std::size_t>(rows) * Stride() + kStageSlack);
    if (held_ > 0) std::memcpy(bigger.data(), buffer_.data(), held_ * Stride());
    buffer_.swap(bigger);
    capacity_ = rows;
  }

  int width_, height_;
  int first_ = 0, held_ = 0, capacity_ = 0;
  std::vector<uint8_t> buffer_;
};

void ReadInto(RowSource& source, uint8_t* data, std::size_t stride, int count) {
  std::vector<uint8_t*> rows(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) rows[i] = data + static_cast<std::size_t>(i) * stride;
  source.ReadRows(rows.data(), count);
}

}  // namespace

Image ResampleRows(RowSource& source, int newWidth, int newHeight, int filter) {
  const int width = source.Width(), height = source.Height();
  const auto size = ResampleTargetSize(width, height, newWidth, newHeight);
  if (!size || (width == 1 && height == 1)) {
    // Nothing to stream: the picture as it is, or one pixel.
    Image image(width, height);
    ReadInto(source, image.Pixels().data(), image.Stride(), height);
    source.Finish();
    Resample(image, newWidth, newHeight, filter);
    return image;
  }

  const ResampleFilter& method = FindResampleFilter(filter);
  const ResampleShape shape{width, height, size->first, size->second, 3};
  const auto passes = method.passes(method, shape);
  const int targetHeight = shape.targetHeight;

  // For each target row: the last stage row that it or any row before it
  // reads, and the first stage row that it or any row after it reads.
  std::vector<int> needs(static_cast<std::size_t>(targetHeight));
  std::vector<int> keepFrom(static_cast<std::size_t>(targetHeight));
  int widest = 1;
  for (int y = 0; y < targetHeight; ++y) {
    const RowRange range = passes->RowsFor(y);
    needs[y] = std::max(range.last, y > 0 ? needs[y - 1] : 0);
    keepFrom[y] = range.first;
    widest = std::max(widest, range.last - range.first + 1);
  }
  for (int y = targetHeight - 2; y >= 0; --y) keepFrom[y] = std::min(keepFrom[y], keepFrom[y + 1]);

  const bool rowPass = passes->HasRowPass();
  const int stageWidth = rowPass ? shape.targetWidth : width;
  StageWindow window(stageWidth, height, widest + 2 * kBandRows);
  Image result(shape.targetWidth, targetHeight);
  const TargetPlane target{result.Pixels().data(), result.Width(), result.Height(), 3};
  const std::size_t sourceStride = static_cast<std::size_t>(width) * 3;
  std::vector<uint8_t> band(rowPass ? kBandRows * sourceStride : 0);

  int read = 0;
  for (int y = 0; y < targetHeight;) {
    int end = y;
    while (end < targetHeight && needs[end] < read) ++end;
    if (end > y) {
      const StageRows stage = window.Rows();
      ParallelRows(end - y, passes->DownCost(), [&](int begin, int stop) {
        passes->Down(stage, {target.Row(y + begin), target.width, stop - begin, 3}, y + begin,
                     y + stop);
      });
      y = end;
      continue;
    }
    const int count = std::min(kBandRows, height - read);
    window.MakeRoom(keepFrom[y], count);
    uint8_t* rows = window.Append(count);
    if (rowPass) {
      ReadInto(source, band.data(), sourceStride, count);
      ParallelRows(count, passes->AcrossCost(), [&](int begin, int stop) {
        passes->Across({band.data() + begin * sourceStride, width, stop - begin, 3},
                       {rows + begin * window.Stride(), stageWidth, stop - begin, 3});
      });
    } else {
      ReadInto(source, rows, sourceStride, count);
    }
    read += count;
  }

  // The rows no target row reads are still decoded, so that a damaged end
  // of the file fails as it does when the whole picture is read.
  if (read < height) {
    if (band.empty()) band.resize(kBandRows * sourceStride);
    for (; read < height; read += kBandRows)
      ReadInto(source, band.data(), sourceStride, std::min(kBandRows, height - read));
  }
  source.Finish();
  return result;
}

}  // namespace pictavo
