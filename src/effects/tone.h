// SPDX-License-Identifier: GPL-3.0-or-later
// Tone and colour passes, and the BC and Color effects built on them. Every
// pass works in place over the processing area of the view
// (processing_area.h); the arguments are the already scaled values.
#pragma once

#include "imaging/image_view.h"

namespace pictavo {

// Channels that a pass may be limited to.
enum ToneChannel : unsigned {
  kToneRed = 1,
  kToneGreen = 2,
  kToneBlue = 4,
  kToneAll = kToneRed | kToneGreen | kToneBlue,
};

// The grey level (luminance) of a pixel.
constexpr int GreyLevel(int red, int green, int blue) {
  return (21 * red + 71 * green + 8 * blue) / 100;
}

// Adds `brightness` to every channel after pushing it away from the middle
// (contrast > 0, taken ten times) or pulling it toward it (contrast < 0).
void BrightnessContrast(ImageView& view, int brightness, int contrast);
// Stretches each channel's levels separately; a channel without a span
// (its high level not above its low level) stays as it is.
void AutoLevel(ImageView& view);
// Stretches all three channels by the levels of the grey level; without a
// span the picture stays as it is.
void AutoContrast(ImageView& view);
// Shifts hue (degrees), saturation and lightness (hundredths), through
// floating point per pixel.
void HSLvar(ImageView& view, int hueShift, int saturationShift, int lightnessShift);
// Moves every channel toward 255 (lightness > 0) or down by that fraction
// of its distance to 255 (lightness < 0), in 1/255 steps.
void Lightness(ImageView& view, int lightness);
// Gamma above 1 brightens mid-tones; `channels` is a set of ToneChannel.
// A gamma that is not above 0 leaves the picture unchanged.
void GammaCorrect(ImageView& view, double gamma, unsigned channels);
// Adds a value to each channel.
void IntensityRGBall(ImageView& view, int red, int green, int blue);

}  // namespace pictavo
