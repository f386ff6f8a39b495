// SPDX-License-Identifier: GPL-3.0-or-later
// ICC profiles through lcms2: what a profile is called, whether it is
// sRGB, and the one place where pixels change for colour reasons: a
// picture bound for a format that holds no profile is converted to sRGB.
#pragma once

#include <string>

#include "imaging/image.h"

namespace pictavo {

// The profile's description ("Adobe RGB (1998)"); empty when lcms2 cannot
// read the profile or it has none.
std::string ProfileDescription(const std::string& icc);

// Whether the profile describes RGB pixels (not grey, CMYK or Lab).
bool IsRgbProfile(const std::string& icc);

// Whether the profile gives the same colours as sRGB (every colour of a
// coarse grid within one step); false for a profile lcms2 cannot read.
bool IsSrgbProfile(const std::string& icc);

// Why lcms2 cannot convert from the RGB profile `icc` ("the colour profile
// is damaged"); empty when it can.
std::string RgbProfileProblem(const std::string& icc);

// Converts the pixels from the RGB profile `icc` to sRGB (perceptual
// intent); alpha is untouched. Throws pictavo::Error with the reason when
// lcms2 refuses the profile; the pixels are then unchanged.
void ConvertToSrgb(Image& image, const std::string& icc);

// Fills `image` (already sized) from interleaved float RGB or RGBA samples
// (0 to 1) under the profile `fromIcc`, converted to the profile `toIcc`
// (empty: sRGB); alpha goes to the alpha plane unchanged. For decoders
// that hand out pixels in a working space of their own (JPEG XL's XYB
// pictures come as linear sRGB). Throws pictavo::Error when lcms2 refuses
// either profile.
void FloatRgbToImage(const float* samples, int channels, const std::string& fromIcc,
                     const std::string& toIcc, Image& image);

}  // namespace pictavo
