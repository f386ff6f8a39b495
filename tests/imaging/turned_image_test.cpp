// SPDX-License-Identifier: GPL-3.0-or-later
// Turning and mirroring whole pictures: two anchors (a quarter turn
// clockwise and a mirror, which make all eight) and agreement with the
// composition of orientations, alpha included.
#include "imaging/turned_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "codecs_test_util.h"

namespace pictavo {
namespace {

using namespace codecs_test;

// The blue byte of each pixel, rows from the top.
std::vector<std::vector<int>> Blues(const Image& image) {
  std::vector<std::vector<int>> rows(image.Height());
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) rows[y].push_back(image.Pixel(x, y)[0]);
  return rows;
}

Image ThreeByTwo() {
  // 1 2 3
  // 4 5 6
  Image image(3, 2);
  for (int i = 0; i < 6; ++i) image.Pixel(i % 3, i / 3)[0] = static_cast<uint8_t>(i + 1);
  return image;
}

TEST(TurnedImage, AQuarterTurnClockwiseAndAMirror) {
  const std::vector<std::vector<int>> clockwise = {{4, 1}, {5, 2}, {6, 3}};
  EXPECT_EQ(Blues(TurnedImage(ThreeByTwo(), PixelTransform::TurnClockwise(1))), clockwise);
  const std::vector<std::vector<int>> mirrored = {{3, 2, 1}, {6, 5, 4}};
  EXPECT_EQ(Blues(TurnedImage(ThreeByTwo(), PixelTransform::MirrorLeftRight())), mirrored);
  EXPECT_EQ(TurnedImage(ThreeByTwo(), PixelTransform::Identity()), ThreeByTwo());
}

TEST(TurnedImage, AgreesWithTheCompositionOfOrientations) {
  const Image image = MakePattern(5, 3, true);
  for (int a = 1; a <= 8; ++a)
    for (int b = 1; b <= 8; ++b) {
      const PixelTransform first = PixelTransform::FromTag(a);
      const PixelTransform then = PixelTransform::FromTag(b);
      const Image twice = TurnedImage(TurnedImage(image, first), then);
      EXPECT_EQ(twice, TurnedImage(image, first.Then(then))) << a << " then " << b;
    }
  for (int a = 1; a <= 8; ++a) {
    const PixelTransform t = PixelTransform::FromTag(a);
    EXPECT_EQ(TurnedImage(TurnedImage(image, t), t.Inverse()), image) << a;
  }
}

}  // namespace
}  // namespace pictavo
