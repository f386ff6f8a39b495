// SPDX-License-Identifier: GPL-3.0-or-later
// The filter table, the target size rules of Resample and the nearest sample.
#include "effects/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "effects/parallel.h"
#include "effects/resample_methods.h"
#include "effects/resample_passes.h"
#include "imaging/picture_size.h"
#include "platform/error.h"

namespace pictavo {

namespace {

// Kernels: x is the distance in source pixels; 0 outside the ranges given.
double Triangle(double x) {
  x = std::abs(x);
  return x < 1 ? 1 - x : 0;
}

double Hermite(double x) {
  x = std::abs(x);
  return x < 1 ? 2 * x * x * x - 3 * x * x + 1 : 0;
}

double Bell(double x) {
  x = std::abs(x);
  if (x < 0.5) return 0.75 - x * x;
  if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
  return 0;
}

double BSpline(double x) {
  x = std::abs(x);
  if (x < 1) return x * x * x / 2 - x * x + 2.0 / 3;
  if (x < 2) return (2 - x) * (2 - x) * (2 - x) / 6;
  return 0;
}

double Sinc(double x) {
  if (x == 0) return 1;
  x *= std::numbers::pi;
  return std::sin(x) / x;
}

double Lanczos3(double x) { return std::abs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0; }

// Mitchell-Netravali with B = C = 1/3.
double Mitchell(double x) {
  x = std::abs(x);
  if (x < 1) return (7 * x * x * x - 12 * x * x + 16.0 / 3) / 6;
  if (x < 2) return (-7.0 / 3 * x * x * x + 12 * x * x - 20 * x + 32.0 / 3) / 6;
  return 0;
}

// Half-open on the left, so that a sample exactly between two pixels takes
// the one on its left.
double Box(double x) { return x > -0.5 && x <= 0.5 ? 1 : 0; }

double Linear(double x) { return Triangle(x); }

// A requested size other than -1: 0 keeps the current size, a negative
// value stands for its absolute value, and the result is at least 1.
int64_t PlainSize(int requested, int64_t current) {
  const int64_t size = requested == 0 ? current : std::abs(int64_t{requested});
  return std::max<int64_t>(size, 1);
}

// The single pixel of a 1 x 1 source, everywhere.
void FillPlane(const SourcePlane& source, const TargetPlane& target) {
  for (int y = 0; y < target.height; ++y) {
    uint8_t* row = target.Row(y);
    for (int x = 0; x < target.width; ++x)
      std::memcpy(row + static_cast<std::size_t>(x) * target.channels, source.data,
                  static_cast<std::size_t>(target.channels));
  }
}

// Filter 0: no row pass; each target row picks samples of one source row.
class NearestSample : public ResamplePasses {
 public:
  explicit NearestSample(const ResampleShape& shape) : shape_(shape) {
    columns_.resize(static_cast<std::size_t>(shape.targetWidth));
    for (int x = 0; x < shape.targetWidth; ++x)
      columns_[x] = static_cast<std::size_t>(int64_t{x} * shape.sourceWidth / shape.targetWidth) *
                    shape.channels;
  }

  bool HasRowPass() const override { return false; }

  RowRange RowsFor(int y) const override {
    const int row = static_cast<int>(int64_t{y} * shape_.sourceHeight / shape_.targetHeight);
    return {row, row};
  }

  void Down(const StageRows& source, const TargetPlane& target, int begin, int end) const override {
    const int channels = source.channels;
    for (int y = begin; y < end; ++y) {
      const uint8_t* from = source.Row(RowsFor(y).first);
      uint8_t* to = target.Row(y - begin);
      for (int x = 0; x < target.width; ++x, to += channels)
        std::memcpy(to, from + columns_[x], static_cast<std::size_t>(channels));
    }
  }

  std::size_t DownCost() const override {
    return static_cast<std::size_t>(shape_.targetWidth) * shape_.channels;
  }

 private:
  ResampleShape shape_;
  std::vector<std::size_t> columns_;
};

}  // namespace

std::unique_ptr<ResamplePasses> NearestPasses(const ResampleFilter&, const ResampleShape& shape) {
  return std::make_unique<NearestSample>(shape);
}

const std::array<ResampleFilter, 12> kResampleFilters = {{
    {0, "none", 0, nullptr, NearestPasses},
    {1, "triangle", 1, Triangle, FilteredPasses},
    {2, "Hermite", 1, Hermite, FilteredPasses},
    {3, "Bell", 1.5, Bell, FilteredPasses},
    {4, "B-spline", 2, BSpline, FilteredPasses},
    {5, "Lanczos3", 3, Lanczos3, FilteredPasses},
    {6, "Mitchell", 2, Mitchell, FilteredPasses},
    {7, "nearest (box)", 1, Box, FilteredPasses},
    {8, "linear", 1, Linear, FilteredPasses},
    {9, "fast linear", 0, nullptr, FastLinearPasses},
    {10, "bilinear", 0, nullptr, BilinearAreaPasses},
    {11, "bicubic", 0, nullptr, BicubicAreaPasses},
}};

const ResampleFilter& FindResampleFilter(int filter) {
  const int index = filter & 0xFF;
  for (const ResampleFilter& row : kResampleFilters)
    if (row.index == index) return row;
  return kResampleFilters[0];
}

void ResamplePasses::Across(const SourcePlane&, const TargetPlane&) const {}

void RunPasses(const ResamplePasses& passes, const SourcePlane& source, const TargetPlane& target) {
  const int channels = source.channels;
  StageRows stage{source.data, source.width, source.height, channels, 0};
  std::unique_ptr<uint8_t[]> middle;
  if (passes.HasRowPass()) {
    // Every byte is written by the row pass but the slack for the column
    // pass's whole chunks, which is cleared; no need to clear the rest first.
    CheckPictureSize(target.width, source.height);
    const std::size_t middleStride = target.Stride();
    const std::size_t middleBytes = middleStride * source.height;
    middle.reset(new uint8_t[middleBytes + kStageSlack]);
    std::memset(middle.get() + middleBytes, 0, kStageSlack);
    const TargetPlane rowsDone{middle.get(), target.width, source.height, channels};
    ParallelRows(source.height, passes.AcrossCost(), [&](int begin, int end) {
      passes.Across({source.Row(begin), source.width, end - begin, channels},
                    {rowsDone.Row(begin), target.width, end - begin, channels});
    });
    stage = {middle.get(), target.width, source.height, channels, 0};
  }
  ParallelRows(target.height, passes.DownCost(), [&](int begin, int end) {
    passes.Down(stage, {target.Row(begin), target.width, end - begin, channels}, begin, end);
  });
}

void ResamplePlane(const SourcePlane& source, const TargetPlane& target,
                   const ResampleFilter& filter) {
  if (source.width == 1 && source.height == 1) {
    FillPlane(source, target);
    return;
  }
  const auto passes = filter.passes(
      filter, {source.width, source.height, target.width, target.height, source.channels});
  RunPasses(*passes, source, target);
}

std::optional<std::pair<int, int>> ResampleTargetSize(int width, int height, int newWidth,
                                                      int newHeight) {
  if (width <= 0 || height <= 0 || (newWidth < 0 && newHeight < 0)) return std::nullopt;
  // A width of -1 follows the height as resolved (0 meaning the current
  // height), so that (-1, 0) keeps the size rather than giving one column.
  const int64_t targetWidth =
      newWidth == -1 ? std::max<int64_t>(PlainSize(newHeight, height) * width / height, 1)
                     : PlainSize(newWidth, width);
  const int64_t targetHeight = newHeight == -1 ? std::max<int64_t>(targetWidth * height / width, 1)
                                               : PlainSize(newHeight, height);
  CheckPictureSize(targetWidth, targetHeight);
  return std::pair{static_cast<int>(targetWidth), static_cast<int>(targetHeight)};
}

void Resample(Image& image, int newWidth, int newHeight, int filter) {
  const auto size = ResampleTargetSize(image.Width(), image.Height(), newWidth, newHeight);
  if (!size) return;

  if (image.HasAlpha()) {
    // Fully transparent pixels turn grey, so that their colour, which
    // nobody sees, does not bleed into visible neighbours.
    for (std::size_t i = 0; i < image.Alpha().size(); ++i)
      if (image.Alpha()[i] == 0) std::memset(image.Pixels().data() + 3 * i, 128, 3);
  }

  const ResampleFilter& method = FindResampleFilter(filter);
  Image result(size->first, size->second);
  ResamplePlane({image.Pixels().data(), image.Width(), image.Height(), 3},
                {result.Pixels().data(), result.Width(), result.Height(), 3}, method);
  if (image.HasAlpha()) {
    result.EnsureAlpha();
    ResamplePlane({image.Alpha().data(), image.Width(), image.Height(), 1},
                  {result.Alpha().data(), result.Width(), result.Height(), 1}, method);
  }
  image = std::move(result);
}

}  // namespace pictavo
