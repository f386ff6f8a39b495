// SPDX-License-Identifier: GPL-3.0-or-later
// Filters 1 to 8: separable filtered rescaling, every row to the new width,
// then every column to the new height, with integer weights in 1/256 steps.
//
// Each destination sample is ClampByte(sum(weight * sample) div sum(weight))
// over its contributor list. Integer sums do not depend on their order, so
// the work is laid out for speed: the row pass turns bands of 21 rows into
// columns of 64 bytes, so that one destination pixel of those rows is a run
// of multiply-adds over whole columns; the column pass adds whole rows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "effects/parallel.h"
#include "effects/resample_methods.h"
#include "effects/resample_quads.h"
#include "effects/vector_clones.h"
#include "imaging/picture_size.h"
#include "imaging/pixel_math.h"
#include "platform/error.h"

namespace pictavo {

namespace {

// Contributor lists of one axis. Destination d takes the source positions
// first[d] .. first[d] + count[d] - 1 with weights[offset[d] + t]; positions
// outside the source are mirrored at its edges (Mirror). Zero weights at
// both ends of a list are left out; zeros inside stay, adding nothing.
struct Contributors {
  std::vector<int> first, count;
  std::vector<std::size_t> offset;
  std::vector<int16_t> weights;
  std::vector<int32_t> sums;
  int lowest = 0, highest = 0;  // the range of positions any list reaches
};

int Mirror(int64_t j, int size) {
  if (j < 0)
    j = -j;
  else if (j >= size)
    j = 2 * int64_t{size} - 1 - j;
  return static_cast<int>(std::clamp<int64_t>(j, 0, size - 1));
}

Contributors BuildContributors(int sourceSize, int targetSize, const ResampleFilter& filter) {
  const double scale = sourceSize == 1 || targetSize == 1
                           ? static_cast<double>(targetSize) / sourceSize
                           : static_cast<double>(targetSize - 1) / (sourceSize - 1);
  const double reach = scale >= 1 ? filter.support : filter.support / scale;

  Contributors lists;
  lists.first.resize(targetSize);
  lists.count.resize(targetSize);
  lists.offset.resize(targetSize);
  lists.sums.resize(targetSize);
  lists.lowest = std::numeric_limits<int>::max();
  lists.highest = std::numeric_limits<int>::min();
  std::vector<int32_t> weights;
  for (int d = 0; d < targetSize; ++d) {
    const double centre = d / scale;
    const int64_t left = static_cast<int64_t>(std::floor(centre - reach));
    const int64_t right = static_cast<int64_t>(std::ceil(centre + reach));
    weights.clear();
    int64_t sum = 0, sumAbs = 0;
    for (int64_t j = left; j <= right; ++j) {
      const double x = centre - static_cast<double>(j);
      const int weight = scale >= 1 ? Round(filter.kernel(x) * 256)
                                    : Round(filter.kernel(x * scale) * 256 * scale);
      weights.push_back(weight);
      sum += weight;
      sumAbs += std::abs(weight);
    }
    if (sum <= 0) {
      // A reduction so strong that every weight rounds to 0 would give
      // black: such a list takes the plain mean of the positions where the
      // kernel is positive instead.
      sum = 0;
      for (int64_t j = left; j <= right; ++j) {
        const double x = centre - static_cast<double>(j);
        weights[j - left] = (scale >= 1 ? filter.kernel(x) : filter.kernel(x * scale)) > 0;
        sum += weights[j - left];
      }
      sumAbs = sum;
    }
    // Every sum of weight x sample must fit the 32-bit accumulators.
    if (sumAbs > std::numeric_limits<int32_t>::max() / 256)
      throw Error("The picture is too large to resample with this filter");

    std::size_t begin = 0, end = weights.size();
    while (begin < end && weights[begin] == 0) ++begin;
    while (end > begin && weights[end - 1] == 0) --end;
    if (begin == end) end = begin + 1;  // keep one position, a zero sum gives 0
    lists.first[d] = static_cast<int>(left + static_cast<int64_t>(begin));
    lists.count[d] = static_cast<int>(end - begin);
    lists.offset[d] = lists.weights.size();
    lists.sums[d] = static_cast<int32_t>(sum);
    for (std::size_t t = begin; t < end; ++t)
      lists.weights.push_back(static_cast<int16_t>(weights[t]));
    lists.lowest = std::min(lists.lowest, lists.first[d]);
    lists.highest = std::max(lists.highest, lists.first[d] + lists.count[d] - 1);
  }
  return lists;
}

// out[i] = ClampByte(sums[i] div divisor) for a positive divisor. In float
// the quotient truncates exactly: with 0 <= n <= 256 * divisor and divisor
// <= 65536 both are exact floats, and a quotient that is not whole lies at
// least 1/divisor from the next whole number, more than float's rounding
// error. Larger divisors (only the plain means of huge reductions) take
// double, exact the same way.
template <int kCount>
inline void DivideToBytes(const int32_t* sums, int32_t divisor, uint8_t* out) {
  if (divisor <= 0) {
    std::memset(out, 0, kCount);
    return;
  }
  const int32_t limit = divisor <= 65536 ? 256 * divisor : std::numeric_limits<int32_t>::max();
  if (divisor <= 65536) {
    const float d = static_cast<float>(divisor);
    for (int i = 0; i < kCount; ++i) {
      const int32_t n = std::min(std::max(sums[i], 0), limit);
      out[i] = static_cast<uint8_t>(std::min(static_cast<int32_t>(static_cast<float>(n) / d), 255));
    }
  } else {
    const double d = divisor;
    for (int i = 0; i < kCount; ++i) {
      const double q = std::max(sums[i], 0) / d;
      out[i] = static_cast<uint8_t>(std::min(q, 255.0));
    }
  }
}

// Bytes of one transposed source column in the row pass: 21 rows of colour
// (the last byte unused) or 64 rows of alpha.
constexpr int kLanes = 64;

// One destination sample of each lane: the weighted sum over the columns
// of one contributor list.
inline void SumColumns(const uint8_t* columns, const int16_t* weights, int count, int32_t* sums) {
  int32_t acc[kLanes] = {};
  for (int t = 0; t < count; ++t) {
    const int32_t weight = weights[t];
    const uint8_t* column = columns + static_cast<std::size_t>(t) * kLanes;
    for (int i = 0; i < kLanes; ++i) acc[i] += weight * column[i];
  }
  std::memcpy(sums, acc, sizeof(acc));
}

// Copies source rows [first, first + rows) into columns: position p of the
// contributor lists (mirrored to source pixel mirrored[p]) becomes the
// kLanes bytes at p * kLanes, row r at r * channels. One column at a time,
// so that the writes run straight through the buffer.
inline void Transpose(const SourcePlane& source, int first, int rows,
                      const std::vector<int>& mirrored, uint8_t* columns) {
  const uint8_t* from[kLanes];
  for (int r = 0; r < rows; ++r) from[r] = source.Row(first + r);
  const std::size_t positions = mirrored.size();
  uint8_t* to = columns;
  if (source.channels == 1) {
    for (std::size_t p = 0; p < positions; ++p, to += kLanes)
      for (int r = 0; r < rows; ++r) to[r] = from[r][mirrored[p]];
    return;
  }
  // Four bytes at a time: the fourth lands on the next row's first byte,
  // written right after, or on the unused last byte of the column. The
  // last pixel of a row has no fourth byte to read.
  const int last = source.width - 1;
  for (std::size_t p = 0; p < positions; ++p, to += kLanes) {
    const std::size_t offset = 3 * static_cast<std::size_t>(mirrored[p]);
    if ((p & 15) == 0 && mirrored[p] + 256 < last)
      for (int r = 0; r < rows; ++r) __builtin_prefetch(from[r] + offset + 768);
    if (mirrored[p] < last) {
      for (int r = 0; r < rows; ++r) std::memcpy(to + 3 * r, from[r] + offset, 4);
    } else {
      for (int r = 0; r < rows; ++r) std::memcpy(to + 3 * r, from[r] + offset, 3);
    }
  }
}

// Row pass over the source rows [rowBegin, rowEnd).
PICTAVO_VECTOR_BODY void FilterRows(const SourcePlane& source, const TargetPlane& target,
                                    const Contributors& lists, const std::vector<int>& mirrored,
                                    int rowBegin, int rowEnd) {
  const int channels = source.channels;
  const int rowsPerBand = kLanes / channels;
  std::vector<uint8_t> columns(mirrored.size() * kLanes);
  for (int band = rowBegin; band < rowEnd; band += rowsPerBand) {
    const int rows = std::min(rowsPerBand, rowEnd - band);
    Transpose(source, band, rows, mirrored, columns.data());
    for (int x = 0; x < target.width; ++x) {
      int32_t sums[kLanes];
      SumColumns(columns.data() + static_cast<std::size_t>(lists.first[x] - lists.lowest) * kLanes,
                 lists.weights.data() + lists.offset[x], lists.count[x], sums);
      uint8_t samples[kLanes];
      DivideToBytes<kLanes>(sums, lists.sums[x], samples);
      for (int r = 0; r < rows; ++r)
        std::memcpy(target.Row(band + r) + static_cast<std::size_t>(x) * channels,
                    samples + r * channels, static_cast<std::size_t>(channels));
    }
  }
}

// The end of a band of the byte-product row pass: each destination's sums
// times its factor, divided, and the samples into the band's `rows` rows.
// A pixel is stored as four bytes, the fourth landing on the next pixel of
// its row, which is stored right after; the last pixel of a row as three.
PICTAVO_VECTOR_BODY void FinishQuadSums(int32_t* sums, const QuadLists& quads,
                                        const Contributors& lists, const TargetPlane& target,
                                        int band, int rows) {
  for (int x = 0; x < target.width; ++x) {
    int32_t* sum = sums + static_cast<std::size_t>(x) * kLanes;
    if (const int32_t factor = quads.factor[x]; factor != 1)
      for (int i = 0; i < kLanes; ++i) sum[i] *= factor;
    uint8_t samples[kLanes];
    DivideToBytes<kLanes>(sum, lists.sums[x], samples);
    uint8_t* out = target.Row(band) + static_cast<std::size_t>(x) * 3;
    if (x + 1 < target.width)
      for (int r = 0; r < rows; ++r, out += target.Stride()) std::memcpy(out, samples + 3 * r, 4);
    else
      for (int r = 0; r < rows; ++r, out += target.Stride()) std::memcpy(out, samples + 3 * r, 3);
  }
}

// The row pass with byte products (effects/resample_quads.h), when the
// weights allow it: the same sums, then the same division and stores.
void FilterRowsByQuads(const SourcePlane& source, const TargetPlane& target,
                       const Contributors& lists, const QuadLists& quads,
                       const std::vector<int>& mirrored) {
  constexpr int kRows = kLanes / 3;
  // Every sum is written before it is read: no need to clear them.
  const std::unique_ptr<int32_t[]> sums(
      new int32_t[static_cast<std::size_t>(target.width) * kLanes]);
  const std::unique_ptr<uint8_t[]> scratch(new uint8_t[QuadScratchBytes(mirrored.size())]);
  for (int band = 0; band < source.height; band += kRows) {
    const int rows = std::min(kRows, source.height - band);
    SumQuadRows({source.Row(band), source.width, rows, 3}, quads, mirrored, scratch.get(),
                sums.get());
    RunVectorClones<FinishQuadSums>(sums.get(), quads, lists, target, band, rows);
  }
}

// Bytes of a target row summed at a time in the column pass.
constexpr int kChunk = 512;

// Column pass over the target rows [rowBegin, rowEnd), the first of them
// into the first row of `target`. Stage rows are read in whole chunks,
// kChunk being kStageSlack.
PICTAVO_VECTOR_BODY void FilterColumns(const StageRows& source, const TargetPlane& target,
                                       const Contributors& lists, int rowBegin, int rowEnd) {
  const std::size_t rowBytes = target.Stride();
  std::vector<const uint8_t*> rows;
  for (int y = rowBegin; y < rowEnd; ++y) {
    rows.clear();
    for (int t = 0; t < lists.count[y]; ++t)
      rows.push_back(source.Row(Mirror(int64_t{lists.first[y]} + t, source.height)));
    const int16_t* weights = lists.weights.data() + lists.offset[y];
    uint8_t* out = target.Row(y - rowBegin);
    for (std::size_t start = 0; start < rowBytes; start += kChunk) {
      int32_t acc[kChunk] = {};
      for (std::size_t t = 0; t < rows.size(); ++t) {
        const int32_t weight = weights[t];
        const uint8_t* from = rows[t] + start;
        for (int i = 0; i < kChunk; ++i) acc[i] += weight * from[i];
      }
      uint8_t samples[kChunk];
      DivideToBytes<kChunk>(acc, lists.sums[y], samples);
      std::memcpy(out + start, samples, std::min<std::size_t>(kChunk, rowBytes - start));
    }
  }
}

static_assert(kChunk == kStageSlack);

class FilteredRescaling : public ResamplePasses {
 public:
  FilteredRescaling(const ResampleFilter& filter, const ResampleShape& shape)
      : shape_(shape),
        across_(BuildContributors(shape.sourceWidth, shape.targetWidth, filter)),
        down_(BuildContributors(shape.sourceHeight, shape.targetHeight, filter)) {
    mirrored_.reserve(static_cast<std::size_t>(across_.highest - across_.lowest + 1));
    for (int p = across_.lowest; p <= across_.highest; ++p)
      mirrored_.push_back(Mirror(p, shape.sourceWidth));
    byQuads_ = shape.channels == 3 && MakeQuadLists(across_.first, across_.count, across_.offset,
                                                    across_.weights, across_.lowest, quads_);
  }

  bool HasRowPass() const override { return true; }

  void Across(const SourcePlane& band, const TargetPlane& out) const override {
    if (byQuads_)
      FilterRowsByQuads(band, out, across_, quads_, mirrored_);
    else
      RunVectorClones<FilterRows>(band, out, across_, mirrored_, 0, band.height);
  }

  RowRange RowsFor(int y) const override {
    RowRange range{shape_.sourceHeight, -1};
    for (int t = 0; t < down_.count[y]; ++t) {
      const int row = Mirror(int64_t{down_.first[y]} + t, shape_.sourceHeight);
      range.first = std::min(range.first, row);
      range.last = std::max(range.last, row);
    }
    return range;
  }

  void Down(const StageRows& stage, const TargetPlane& target, int begin, int end) const override {
    RunVectorClones<FilterColumns>(stage, target, down_, begin, end);
  }

  // A band's transposition reads its rows about four times over.
  std::size_t AcrossCost() const override {
    return static_cast<std::size_t>(shape_.sourceWidth) * shape_.channels * 4;
  }
  std::size_t DownCost() const override {
    return static_cast<std::size_t>(shape_.targetWidth) * shape_.channels * 8;
  }

 private:
  ResampleShape shape_;
  Contributors across_, down_;
  std::vector<int> mirrored_;  // source column of each position across_ reaches
  QuadLists quads_;
  bool byQuads_ = false;
};

}  // namespace

std::unique_ptr<ResamplePasses> FilteredPasses(const ResampleFilter& filter,
                                               const ResampleShape& shape) {
  return std::make_unique<FilteredRescaling>(filter, shape);
}

}  // namespace pictavo
