// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of red-eye removal.
#include "effects/redeye.h"

#include <gtest/gtest.h>

#include <vector>

namespace pictavo {
namespace {

// Checks red-eye removal in two ways: one-pixel pictures pin down the colour rule, and larger
// pictures of a single colour show which pixels a selection lets through. RemoveRedEyes changes
// the view's image in place, so the tests fill it, set a selection if needed, run the removal and
// read the pixels back.
struct RedEyeCase {
  const char* name;
  int r, g, b;     // before
  int r2, g2, b2;  // after
};

class RedEyePixel : public ::testing::TestWithParam<RedEyeCase> {};

TEST_P(RedEyePixel, FollowsTheRednessRule) {
  const RedEyeCase& c = GetParam();
  ImageView view;
  view.image = Image(1, 1);
  view.image.Fill(
      MakeColor(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)));
  RemoveRedEyes(view);
  // Bytes lie in the order blue, green, red, so they are read from index 2 down to match r, g, b.
  const uint8_t* p = view.image.Pixel(0, 0);
  EXPECT_EQ((std::vector<int>{p[2], p[1], p[0]}), (std::vector<int>{c.r2, c.g2, c.b2}));
}

// The expected values fit red * f, green * (3 + f) / 4 and blue * (1 + f) / 2, rounded. For pupil
// f = 0.6: 200 becomes 120, green 100 becomes 90 and blue 100 becomes 80. Skin has r = 120 / 200 =
// 0.6 and stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Pixels, RedEyePixel,
    ::testing::Values(RedEyeCase{"pure_red", 255, 0, 0, 0, 0, 0},
                      RedEyeCase{"pupil", 200, 100, 100, 120, 90, 80},
                      RedEyeCase{"skin", 120, 100, 100, 120, 100, 100},
                      RedEyeCase{"black", 0, 0, 0, 0, 0, 0},
                      RedEyeCase{"white", 255, 255, 255, 255, 255, 255},
                      // G = 1 takes q = B: q = 4, k = 1.5, r = 150 / 5 * 1.5 = 45 -> f = 0.
                      RedEyeCase{"green_one", 150, 1, 4, 0, 1, 2},
                      // q = 50 / 100, k = 0.7071, r = 160 / 150 * 0.7071 = 0.7542;
                      // m = 0.9593, f = 0.9203: 147.24, 98.01, 48.01.
                      RedEyeCase{"barely_red", 160, 100, 50, 147, 98, 48}),
    [](const ::testing::TestParamInfo<RedEyeCase>& info) { return info.param.name; });

TEST(RemoveRedEyes, SecondRunDarkensOnlyWhereRedRemains) {
  ImageView view;
  view.image = Image(1, 1);
  view.image.Fill(MakeColor(200, 100, 100));
  RemoveRedEyes(view);  // (120, 90, 80): r = 120 / 170 * sqrt(80 / 90) = 0.666
  RemoveRedEyes(view);
  const uint8_t* p = view.image.Pixel(0, 0);
  EXPECT_EQ((std::vector<int>{p[2], p[1], p[0]}), (std::vector<int>{120, 90, 80}));
}

TEST(RemoveRedEyes, OnlyPixelsInsideTheEllipseChange) {
  ImageView view;
  view.image = Image(6, 4);
  view.image.Fill(MakeColor(200, 100, 100));
  view.selection = Selection{Rect{1, 0, 5, 4}, true};
  RemoveRedEyes(view);
  // The ellipse has its centre at (3, 2) and radius 2. Pixel (1, 0) has its middle at (1.5, 0.5),
  // 2.12 away and so outside; pixel (2, 0) is 1.58 away and inside.
  const char* map[4] = {"..XX..", ".XXXX.", ".XXXX.", "..XX.."};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(view.image.Pixel(x, y)[2], map[y][x] == 'X' ? 120 : 200) << x << "," << y;
}

TEST(RemoveRedEyes, RectangularSelectionChangesItsWholeRectangle) {
  ImageView view;
  view.image = Image(4, 3);
  view.image.Fill(MakeColor(255, 0, 0));
  // Right and bottom are exclusive: columns 1 and 2 and rows 1 and 2 change.
  view.selection = Selection{Rect{1, 1, 3, 3}, false};
  RemoveRedEyes(view);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(view.image.Pixel(x, y)[2], (x >= 1 && x < 3 && y >= 1) ? 0 : 255) << x << "," << y;
}

}  // namespace
}  // namespace pictavo
