// SPDX-License-Identifier: GPL-3.0-or-later
// The quality search behind a largest file size ("TargetKB"): the highest
// quality whose file is not larger than the limit, found by halving.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace pictavo {

struct QualityChoice {
  int quality = 0;
  std::string file;   // the encoded file at that quality
  int encodes = 0;    // how many encodes the search took
  bool fits = false;  // false: even quality 1 is larger than the limit
};

// Halves the qualities 1 to `highest` (at most ceil(log2(highest + 1))
// calls of `encode`, 7 for 100), assuming that a lower quality never gives a
// larger file. `encode` gives the whole file at a quality. When no quality
// fits, the choice is quality 1.
QualityChoice SearchQuality(int highest, std::size_t limitBytes,
                            const std::function<std::string(int quality)>& encode);

}  // namespace pictavo
