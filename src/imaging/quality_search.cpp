// SPDX-License-Identifier: GPL-3.0-or-later
// The quality search: a bracket narrowed by estimates from the sizes seen.
#include "imaging/quality_search.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace pictavo {

namespace {

// The mean over five photos (6000 x 4000 resized to 1600 wide, 1536 x 2048,
// 640 x 428, a phone's HEIC, a WebP) written by our own writers.
constexpr SizeCurve kJpegCurve{{-145, -130, -100, -59, -33, -15, 0, 12, 34, 58, 74, 98, 134, 205}};
constexpr SizeCurve kWebpCurve{{-149, -117, -95, -62, -40, -20, 0, 17, 30, 56, 76, 102, 140, 170}};
constexpr SizeCurve kAvifCurve{
    {-252, -226, -197, -143, -96, -47, 0, 47, 76, 104, 127, 149, 180, 254}};
constexpr SizeCurve kSteadyCurve{{-97, -89, -79, -59, -40, -20, 0, 20, 40, 59, 69, 79, 89, 99}};

// A try with fewer encodes to spare than this halves.
constexpr int kSpareEncodes = 3;

// ceil(log2(width)): how many halvings settle a bracket `width` wide.
int HalvingsFor(int width) {
  int halvings = 0;
  while ((1 << halvings) < width) ++halvings;
  return halvings;
}

// The quality where the curve reaches `height`: SizeCurveAt's inverse.
double QualityAt(const SizeCurve& curve, double height) {
  const auto& q = kSizeCurveQualities;
  const auto& v = curve.logHundredths;
  const double h = height * 100;
  std::size_t i = 0;
  while (i + 2 < q.size() && h > v[i + 1]) ++i;
  return q[i] + (h - v[i]) * (q[i + 1] - q[i]) / (v[i + 1] - v[i]);
}

struct Tried {
  int quality;
  double sizeLog;
};

}  // namespace

double SizeCurveAt(const SizeCurve& curve, double quality) {
  const auto& q = kSizeCurveQualities;
  const auto& v = curve.logHundredths;
  std::size_t i = 0;
  while (i + 2 < q.size() && quality > q[i + 1]) ++i;
  return (v[i] + (quality - q[i]) * (v[i + 1] - v[i]) / (q[i + 1] - q[i])) / 100.0;
}

const SizeCurve& TypicalSizeCurve(std::string_view codecName) {
  if (codecName == "jpeg") return kJpegCurve;
  if (codecName == "webp") return kWebpCurve;
  if (codecName == "avif") return kAvifCurve;
  return kSteadyCurve;
}

QualityChoice SearchQuality(int highest, std::size_t limitBytes,
                            const std::function<std::string(int quality)>& encode,
                            const SizeCurve& curve) {
  highest = std::max(highest, 1);
  QualityChoice choice;
  std::string lowest;  // quality 1's file, kept in case nothing fits
  // `fit` is the highest quality known to fit (0: none yet), `over` the
  // lowest known to be too large (highest + 1 before any encode).
  int fit = 0, over = highest + 1;
  double fitLog = 0, overLog = 0;
  std::optional<Tried> previous, last;
  const double limitLog = std::log(std::max(static_cast<double>(limitBytes), 1.0));
  const int budget = HalvingsFor(highest + 1) + kSpareEncodes;
  while (over - fit > 1) {
    int quality = fit + (over - fit) / 2;
    if (last) {
      // The logarithm of the size runs along the curve: between the two
      // ends of the bracket once both are seen, else from the last try,
      // as steep as the last two tries show when they agree with the
      // curve about as well as photos do.
      double target;
      if (fit > 0 && over <= highest) {
        const double atFit = SizeCurveAt(curve, fit), atOver = SizeCurveAt(curve, over);
        target = atFit + (limitLog - fitLog) * (atOver - atFit) / (overLog - fitLog);
      } else {
        double steepness = 1;
        if (previous && previous->quality != last->quality) {
          const double rise =
              (last->sizeLog - previous->sizeLog) /
              (SizeCurveAt(curve, last->quality) - SizeCurveAt(curve, previous->quality));
          if (rise > 0.3 && rise < 3) steepness = rise;
        }
        target = SizeCurveAt(curve, last->quality) + (limitLog - last->sizeLog) / steepness;
      }
      const double estimate =
          std::clamp(std::floor(QualityAt(curve, target)), static_cast<double>(fit + 1),
                     static_cast<double>(over - 1));
      const int guess = static_cast<int>(estimate);
      // A poor estimate may cost no more than the encodes to spare.
      if (choice.encodes + 1 + HalvingsFor(std::max(guess - fit, over - guess)) <= budget)
        quality = guess;
    }
    std::string file = encode(quality);
    ++choice.encodes;
    const double sizeLog = std::log(std::max(static_cast<double>(file.size()), 1.0));
    previous = last;
    last = Tried{quality, sizeLog};
    if (file.size() <= limitBytes) {
      fit = quality;
      fitLog = sizeLog;
      choice.file = std::move(file);
    } else {
      over = quality;
      overLog = sizeLog;
      if (quality == 1) lowest = std::move(file);
    }
  }
  choice.fits = fit > 0;
  choice.quality = choice.fits ? fit : 1;
  if (!choice.fits) choice.file = std::move(lowest);
  return choice;
}

}  // namespace pictavo
