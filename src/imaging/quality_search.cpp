// SPDX-License-Identifier: GPL-3.0-or-later
// The quality search by halving.
#include "imaging/quality_search.h"

#include <algorithm>
#include <utility>

namespace pictavo {

QualityChoice SearchQuality(int highest, std::size_t limitBytes,
                            const std::function<std::string(int quality)>& encode) {
  highest = std::max(highest, 1);
  QualityChoice choice;
  std::string lowest;  // quality 1's file, kept in case nothing fits
  // `fit` is the highest quality known to fit (0: none yet), `over` the
  // lowest known to be too large (highest + 1 before any encode).
  int fit = 0, over = highest + 1;
  while (over - fit > 1) {
    const int quality = fit + (over - fit) / 2;
    std::string file = encode(quality);
    ++choice.encodes;
    if (file.size() <= limitBytes) {
      fit = quality;
      choice.file = std::move(file);
    } else {
      over = quality;
      if (quality == 1) lowest = std::move(file);
    }
  }
  choice.fits = fit > 0;
  choice.quality = choice.fits ? fit : 1;
  if (!choice.fits) choice.file = std::move(lowest);
  return choice;
}

}  // namespace pictavo
