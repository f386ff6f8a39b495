// SPDX-License-Identifier: GPL-3.0-or-later
// A colour map through the table of a picture's colours gives every pixel
// what the map gives it directly, in pictures of few and of many colours.
#include "effects/colour_table.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "effects/instruction_set.h"
#include "effects/parallel.h"
#include "pixel_grids.h"

namespace pictavo {
namespace {

// A map whose channels each depend on all three of the pixel's.
void Scramble(uint8_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, pixels += 3) {
    const uint8_t b = pixels[0], g = pixels[1], r = pixels[2];
    pixels[0] = static_cast<uint8_t>(r * 7 + g);
    pixels[1] = static_cast<uint8_t>(b ^ r);
    pixels[2] = static_cast<uint8_t>(g * 3 + b + 1);
  }
}

// Noise whose channels keep only the bits of `mask`: few colours, each
// many times over, in runs and scattered.
Image FewColours(int width, int height, uint8_t mask) {
  Image image = testing::Noise(width, height, 11);
  for (uint8_t& byte : image.Pixels()) byte &= mask;
  return image;
}

TEST(MapEachColour, SameAsMappingEveryPixel) {
  struct Case {
    const char* name;
    Image picture;
  };
  const Case cases[] = {
      {"small picture, mapped pixel by pixel", testing::Noise(64, 48, 3)},
      {"few colours", FewColours(1024, 1100, 0xE1)},
      {"a colour a pixel", testing::Noise(1100, 1024, 5)},
      {"one colour", FewColours(1030, 1030, 0)},
  };
  for (const Case& c : cases) {
    Image expected = c.picture;
    Scramble(expected.Pixels().data(), expected.Pixels().size() / 3);
    for (int threads : {1, 2}) {
      for (InstructionSet use : {InstructionSet::Avx2, InstructionSet::Scalar}) {
        const ThreadLimit limit(threads);
        const InstructionLimit instructions(use);
        Image picture = c.picture;
        MapEachColour(picture, Scramble);
        EXPECT_TRUE(picture == expected)
            << c.name << ", threads " << threads << ", " << InstructionSetName(use);
      }
    }
  }
}

}  // namespace
}  // namespace pictavo
