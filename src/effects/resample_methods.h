// SPDX-License-Identifier: GPL-3.0-or-later
// The resampling methods behind the filter table, one file each: each gives
// the two passes of its method for one shape.
#pragma once

#include <memory>

#include "effects/resample_passes.h"

namespace pictavo {

// Filter 0: the nearest sample, source (Trunc(x*W/nw), Trunc(y*H/nh)).
std::unique_ptr<ResamplePasses> NearestPasses(const ResampleFilter& filter,
                                              const ResampleShape& shape);
// Filters 1 to 8: separable filtered rescaling with integer weights.
std::unique_ptr<ResamplePasses> FilteredPasses(const ResampleFilter& filter,
                                               const ResampleShape& shape);
// Filter 9: fixed-point linear interpolation or plain means.
std::unique_ptr<ResamplePasses> FastLinearPasses(const ResampleFilter& filter,
                                                 const ResampleShape& shape);
// Filters 10 and 11: area means of interpolated samples.
std::unique_ptr<ResamplePasses> BilinearAreaPasses(const ResampleFilter& filter,
                                                   const ResampleShape& shape);
std::unique_ptr<ResamplePasses> BicubicAreaPasses(const ResampleFilter& filter,
                                                  const ResampleShape& shape);

}  // namespace pictavo
