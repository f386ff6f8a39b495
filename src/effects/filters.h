// SPDX-License-Identifier: GPL-3.0-or-later
// The filters of the Filter effect (blur, sharpen, grey, negative, bump map,
// emboss, mosaic) as passes over a picture, plus the blur of an 8-bit plane
// that the soft shadow uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "imaging/colors.h"
#include "imaging/image.h"

namespace pictavo {

// The Gaussian of `Blur`: weights K[k] for k = -100..100 in 1/65536 steps,
// and the reach beyond which every weight is 0 (at least 1).
struct BlurKernel {
  static constexpr int kMaxReach = 100;
  std::array<int32_t, 2 * kMaxReach + 1> weights{};
  int reach = 1;
  int32_t K(int k) const { return weights[static_cast<std::size_t>(k + kMaxReach)]; }
};
BlurKernel MakeBlurKernel(double radius);

// Blurs `channels` interleaved channels of a width x height block whose rows
// are `stride` bytes apart: rows first, then columns, edges clamped.
// Nothing happens unless radius > 0. The sums take the widest instructions
// that ChosenInstructions() allows (AVX-512, AVX2 or plain C++), all with
// the same result.
void BlurPlane(uint8_t* data, int width, int height, std::ptrdiff_t stride, int channels,
               double radius);

// The passes below act on the colour planes of the whole picture; the alpha
// plane is left as it is.
void Blur(Image& image, double radius);
void Sharpen(Image& image, int strength, int neighbourhood);
void ConvertToGray(Image& image);
void Negative(Image& image);
void BumpMapping(Image& image, int lightX, int lightY, int reach, ColorRef lightColour);
void EmbossImage(Image& image);
void Mosaic(Image& image, int size);

}  // namespace pictavo
