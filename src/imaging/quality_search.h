// SPDX-License-Identifier: GPL-3.0-or-later
// The quality search behind a largest file size ("TargetKB"): the highest
// quality whose file is not larger than the limit, in few encodes.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pictavo {

struct QualityChoice {
  int quality = 0;
  std::string file;   // the encoded file at that quality
  int encodes = 0;    // how many encodes the search took
  bool fits = false;  // false: even quality 1 is larger than the limit
};

// How a codec's file size typically grows with the quality: the natural
// logarithm of the size relative to quality 50's, in hundredths, at the
// qualities of kSizeCurveQualities (straight between them).
inline constexpr std::array<int, 14> kSizeCurveQualities = {1,  5,  10, 20, 30, 40, 50,
                                                            60, 70, 80, 85, 90, 95, 100};
struct SizeCurve {
  std::array<int, kSizeCurveQualities.size()> logHundredths;  // rising
};

// The curve's height at `quality` (the logarithm of the size relative to
// quality 50's), straight on past its ends.
double SizeCurveAt(const SizeCurve& curve, double quality);

// The curve of the codec named "jpeg", "webp" or "avif"; for any other
// name a steady growth of 2 % a step.
const SizeCurve& TypicalSizeCurve(std::string_view codecName);

// The highest quality from 1 to `highest` whose file fits, as a lower
// quality never giving a larger file makes it: the choice fits and the
// quality one above it was tried and does not (or it is `highest`).
// The first try halves; every later one aims where the sizes seen and the
// `curve` put the limit, so a file usually takes 3 or 4 encodes, at worst
// three more than halving (ceil(log2(highest + 1)) + 3 calls of `encode`,
// 10 for 100). `encode` gives the whole file at a quality. When no quality
// fits, the choice is quality 1.
QualityChoice SearchQuality(int highest, std::size_t limitBytes,
                            const std::function<std::string(int quality)>& encode,
                            const SizeCurve& curve = TypicalSizeCurve(""));

}  // namespace pictavo
