// The resampling methods behind the filter table, one file each.
#pragma once

#include <cstdint>

#include "effects/resample.h"

namespace pictavo {

// Filter 0: the nearest sample, source (Trunc(x*W/nw), Trunc(y*H/nh)).
void ResampleNearest(const SourcePlane& source, const TargetPlane& target,
                     const ResampleFilter& filter);
// Filters 1 to 8: separable filtered rescaling with integer weights.
void ResampleFiltered(const SourcePlane& source, const TargetPlane& target,
                      const ResampleFilter& filter);
// Filter 9: fixed-point linear interpolation or plain means.
void ResampleFastLinear(const SourcePlane& source, const TargetPlane& target,
                        const ResampleFilter& filter);
// Filters 10 and 11: area means of interpolated samples.
void ResampleBilinearArea(const SourcePlane& source, const TargetPlane& target,
                          const ResampleFilter& filter);
void ResampleBicubicArea(const SourcePlane& source, const TargetPlane& target,
                         const ResampleFilter& filter);

}  // namespace pictavo
