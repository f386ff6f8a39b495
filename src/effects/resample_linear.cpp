// SPDX-License-Identifier: GPL-3.0-or-later
// Filter 9, fast linear: rows first, then columns. An enlarged axis
// interpolates between two neighbours with fractions in 1/131072 steps; a
// reduced or kept axis takes the integer mean of a run of source samples.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/resample_methods.h"
#include "imaging/pixel_math.h"

namespace pictavo {

namespace {

constexpr int kFractionOne = 131072;

// What each destination index of one axis takes from the source: with
// `enlarge`, samples `from` and `to` mixed by fraction / 131072; otherwise
// the mean of the samples `from` through `to`, both ends inclusive.
struct AxisPlan {
  bool enlarge = false;
  std::vector<int> from, to, fraction;
};

// `rowPass`: the row pass reaches its upper end through a tiny allowance
// (1e-10) that the column pass does not have.
AxisPlan PlanAxis(int sourceSize, int targetSize, bool rowPass) {
  const double e = static_cast<double>(targetSize) / sourceSize;
  const int last = sourceSize - 1;
  AxisPlan plan;
  plan.enlarge = e > 1;
  plan.from.resize(targetSize);
  plan.to.resize(targetSize);
  plan.fraction.resize(targetSize);
  for (int i = 0; i < targetSize; ++i) {
    if (plan.enlarge) {
      const double p = i / e;
      const int i0 = std::min(Trunc(p), last);
      plan.from[i] = i0;
      plan.to[i] = std::min(i0 + 1, last);
      plan.fraction[i] = Trunc((p - i0) * kFractionOne);
    } else {
      const double upper = std::min(i + 1, targetSize - 1) / e + (rowPass ? 1e-10 : 0.0);
      plan.from[i] = std::min(Trunc(i / e), last);
      plan.to[i] = std::clamp(Trunc(upper), plan.from[i], last);
    }
  }
  return plan;
}

int Interpolate(int a, int b, int fraction) { return a + (b - a) * fraction / kFractionOne; }

class FastLinear : public ResamplePasses {
 public:
  explicit FastLinear(const ResampleShape& shape)
      : shape_(shape),
        across_(PlanAxis(shape.sourceWidth, shape.targetWidth, true)),
        down_(PlanAxis(shape.sourceHeight, shape.targetHeight, false)),
        copy_(shape.sourceWidth == shape.targetWidth && shape.sourceHeight == shape.targetHeight) {}

  // The same size is a plain copy, without the row pass.
  bool HasRowPass() const override { return !copy_; }

  void Across(const SourcePlane& band, const TargetPlane& out) const override {
    const int channels = band.channels;
    for (int y = 0; y < band.height; ++y) {
      const uint8_t* from = band.Row(y);
      uint8_t* to = out.Row(y);
      for (int x = 0; x < out.width; ++x) {
        for (int c = 0; c < channels; ++c) {
          const uint8_t* a = from + static_cast<std::size_t>(across_.from[x]) * channels + c;
          const uint8_t* b = from + static_cast<std::size_t>(across_.to[x]) * channels + c;
          int value;
          if (across_.enlarge) {
            value = Interpolate(*a, *b, across_.fraction[x]);
          } else {
            int64_t sum = 0;
            for (const uint8_t* s = a; s <= b; s += channels) sum += *s;
            value = static_cast<int>(sum / (across_.to[x] - across_.from[x] + 1));
          }
          to[static_cast<std::size_t>(x) * channels + c] = static_cast<uint8_t>(value);
        }
      }
    }
  }

  RowRange RowsFor(int y) const override {
    if (copy_) return {y, y};
    return {down_.from[y], down_.to[y]};
  }

  void Down(const StageRows& source, const TargetPlane& target, int begin, int end) const override {
    const std::size_t rowBytes = target.Stride();
    if (copy_) {
      for (int y = begin; y < end; ++y) std::memcpy(target.Row(y - begin), source.Row(y), rowBytes);
      return;
    }
    std::vector<int64_t> sums(rowBytes);
    for (int y = begin; y < end; ++y) {
      uint8_t* out = target.Row(y - begin);
      if (down_.enlarge) {
        const uint8_t* a = source.Row(down_.from[y]);
        const uint8_t* b = source.Row(down_.to[y]);
        const int fraction = down_.fraction[y];
        for (std::size_t i = 0; i < rowBytes; ++i)
          out[i] = static_cast<uint8_t>(Interpolate(a[i], b[i], fraction));
        continue;
      }
      std::fill(sums.begin(), sums.end(), 0);
      for (int row = down_.from[y]; row <= down_.to[y]; ++row) {
        const uint8_t* s = source.Row(row);
        for (std::size_t i = 0; i < rowBytes; ++i) sums[i] += s[i];
      }
      const int64_t count = down_.to[y] - down_.from[y] + 1;
      for (std::size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<uint8_t>(sums[i] / count);
    }
  }

  std::size_t AcrossCost() const override {
    return static_cast<std::size_t>(shape_.sourceWidth) * shape_.channels;
  }
  std::size_t DownCost() const override {
    return static_cast<std::size_t>(shape_.targetWidth) * shape_.channels * 2;
  }

 private:
  ResampleShape shape_;
  AxisPlan across_, down_;
  bool copy_;
};

}  // namespace

std::unique_ptr<ResamplePasses> FastLinearPasses(const ResampleFilter&,
                                                 const ResampleShape& shape) {
  return std::make_unique<FastLinear>(shape);
}

}  // namespace pictavo
