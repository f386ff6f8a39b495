// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the watermark and shadow effects: placement, layer merge, growth
// and the soft shadow.
#include "effects/overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "effects/effect_table.h"
#include "imaging/image_file.h"
#include "platform/error.h"
#include "platform/memory_budget.h"

namespace pictavo {
namespace {

using pictavo::testing::TempDir;

Image Solid(int w, int h, ColorRef colour) {
  Image image(w, h);
  image.Fill(colour);
  return image;
}

// (R, G, B, A) of a pixel; A is 255 without an alpha plane.
std::vector<int> Rgba(const Image& image, int x, int y) {
  const uint8_t* p = image.Pixel(x, y);
  return {p[2], p[1], p[0], image.HasAlpha() ? image.AlphaRow(y)[x] : 255};
}

// ------------------------------------------------------------------ positions

struct PlaceCase {
  const char* name;
  int x, y;
};

// 30 x 20 on 100 x 80 with offsets (3, -4).
class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, FollowsTheRulesOfItsName) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(PlaceByPosition(c.name, 100, 80, 30, 20, 3, -4), (Point{c.x, c.y}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, Placement,
    ::testing::Values(PlaceCase{"Center", 38, 26}, PlaceCase{"Top Left", 3, -4},
                      PlaceCase{"Top Center", 38, -4}, PlaceCase{"Top Right", 73, -4},
                      PlaceCase{"Left", 3, 26}, PlaceCase{"Right", 73, 26},
                      PlaceCase{"Bottom Left", 3, 56}, PlaceCase{"Bottom Center", 38, 56},
                      PlaceCase{"Bottom Right", 73, 56},
                      // Unknown names keep (0, 0) and drop the offsets.
                      PlaceCase{"center", 0, 0}, PlaceCase{"", 0, 0}, PlaceCase{"Center ", 0, 0}));

TEST(Placement, HalvingTruncatesTowardZero) {
  // (10 - 15) div 2 = -2, not -3.
  EXPECT_EQ(PlaceByPosition("Center", 10, 10, 15, 13, 0, 0), (Point{-2, -1}));
  EXPECT_EQ(PlaceByPosition("Center", 101, 50, 0, 0, 0, 0), (Point{50, 25}));
}

TEST_P(Placement, OffsetsComputedBackPlaceTheObjectWhereItWas) {
  // The reverse of the placement gives back the offsets it was placed with;
  // for an unknown name it gives (0, 0).
  const PlaceCase& c = GetParam();
  const bool known = FindPosition(c.name) != nullptr;
  EXPECT_EQ(OffsetsForPlace(c.name, 100, 80, 30, 20, c.x, c.y),
            known ? (Point{3, -4}) : (Point{0, 0}));
}

TEST(Placement, ReverseEdgeCases) {
  struct Case {
    const char* name;
    int W, H, w, h, x, y;
    Point offsets;
  } cases[] = {
      // 100 x 50 at the bottom right of 400 x 193 sits at (300, 143); a drag
      // to 290 is an X offset of -10.
      {"Bottom Right", 400, 193, 100, 50, 300, 143, {0, 0}},
      {"Bottom Right", 400, 193, 100, 50, 290, 143, {-10, 0}},
      // (400 - 101) div 2 = 149.
      {"Center", 400, 193, 101, 50, 149, 71, {0, 0}},
      {"Center", 400, 193, 101, 50, 159, 60, {10, -11}},
      // Larger than the area: the halving truncates toward zero.
      {"Center", 10, 10, 15, 13, -2, -1, {0, 0}},
      {"Top Left", 400, 193, 100, 50, -5, 7, {-5, 7}},
      {"", 400, 193, 100, 50, 290, 143, {0, 0}},
      {"bottom right", 400, 193, 100, 50, 290, 143, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OffsetsForPlace(c.name, c.W, c.H, c.w, c.h, c.x, c.y), c.offsets) << c.name;
    if (FindPosition(c.name)) {
      EXPECT_EQ(PlaceByPosition(c.name, c.W, c.H, c.w, c.h, c.offsets.x, c.offsets.y),
                (Point{c.x, c.y}))
          << c.name;
    }
  }
  EXPECT_EQ(PlaceByPosition("Center", 400, 193, 101, 50, 7, 0).x, 149 + 7);
}

TEST(Placement, NamesAreListedInTheEditorsOrder) {
  const char* expected[] = {"Center", "Top Left",    "Top Center",    "Top Right",   "Left",
                            "Right",  "Bottom Left", "Bottom Center", "Bottom Right"};
  for (int i = 0; i < 9; ++i)
    EXPECT_STREQ(PositionNames[static_cast<std::size_t>(i)].Name, expected[i]);
}

// ------------------------------------------------------------------ merge

Layer At(Image image, int x, int y, int transparency = 255) {
  Layer layer;
  layer.image = std::move(image);
  layer.x = x;
  layer.y = y;
  layer.transparency = static_cast<uint8_t>(transparency);
  return layer;
}

TEST(LayerMerge, HalfOpacityWhiteOverBlackGives128) {
  const Image merged =
      MergeLayerPair(At(Solid(2, 1, 0), 0, 0), At(Solid(1, 1, 0xFFFFFF), 0, 0, 128), 0x123456);
  ASSERT_EQ(merged.Width(), 2);
  EXPECT_EQ(Rgba(merged, 0, 0), (std::vector<int>{128, 128, 128, 255}));
  EXPECT_EQ(Rgba(merged, 1, 0), (std::vector<int>{0, 0, 0, 255}));
}

TEST(LayerMerge, ALowerLayerCoveringAllKeepsItsPixelsAndTransparency) {
  // Grey 100 at transparency 51 under an opaque white pixel at (1, 0).
  const Image merged = MergeLayerPair(At(Solid(3, 1, MakeColor(100, 100, 100)), 0, 0, 51),
                                      At(Solid(1, 1, 0xFFFFFF), 1, 0), 0x123456);
  ASSERT_EQ(merged.Width(), 3);
  EXPECT_EQ(Rgba(merged, 0, 0), (std::vector<int>{100, 100, 100, 51}));
  EXPECT_EQ(Rgba(merged, 1, 0), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(Rgba(merged, 2, 0), (std::vector<int>{100, 100, 100, 51}));
}

TEST(LayerMerge, GrowsToTheUnionAndFillsTheRestWithTheBackground) {
  // Lower 4 x 2 red, upper 3 x 3 blue at (-2, 1): both shift right by 2.
  // Result 6 x 4: lower at (2, 0), upper at (0, 1).
  const Image merged = MergeLayerPair(At(Solid(4, 2, MakeColor(255, 0, 0)), 0, 0),
                                      At(Solid(3, 3, MakeColor(0, 0, 255)), -2, 1), 0x00FF00);
  ASSERT_EQ(merged.Width(), 6);
  ASSERT_EQ(merged.Height(), 4);
  const std::vector<int> red{255, 0, 0, 255}, blue{0, 0, 255, 255}, none{0, 255, 0, 0};
  const char* map[4] = {"..RRRR", "BBBRRR", "BBB...", "BBB..."};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const char m = map[y][x];
      EXPECT_EQ(Rgba(merged, x, y), m == 'R' ? red : m == 'B' ? blue : none) << x << "," << y;
    }
}

TEST(LayerMerge, PixelOpacityIsTheSmallerOfAlphaAndTransparency) {
  Image lower = Solid(1, 1, MakeColor(10, 10, 10));
  lower.EnsureAlpha(100);
  Image upper = Solid(1, 1, MakeColor(200, 200, 200));
  upper.EnsureAlpha(200);
  // a1 = min(200, 150) = 150, a0 = 100: (200*150*255 + 10*105*100) / (150*255 + 105*100)
  // = 159.08 -> 159; alpha Round(48750 / 255) = 191.
  const Image merged = MergeLayerPair(At(lower, 0, 0), At(upper, 0, 0, 150), 0);
  EXPECT_EQ(Rgba(merged, 0, 0), (std::vector<int>{159, 159, 159, 191}));
}

TEST(LayerMerge, HalvesRoundToEven) {
  // a1 = 102, a0 = 170 weigh both colours equally: (5 + 0) / 2 = 2.5 -> 2,
  // (3 + 0) / 2 = 1.5 -> 2.
  Image lower = Solid(2, 1, 0);
  lower.EnsureAlpha(170);
  Image upper(2, 1);
  upper.Fill(MakeColor(5, 3, 0));
  const Image merged = MergeLayerPair(At(lower, 0, 0), At(upper, 0, 0, 102), 0);
  EXPECT_EQ(Rgba(merged, 0, 0), (std::vector<int>{2, 2, 0, 204}));
}

TEST(LayerMerge, BothFullyTransparentKeepTheUpperColour) {
  Image lower = Solid(1, 1, MakeColor(1, 2, 3));
  lower.EnsureAlpha(0);
  const Image merged =
      MergeLayerPair(At(lower, 0, 0), At(Solid(1, 1, MakeColor(7, 8, 9)), 0, 0, 0), 0);
  EXPECT_EQ(Rgba(merged, 0, 0), (std::vector<int>{7, 8, 9, 0}));
}

TEST(LayerMerge, RefusesAResultTooLargeToHold) {
  EXPECT_THROW(
      MergeLayerPair(At(Solid(2, 2, 0), 0, 0), At(Solid(2, 2, 0), 2000000000, 2000000000), 0),
      Error);
}

TEST(LayerMerge, MergeLayersReplacesTheImageAndDropsTheLayers) {
  ImageView view;
  view.image = Solid(2, 2, 0);
  view.background = 0xFF;  // red
  view.layers.push_back(At(Solid(1, 1, 0xFFFFFF), 2, 0));
  MergeLayers(view);
  EXPECT_TRUE(view.layers.empty());
  ASSERT_EQ(view.image.Width(), 3);
  EXPECT_EQ(Rgba(view.image, 2, 0), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(Rgba(view.image, 2, 1), (std::vector<int>{255, 0, 0, 0}));
}

// ------------------------------------------------------------------ soft shadow

TEST(SoftShadow, WithoutBlurTheSilhouetteMovesByTheOffset) {
  // 1 x 1, offset (1, 0): g = 2, canvas 3 x 3, picture at (1, 1), shadow at (2, 1).
  Image image = Solid(1, 1, 0xFFFFFF);
  AddSoftShadow(image, 0, 1, 0, true, MakeColor(0, 0, 200));
  ASSERT_EQ(image.Width(), 3);
  ASSERT_EQ(image.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      std::vector<int> expected{0, 0, 0, 0};
      if (x == 1 && y == 1) expected = {255, 255, 255, 255};
      if (x == 2 && y == 1) expected = {0, 0, 200, 255};
      EXPECT_EQ(Rgba(image, x, y), expected) << x << "," << y;
    }
}

TEST(SoftShadow, GrowthUsesTheLargerOffsetBothWays) {
  // Offset (-1, 2): g = 4, canvas 5 x 5, picture at (2, 2), shadow at (1, 4).
  Image image = Solid(1, 1, 0xFFFFFF);
  AddSoftShadow(image, 0, -1, 2, true, 0x0000FF);
  ASSERT_EQ(image.Width(), 5);
  EXPECT_EQ(Rgba(image, 2, 2), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(Rgba(image, 1, 4), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(Rgba(image, 3, 0), (std::vector<int>{0, 0, 0, 0}));
}

TEST(SoftShadow, RadiusZeroAndNoOffsetGrowsByOnePixelWithoutShadow) {
  Image image = Solid(3, 2, MakeColor(9, 9, 9));
  AddSoftShadow(image, 0, 0, 0, true, 0xFFFFFF);
  ASSERT_EQ(image.Width(), 4);
  ASSERT_EQ(image.Height(), 3);
  EXPECT_EQ(Rgba(image, 0, 0), (std::vector<int>{9, 9, 9, 255}));
  EXPECT_EQ(Rgba(image, 2, 1), (std::vector<int>{9, 9, 9, 255}));
  EXPECT_EQ(Rgba(image, 3, 0), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Rgba(image, 0, 2), (std::vector<int>{0, 0, 0, 0}));
}

TEST(SoftShadow, BlurredSilhouetteHasTheKernelValues) {
  // Radius 1, no offset, 1 x 1: g = 5, canvas 6 x 6, picture at (2, 2). The
  // row pass gives 102 at the centre and 62 beside it; the column pass
  // (32768 + 26145 * 62) >> 16 = 25 and (32768 + 15858 * 62) >> 16 = 15.
  Image image = Solid(1, 1, 0xFFFFFF);
  AddSoftShadow(image, 1, 0, 0, true, MakeColor(0, 0, 255));
  ASSERT_EQ(image.Width(), 6);
  EXPECT_EQ(Rgba(image, 2, 2), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(Rgba(image, 3, 2), (std::vector<int>{0, 0, 255, 25}));
  EXPECT_EQ(Rgba(image, 2, 3), (std::vector<int>{0, 0, 255, 25}));
  EXPECT_EQ(Rgba(image, 1, 1), (std::vector<int>{0, 0, 255, 15}));
  // Beyond the kernel's reach in one direction only the far tail is left.
  EXPECT_EQ(Rgba(image, 5, 5)[3], 0);
}

TEST(SoftShadow, TransparentHolesOfThePictureTakeTheShadow) {
  // A 3 x 1 picture with a transparent middle, no growth, offset (1, 0):
  // the hole sees the moved left pixel.
  Image image = Solid(3, 1, 0xFFFFFF);
  image.EnsureAlpha(255);
  image.AlphaRow(0)[1] = 0;
  AddSoftShadow(image, 0, 1, 0, false, MakeColor(0, 128, 0));
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(Rgba(image, 1, 0), (std::vector<int>{0, 128, 0, 255}));
  EXPECT_EQ(Rgba(image, 0, 0), (std::vector<int>{255, 255, 255, 255}));
}

TEST(SoftShadow, AreasLimitWhatTheBlurReadsAndWhatChanges) {
  // 8 x 1, only pixel 2 opaque, offset (3, 0): its shadow lands on pixel 5.
  auto make = [] {
    Image image = Solid(8, 1, 0xFFFFFF);
    image.EnsureAlpha(0);
    image.AlphaRow(0)[2] = 255;
    return image;
  };
  Image inside = make();
  AddSoftShadowInArea(inside, 0, 3, 0, 0, Rect{0, 0, 4, 1}, Rect{0, 0, 8, 1});
  EXPECT_EQ(Rgba(inside, 5, 0), (std::vector<int>{0, 0, 0, 255}));
  Image blurMissesIt = make();
  AddSoftShadowInArea(blurMissesIt, 0, 3, 0, 0, Rect{0, 0, 2, 1}, Rect{0, 0, 8, 1});
  EXPECT_EQ(Rgba(blurMissesIt, 5, 0)[3], 0);
  Image finalMissesIt = make();
  AddSoftShadowInArea(finalMissesIt, 0, 3, 0, 0, Rect{0, 0, 8, 1}, Rect{0, 0, 5, 1});
  EXPECT_EQ(Rgba(finalMissesIt, 5, 0)[3], 0);
}

// ------------------------------------------------------------------ Shadow effect

TEST(ShadowEffect, RadiusTwoOffsetTwoGrowsByFourteen) {
  ImageView view;
  view.image = Solid(100, 80, MakeColor(200, 100, 50));
  TEffParams params;
  params.SetInt("Radius", 2);
  params.SetInt("XOffset", 2);
  params.SetInt("YOffset", 2);
  params.SetInt("ShadowCol", 0x0000FF);
  params.SetInt("BckCol", 0xFFFFFF);
  GetEffectProc("Shadow")(view, params);
  EXPECT_EQ(view.background, 0xFFFFFFu);
  ASSERT_EQ(view.image.Width(), 114);
  ASSERT_EQ(view.image.Height(), 94);
  EXPECT_EQ(Rgba(view.image, 7, 7), (std::vector<int>{200, 100, 50, 255}));
  EXPECT_EQ(Rgba(view.image, 106, 86), (std::vector<int>{200, 100, 50, 255}));
  EXPECT_EQ(Rgba(view.image, 107, 86)[0], 255);  // red shadow beside the picture
  // The silhouette moved right by 2: one pixel left of the picture (column
  // 6) shows what five pixels right of its edge (column 111) shows, and the
  // right and bottom edges are darker than the left and top ones.
  EXPECT_EQ(Rgba(view.image, 6, 50)[3], Rgba(view.image, 111, 50)[3]);
  EXPECT_GT(Rgba(view.image, 50, 88)[3], Rgba(view.image, 50, 5)[3]);
  EXPECT_GT(Rgba(view.image, 108, 50)[3], Rgba(view.image, 5, 50)[3]);
}

// ------------------------------------------------------------------ WaterMark effect

class WaterMarkEffectTest : public ::testing::Test {
 protected:
  // A 3 x 2 overlay, white with one red pixel in its lower right corner.
  std::string WriteOverlay() {
    Image overlay = Solid(3, 2, 0xFFFFFF);
    overlay.Pixel(2, 1)[0] = 0;
    overlay.Pixel(2, 1)[1] = 0;
    const std::string path = dir.File("mark.png");
    SaveImageFile(path, overlay);
    return path;
  }
  TEffParams Params(const std::string& file, const std::string& position, int dx, int dy,
                    int opacity = 100) {
    TEffParams p;
    p.SetStr("ImageFile", file);
    p.SetStr("Position", position);
    p.SetInt("XOffset", dx);
    p.SetInt("YOffset", dy);
    p.SetInt("Opacity", opacity);
    return p;
  }
  TempDir dir;
};

TEST_F(WaterMarkEffectTest, BottomRightWithNegativeOffsetsSitsInsideTheCorner) {
  ImageView view;
  view.image = Solid(10, 8, 0);
  WaterMarkEffect(view, Params(WriteOverlay(), "Bottom Right", -1, -1));
  ASSERT_EQ(view.image.Width(), 10);
  ASSERT_EQ(view.image.Height(), 8);
  // Overlay at (6, 5): its red corner at (8, 6), white at (6, 5), black outside.
  EXPECT_EQ(Rgba(view.image, 8, 6), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(Rgba(view.image, 6, 5), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(Rgba(view.image, 5, 5), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(Rgba(view.image, 9, 7), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(Rgba(view.image, 6, 4), (std::vector<int>{0, 0, 0, 255}));
}

TEST_F(WaterMarkEffectTest, OpacityZeroHidesTheOverlayButStillGrowsThePicture) {
  ImageView view;
  view.image = Solid(4, 4, MakeColor(1, 2, 3));
  WaterMarkEffect(view, Params(WriteOverlay(), "Left", -2, 0, 0));
  // Left, middle: (-2, 1); the picture moves right by 2 and grows to 6 x 4.
  ASSERT_EQ(view.image.Width(), 6);
  ASSERT_EQ(view.image.Height(), 4);
  EXPECT_EQ(Rgba(view.image, 2, 1), (std::vector<int>{1, 2, 3, 255}));
  EXPECT_EQ(Rgba(view.image, 0, 1), (std::vector<int>{255, 255, 255, 0}));
  EXPECT_EQ(Rgba(view.image, 0, 0)[3], 0);
  EXPECT_EQ(Rgba(view.image, 5, 3), (std::vector<int>{1, 2, 3, 255}));
}

TEST_F(WaterMarkEffectTest, UnknownPositionPutsTheOverlayAtTheOriginWithoutOffsets) {
  for (const char* position : {"center", ""}) {
    ImageView view;
    view.image = Solid(5, 5, 0);
    WaterMarkEffect(view, Params(WriteOverlay(), position, 2, 2));
    ASSERT_EQ(view.image.Width(), 5);
    EXPECT_EQ(Rgba(view.image, 2, 1), (std::vector<int>{255, 0, 0, 255})) << position;
    EXPECT_EQ(Rgba(view.image, 3, 2), (std::vector<int>{0, 0, 0, 255})) << position;
  }
}

TEST_F(WaterMarkEffectTest, ShadowGrowsTheOverlayBySevenOnEachSide) {
  // The overlay becomes 17 x 16 with its picture at (7, 7); "Top Left"
  // puts that at (0, 0), so its red corner lands at (9, 8).
  ImageView view;
  view.image = Solid(20, 20, 0x00FF00);
  TEffParams params = Params(WriteOverlay(), "Top Left", 0, 0);
  params.SetStr("Shadow", "True");
  WaterMarkEffect(view, params);
  ASSERT_EQ(view.image.Width(), 20);
  EXPECT_EQ(Rgba(view.image, 9, 8), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(Rgba(view.image, 7, 7), (std::vector<int>{255, 255, 255, 255}));
  // Column 1 lies beyond the moved silhouette.
  EXPECT_EQ(Rgba(view.image, 1, 7), (std::vector<int>{0, 255, 0, 255}));
  // Below right of it the black shadow darkens the green picture.
  const std::vector<int> shaded = Rgba(view.image, 10, 9);
  EXPECT_LT(shaded[1], 255);
  EXPECT_EQ(shaded[0], 0);
}

TEST_F(WaterMarkEffectTest, EmptyMissingOrUnreadableFileNamesTheWatermark) {
  const std::string missing = dir.File("gone.png");
  const std::string broken = dir.File("broken.png");
  pictavo::testing::WriteFile(broken, "not a picture");
  for (const std::string& file : {std::string(), missing, broken}) {
    ImageView view;
    view.image = Solid(2, 2, 0);
    try {
      WaterMarkEffect(view, Params(file, "Center", 0, 0));
      ADD_FAILURE() << "no error for '" << file << "'";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Watermark"), std::string::npos) << message;
      if (!file.empty())
        EXPECT_NE(message.find(file), std::string::npos) << message;
      else
        EXPECT_NE(message.find("ImageFile"), std::string::npos) << message;
    }
    EXPECT_EQ(view.image.Width(), 2);
  }
}

// A watermark larger than the picture is shrunk, proportions kept, to fit
// inside it, so the picture does not grow to the watermark's size.
TEST_F(WaterMarkEffectTest, LargerWatermarkShrinksToFitThePicture) {
  const struct {
    int markWidth, markHeight;
    int expectWidth, expectHeight;  // of the shrunk watermark on a 4 x 4 picture
  } rows[] = {
      {8, 4, 4, 2},   // wider: the width fits
      {3, 9, 1, 4},   // taller: the height fits, 4/3 rounds to 1
      {5, 4, 4, 3},   // 3.2 rounds to 3
      {40, 1, 4, 1},  // a side never falls below 1
  };
  for (const auto& r : rows) {
    const std::string path = dir.File("big.png");
    SaveImageFile(path, Solid(r.markWidth, r.markHeight, 0xFFFFFF));
    ImageView view;
    view.image = Solid(4, 4, 0);
    WaterMarkEffect(view, Params(path, "Top Left", 0, 0));
    ASSERT_EQ(view.image.Width(), 4) << r.markWidth << "x" << r.markHeight;
    ASSERT_EQ(view.image.Height(), 4) << r.markWidth << "x" << r.markHeight;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const bool covered = x < r.expectWidth && y < r.expectHeight;
        EXPECT_EQ(Rgba(view.image, x, y)[0], covered ? 255 : 0)
            << r.markWidth << "x" << r.markHeight << " at " << x << "," << y;
      }
  }
}

// A large JPEG watermark is decoded reduced in its DCT: the whole picture
// would not fit the memory budget, the reduced one does.
TEST_F(WaterMarkEffectTest, LargeJpegWatermarkIsDecodedReduced) {
  const std::string path = dir.File("big.jpg");
  SaveImageFile(path, Solid(256, 128, 0xFFFFFF));
  const uint64_t limit = MemoryBudget::Limit();
  MemoryBudget::SetLimit(64 * 1024);  // less than the 256 KB of the whole watermark
  {
    const MemoryBudget::FileScope file;
    EXPECT_THROW(LoadImageFile(path), Error);
    ImageView view;
    view.image = Solid(32, 32, 0);
    WaterMarkEffect(view, Params(path, "Top Left", 0, 0));
    ASSERT_EQ(view.image.Width(), 32);
    ASSERT_EQ(view.image.Height(), 32);
    EXPECT_GE(Rgba(view.image, 31, 15)[0], 250);
    EXPECT_EQ(Rgba(view.image, 31, 16)[0], 0);
  }
  MemoryBudget::SetLimit(limit);
}

}  // namespace
}  // namespace pictavo
