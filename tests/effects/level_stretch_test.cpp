// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic level stretch: the levels found by counting a sample and
// then the ends of the histogram are those of a full count, whatever the
// picture and the instruction set.
#include "effects/level_stretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "effects/instruction_set.h"
#include "effects/tone.h"
#include "imaging/pixel_math.h"
#include "pixel_grids.h"

namespace pictavo {
namespace {

using testing::Noise;

// The stretch by the plain rule, from a count of every level.
ByteTable PlainStretch(const std::array<int64_t, 256>& counts, int64_t pixels) {
  const double threshold = 0.001 * static_cast<double>(pixels);
  int lo = 255, hi = 0;
  int64_t below = 0;
  for (int i = 0; i < 256; below += counts[i], ++i)
    if (counts[i] != 0 && static_cast<double>(below) >= threshold) {
      lo = i;
      break;
    }
  int64_t from = 0;
  for (int i = 255; i >= 0; --i)
    if ((from += counts[i]) != 0 && counts[i] != 0 && static_cast<double>(from) >= threshold) {
      hi = i;
      break;
    }
  ByteTable table;
  for (int v = 0; v < 256; ++v)
    table[v] =
        hi <= lo
            ? static_cast<uint8_t>(v)
            : static_cast<uint8_t>(std::min(255, Round(255.0 / (hi - lo) * std::max(v - lo, 0))));
  return table;
}

StretchTables PlainFit(const Image& image, bool byGrey) {
  std::array<std::array<int64_t, 256>, 4> counts{};
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const uint8_t* p = image.Pixel(x, y);
      for (int c = 0; c < 3; ++c) ++counts[c][p[c]];
      ++counts[3][GreyLevel(p[2], p[1], p[0])];
    }
  const int64_t pixels = int64_t{image.Width()} * image.Height();
  if (byGrey) {
    const ByteTable grey = PlainStretch(counts[3], pixels);
    return {grey, grey, grey};
  }
  return {PlainStretch(counts[0], pixels), PlainStretch(counts[1], pixels),
          PlainStretch(counts[2], pixels)};
}

// Sets every byte of the picture by its place.
Image Filled(int width, int height, const std::function<uint8_t(int x, int y, int c)>& level) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) image.Pixel(x, y)[c] = level(x, y, c);
  return image;
}

struct Picture {
  std::string name;
  Image image;
};

// Pictures of 1100 rows, enough to be sampled (every eighth row).
std::vector<Picture> Pictures() {
  constexpr int kWidth = 67, kHeight = 1100;
  const Image noise = Noise(kWidth, kHeight, 7);
  const auto noiseAt = [&](int x, int y, int c) { return noise.Pixel(x, y)[c]; };
  return {
      {"dense levels 40..199", Filled(kWidth, kHeight,
                                      [&](int x, int y, int c) {
                                        return static_cast<uint8_t>(40 + noiseAt(x, y, c) % 160);
                                      })},
      // Blown highlights and crushed shadows: lo and hi sit next to 0 and 255.
      {"clipped ends", Filled(kWidth, kHeight,
                              [&](int x, int y, int c) {
                                const int v = noiseAt(x, y, c);
                                return static_cast<uint8_t>(v < 30 ? 0 : v > 220 ? 255 : v);
                              })},
      // A lump at level 20 holding far more than 0.1%, then a comb whose
      // first tooth lies many levels above it: lo is that tooth.
      {"lump and comb", Filled(kWidth, kHeight,
                               [&](int x, int y, int c) {
                                 const int v = noiseAt(x, y, c);
                                 return static_cast<uint8_t>(v < 60 ? 20 : 60 + (v / 16) * 12);
                               })},
      // Far levels seen mostly by the sampled rows: in every sixteenth row
      // three pixels at 5, 10 and 250, under 0.1% of the picture each but
      // far more of the sample; lo and hi lie at the body's ends, beyond
      // the tails the sample suggests.
      {"sample misleads", Filled(kWidth, kHeight,
                                 [&](int x, int y, int c) {
                                   constexpr uint8_t kFar[] = {5, 10, 250};
                                   if (y % 16 == 0 && x < 3) return kFar[x];
                                   return static_cast<uint8_t>(100 + noiseAt(x, y, c) % 100);
                                 })},
      // Tails meeting in the middle: counted in full.
      {"narrow", Filled(kWidth, kHeight,
                        [&](int x, int y, int c) {
                          return static_cast<uint8_t>(120 + noiseAt(x, y, c) % 6);
                        })},
      // A few stray pixels far out at both ends, fewer than 0.1%.
      {"strays", Filled(kWidth, kHeight,
                        [&](int x, int y, int c) {
                          const int v = noiseAt(x, y, c);
                          if (x == 3 && y % 100 == 1) return static_cast<uint8_t>(c == 1 ? 0 : 255);
                          return static_cast<uint8_t>(70 + v % 100);
                        })},
  };
}

TEST(FitStretch, FindsTheLevelsOfAFullCount) {
  for (const Picture& picture : Pictures())
    for (const bool byGrey : {false, true}) {
      const StretchTables want = PlainFit(picture.image, byGrey);
      for (const InstructionSet set :
           {InstructionSet::Scalar, InstructionSet::Avx2, InstructionSet::Vbmi}) {
        const InstructionLimit limit(set);
        const StretchTables got = FitStretch(picture.image, byGrey);
        const std::string what = picture.name + (byGrey ? " by grey" : " by channel") + " with " +
                                 InstructionSetName(set);
        EXPECT_EQ(got.blue, want.blue) << what;
        EXPECT_EQ(got.green, want.green) << what;
        EXPECT_EQ(got.red, want.red) << what;
      }
    }
}

// Every colour, on every instruction set, and lengths around the 64-pixel
// vectors.
TEST(FindGreyLevels, GivesGreyLevelOfEveryColour) {
  std::vector<uint8_t> pixels(3u << 24);
  for (uint32_t colour = 0; colour < (1u << 24); ++colour) {
    pixels[3 * colour] = static_cast<uint8_t>(colour);
    pixels[3 * colour + 1] = static_cast<uint8_t>(colour >> 8);
    pixels[3 * colour + 2] = static_cast<uint8_t>(colour >> 16);
  }
  for (const InstructionSet set :
       {InstructionSet::Scalar, InstructionSet::Avx2, InstructionSet::Vbmi}) {
    const InstructionLimit limit(set);
    const std::pair<std::size_t, std::size_t> runs[] = {{0, 1u << 24}, {5, 63}, {1000, 129}};
    for (const auto& [first, count] : runs) {
      std::vector<uint8_t> levels(count);
      FindGreyLevels(pixels.data() + 3 * first, count, levels.data());
      int wrong = 0;
      for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* p = pixels.data() + 3 * (first + i);
        if (levels[i] != GreyLevel(p[2], p[1], p[0])) ++wrong;
      }
      EXPECT_EQ(wrong, 0) << InstructionSetName(set) << " " << count;
    }
  }
}

}  // namespace
}  // namespace pictavo
