// Filter 9, fast linear: rows first, then columns. An enlarged axis
// interpolates between two neighbours with fractions in 1/131072 steps; a
// reduced or kept axis takes the integer mean of a run of source samples.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "effects/parallel.h"
#include "effects/resample_methods.h"
#include "imaging/picture_size.h"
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

void RowPass(const SourcePlane& source, const TargetPlane& target) {
  const AxisPlan plan = PlanAxis(source.width, target.width, true);
  const int channels = source.channels;
  ParallelRows(source.height, source.Stride(), [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const uint8_t* from = source.Row(y);
      uint8_t* to = target.Row(y);
      for (int x = 0; x < target.width; ++x) {
        for (int c = 0; c < channels; ++c) {
          const uint8_t* a = from + static_cast<std::size_t>(plan.from[x]) * channels + c;
          const uint8_t* b = from + static_cast<std::size_t>(plan.to[x]) * channels + c;
          int value;
          if (plan.enlarge) {
            value = Interpolate(*a, *b, plan.fraction[x]);
          } else {
            int64_t sum = 0;
            for (const uint8_t* s = a; s <= b; s += channels) sum += *s;
            value = static_cast<int>(sum / (plan.to[x] - plan.from[x] + 1));
          }
          to[static_cast<std::size_t>(x) * channels + c] = static_cast<uint8_t>(value);
        }
      }
    }
  });
}

void ColumnPass(const SourcePlane& source, const TargetPlane& target) {
  const AxisPlan plan = PlanAxis(source.height, target.height, false);
  const std::size_t rowBytes = target.Stride();
  ParallelRows(target.height, rowBytes * 2, [&](int begin, int end) {
    std::vector<int64_t> sums(rowBytes);
    for (int y = begin; y < end; ++y) {
      uint8_t* out = target.Row(y);
      if (plan.enlarge) {
        const uint8_t* a = source.Row(plan.from[y]);
        const uint8_t* b = source.Row(plan.to[y]);
        const int fraction = plan.fraction[y];
        for (std::size_t i = 0; i < rowBytes; ++i)
          out[i] = static_cast<uint8_t>(Interpolate(a[i], b[i], fraction));
        continue;
      }
      std::fill(sums.begin(), sums.end(), 0);
      for (int row = plan.from[y]; row <= plan.to[y]; ++row) {
        const uint8_t* s = source.Row(row);
        for (std::size_t i = 0; i < rowBytes; ++i) sums[i] += s[i];
      }
      const int64_t count = plan.to[y] - plan.from[y] + 1;
      for (std::size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<uint8_t>(sums[i] / count);
    }
  });
}

}  // namespace

void ResampleFastLinear(const SourcePlane& source, const TargetPlane& target,
                        const ResampleFilter&) {
  if (source.width == target.width && source.height == target.height) {
    std::memcpy(target.data, source.data, source.Stride() * source.height);
    return;
  }
  CheckPictureSize(target.width, source.height);
  std::vector<uint8_t> middle(target.Stride() * source.height);
  RowPass(source, {middle.data(), target.width, source.height, source.channels});
  ColumnPass({middle.data(), target.width, source.height, source.channels}, target);
}

}  // namespace pictavo
