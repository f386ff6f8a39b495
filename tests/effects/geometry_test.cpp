// SPDX-License-Identifier: GPL-3.0-or-later
// Exact pixels of rotation, mirroring, crop and canvas size.
#include "effects/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "effects/effect_table.h"
#include "effects/parallel.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;
using Grid = std::vector<std::vector<int>>;

TEffParams Bag(const Keys& keys) {
  TEffParams params;
  for (const auto& [name, value] : keys) params.SetStr(name, value);
  return params;
}

void Apply(const char* effect, const Keys& keys, ImageView& view) {
  GetEffectProc(effect)(view, Bag(keys));
}

// A picture from rows of letters: every letter a colour of its own with
// distinct blue, green and red bytes, and an alpha byte of its own, so that
// any pixel or channel in the wrong place shows.
Image Letters(const std::vector<std::string>& rows) {
  Image image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  image.EnsureAlpha();
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const int c = rows[y][x];
      uint8_t* p = image.Pixel(x, y);
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(c + 40);
      p[2] = static_cast<uint8_t>(c + 80);
      image.AlphaRow(y)[x] = static_cast<uint8_t>(2 * c);
    }
  return image;
}

// A grey picture: blue, green and red all equal.
Image Greys(const Grid& rows) {
  Image image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      for (int c = 0; c < 3; ++c) image.Pixel(x, y)[c] = static_cast<uint8_t>(rows[y][x]);
  return image;
}

// One channel of the picture (0 blue, 1 green, 2 red, 3 alpha) as rows.
Grid Channel(const Image& image, int channel) {
  Grid rows(image.Height(), std::vector<int>(image.Width()));
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      rows[y][x] = channel == 3 ? image.AlphaRow(y)[x] : image.Pixel(x, y)[channel];
  return rows;
}

// ---- Rotate effect: quarter turns and flips ---------------------------------

struct TurnCase {
  const char* name;
  Keys keys;
  std::vector<std::string> expected;
};

class RotateEffectTest : public testing::TestWithParam<TurnCase> {};

TEST_P(RotateEffectTest, MovesPixelsWithoutChangingThem) {
  ImageView view;
  view.image = Letters({"abcd", "efgh"});
  Apply("Rotate", GetParam().keys, view);
  EXPECT_EQ(view.image, Letters(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, RotateEffectTest,
    testing::Values(
        // A positive angle turns clockwise: the top-left pixel goes top-right.
        TurnCase{"Angle90", {{"Rotate", "True"}, {"Angle", "90"}}, {"ea", "fb", "gc", "hd"}},
        TurnCase{"Angle180", {{"Rotate", "True"}, {"Angle", "180"}}, {"hgfe", "dcba"}},
        TurnCase{"Angle270", {{"Rotate", "True"}, {"Angle", "270"}}, {"dh", "cg", "bf", "ae"}},
        TurnCase{"AngleMinus90", {{"Rotate", "True"}, {"Angle", "-90"}}, {"dh", "cg", "bf", "ae"}},
        TurnCase{"Angle450", {{"Rotate", "True"}, {"Angle", "450"}}, {"ea", "fb", "gc", "hd"}},
        TurnCase{"Angle360", {{"Rotate", "True"}, {"Angle", "360"}}, {"abcd", "efgh"}},
        TurnCase{"Angle720", {{"Rotate", "True"}, {"Angle", "-720"}}, {"abcd", "efgh"}},
        TurnCase{"RotateLowerCaseIsOff", {{"Rotate", "true"}, {"Angle", "90"}}, {"abcd", "efgh"}},
        TurnCase{"RotateUpperCaseIsOff", {{"Rotate", "TRUE"}, {"Angle", "90"}}, {"abcd", "efgh"}},
        TurnCase{"RotateOffByDefault", {{"Angle", "90"}}, {"abcd", "efgh"}},
        TurnCase{"HFlip", {{"HFlip", "True"}}, {"dcba", "hgfe"}},
        TurnCase{"VFlip", {{"VFlip", "True"}}, {"efgh", "abcd"}},
        TurnCase{"HFlipLowerCaseIsOff", {{"HFlip", "true"}, {"VFlip", "tRUE"}}, {"abcd", "efgh"}},
        TurnCase{"BothFlips", {{"HFlip", "True"}, {"VFlip", "True"}}, {"hgfe", "dcba"}},
        TurnCase{"Angle0WithHFlipOnlyMirrors",
                 {{"Rotate", "True"}, {"Angle", "0"}, {"HFlip", "True"}},
                 {"dcba", "hgfe"}},
        // The turn comes before the mirror.
        TurnCase{"Angle90ThenHFlip",
                 {{"Rotate", "True"}, {"Angle", "90"}, {"HFlip", "True"}},
                 {"ae", "bf", "cg", "dh"}},
        TurnCase{"Angle90ThenVFlip",
                 {{"Rotate", "True"}, {"Angle", "90"}, {"VFlip", "True"}},
                 {"hd", "gc", "fb", "ea"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Geometry, FlipOfOddSizesKeepsTheMiddle) {
  Image image = Letters({"abc", "def", "ghi"});
  Flip(image, FlipDirection::LeftRight);
  EXPECT_EQ(image, Letters({"cba", "fed", "ihg"}));
  Flip(image, FlipDirection::TopBottom);
  EXPECT_EQ(image, Letters({"ihg", "fed", "cba"}));
}

TEST(Geometry, QuarterTurnWithoutAlphaAddsNone) {
  ImageView view;
  view.image = Greys({{1, 2, 3}});
  Rotate(view, 90, true, RotateFill::ViewBackground);
  EXPECT_FALSE(view.image.HasAlpha());
  EXPECT_EQ(Channel(view.image, 0), (Grid{{3}, {2}, {1}}));
}

TEST(Geometry, AngleBelowAThousandthDoesNothing) {
  ImageView view;
  view.image = Letters({"ab", "cd"});
  Rotate(view, 0.0009, true, RotateFill::ViewBackground);
  EXPECT_EQ(view.image, Letters({"ab", "cd"}));
}

TEST(Geometry, AngleThatIsNotANumberIsRefused) {
  ImageView view;
  view.image = Letters({"ab"});
  EXPECT_THROW(Rotate(view, std::nan(""), true, RotateFill::ViewBackground), Error);
}

// ---- Rotate: the three shears -----------------------------------------------
// The expected values below were worked out by hand, step by step: sizes,
// then the shift n and weight f of every line, then each blended sample.

// 10 degrees counter-clockwise on 3 x 2: g = 4, k = 0, L0 = 4, m = 0, so
// 5 x 4. The first shear's second row moves by 0.0875 (f = Trunc(358.35)),
// the vertical shear has negative weights on its first two columns (which
// overshoot and clamp to 0), the last shear has f = 0, 358, 717, 1075.
TEST(Geometry, ShearRotationBySmallAngle) {
  ImageView view;
  view.background = 0x000000FF;  // must not be used: the call names its own
  view.image = Greys({{10, 20, 30}, {40, 51, 60}});
  Rotate(view, 10, true, RotateFill::Colour, MakeColor(200, 200, 200));
  const Grid expected = {
      {200, 200, 90, 200, 200},
      {18, 0, 46, 179, 200},
      {92, 67, 137, 190, 200},
      {200, 200, 200, 200, 200},
  };
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Channel(view.image, c), expected) << "channel " << c;
  EXPECT_FALSE(view.image.HasAlpha());
}

// "Angle" 45 is 45 degrees clockwise: c = -45 on 2 x 2 gives g = 4, k = 1,
// L0 = 6, m = 1, so 5 x 4, with the view's background (10) in the uncovered
// area and transparency (0) in the alpha plane.
TEST(Geometry, ShearRotationBy45DegreesWithAlpha) {
  ImageView view;
  view.background = MakeColor(10, 10, 10);
  view.image = Greys({{100, 150}, {50, 201}});
  view.image.EnsureAlpha(255);
  Apply("Rotate", {{"Rotate", "True"}, {"Angle", "45"}}, view);
  const Grid colours = {
      {10, 43, 188, 81, 0},
      {10, 113, 126, 37, 10},
      {10, 10, 50, 5, 10},
      {10, 10, 10, 10, 10},
  };
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Channel(view.image, c), colours) << "channel " << c;
  ASSERT_TRUE(view.image.HasAlpha());
  const Grid alpha = {
      {0, 202, 255, 114, 0},
      {0, 194, 190, 41, 0},
      {0, 0, 52, 0, 0},
      {0, 0, 0, 0, 0},
  };
  EXPECT_EQ(Channel(view.image, 3), alpha);
}

// Without anti-aliasing each source pixel is copied once, at its offset.
TEST(Geometry, ShearRotationWithoutAntiAliasCopies) {
  ImageView view;
  view.image = Greys({{100, 150}, {50, 201}});
  Rotate(view, -45, false, RotateFill::Colour, MakeColor(10, 10, 10));
  const Grid expected = {
      {10, 50, 100, 150, 10},
      {10, 201, 10, 10, 10},
      {10, 10, 10, 10, 10},
      {10, 10, 10, 10, 10},
  };
  EXPECT_EQ(Channel(view.image, 0), expected);
}

class Rotate45Test : public testing::TestWithParam<int> {};

TEST_P(Rotate45Test, HundredSquareGives143By141WithBackgroundCorners) {
  ImageView view;
  view.background = 0x8000000F;  // the system's button face: 0xF0F0F0
  view.image = Image(100, 100);
  view.image.Fill(MakeColor(120, 80, 40));
  Apply("Rotate", {{"Rotate", "True"}, {"Angle", std::to_string(GetParam())}}, view);
  ASSERT_EQ(view.image.Width(), 143);
  ASSERT_EQ(view.image.Height(), 141);
  for (auto [x, y] : {std::pair{0, 0}, {142, 0}, {0, 140}, {142, 140}}) {
    const uint8_t* p = view.image.Pixel(x, y);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{0xF0, 0xF0, 0xF0}))
        << x << "," << y;
  }
  // Inside, a flat area of even values keeps its colour (stored blue first).
  const uint8_t* centre = view.image.Pixel(71, 70);
  EXPECT_EQ((std::vector<int>{centre[0], centre[1], centre[2]}), (std::vector<int>{40, 80, 120}));
}

INSTANTIATE_TEST_SUITE_P(Geometry, Rotate45Test, testing::Values(45, -45, 135, -225));

// Each blended sample is Round((prev*f + cur*(4096-f) + 2048) / 4096) with
// an exact division: for a flat area that is Round(v + 0.5), so odd values
// go up by one and even values stay.
TEST(Geometry, ShearBlendRoundsOddFlatValuesUp) {
  ImageView view;
  view.image = Greys(Grid(8, std::vector<int>(8, 51)));
  Rotate(view, 5, true, RotateFill::Colour, 0);
  EXPECT_EQ(view.image.Pixel(view.image.Width() / 2, view.image.Height() / 2)[0], 52);
}

// Rows are split across threads in bands; the bands must meet exactly.
TEST(Geometry, ThreadsGiveTheSameResultAsOne) {
  Image source(900, 700);
  source.EnsureAlpha();
  uint32_t seed = 1;
  for (uint8_t& b : source.Pixels())
    b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
  for (uint8_t& b : source.Alpha())
    b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
  for (double angle : {30.0, -12.5, 90.0, 180.0}) {
    ImageView threaded, serial;
    threaded.image = serial.image = source;
    Rotate(threaded, angle, true, RotateFill::Colour, 0x123456);
    {
      ThreadLimit one(1);
      Rotate(serial, angle, true, RotateFill::Colour, 0x123456);
    }
    EXPECT_EQ(threaded.image, serial.image) << angle;
  }
}

// ---- Crop -------------------------------------------------------------------

constexpr ColorRef kBackground = MakeColor(0x99, 0x66, 0x33);

// A picture whose pixels tell where they come from: blue = x, green = y,
// red = 7, alpha = x + y (all modulo 256).
Image Coordinates(int width, int height) {
  Image image(width, height);
  image.EnsureAlpha();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.Pixel(x, y);
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 7;
      image.AlphaRow(y)[x] = static_cast<uint8_t>(x + y);
    }
  return image;
}

// Checks that `image` is width x height and that its pixel (x, y) is pixel
// (x + left, y + top) of Coordinates(sourceWidth, sourceHeight), or the
// background colour (opaque) where there is none.
void ExpectWindow(const Image& image, int width, int height, int left, int top, int sourceWidth,
                  int sourceHeight, ColorRef background) {
  ASSERT_EQ(image.Width(), width);
  ASSERT_EQ(image.Height(), height);
  ASSERT_TRUE(image.HasAlpha());
  const Image source = Coordinates(sourceWidth, sourceHeight);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int sx = x + left, sy = y + top;
      const bool inside = sx >= 0 && sx < sourceWidth && sy >= 0 && sy < sourceHeight;
      const uint8_t* p = image.Pixel(x, y);
      const std::vector<int> got = {p[0], p[1], p[2], image.AlphaRow(y)[x]};
      const std::vector<int> want =
          inside
              ? std::vector<int>{source.Pixel(sx, sy)[0], source.Pixel(sx, sy)[1],
                                 source.Pixel(sx, sy)[2], source.AlphaRow(sy)[sx]}
              : std::vector<int>{BlueOf(background), GreenOf(background), RedOf(background), 255};
      ASSERT_EQ(got, want) << "at " << x << "," << y;
    }
}

struct WindowCase {
  const char* name;
  Keys keys;
  int width, height;  // of the result
  int left, top;      // where it starts in the 300 x 200 source
};

class CropEffectTest : public testing::TestWithParam<WindowCase> {};

TEST_P(CropEffectTest, KeepsTheWindow) {
  const WindowCase& c = GetParam();
  ImageView view;
  view.background = kBackground;
  view.image = Coordinates(300, 200);
  Apply("Crop", c.keys, view);
  ExpectWindow(view.image, c.width, c.height, c.left, c.top, 300, 200, kBackground);
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, CropEffectTest,
    testing::Values(
        WindowCase{"MarginsZero", {{"Relative", "True"}}, 300, 200, 0, 0},
        WindowCase{"Margins",
                   {{"Relative", "True"}, {"X1", "10"}, {"Y1", "20"}, {"X2", "30"}, {"Y2", "40"}},
                   260,
                   140,
                   10,
                   20},
        WindowCase{"MarginsRelativeInAnyCase", {{"Relative", "tRUE"}, {"X1", "1"}}, 299, 200, 1, 0},
        // Negative margins reach past the edges, which show the background.
        WindowCase{
            "NegativeMargins", {{"Relative", "True"}, {"X1", "-2"}, {"Y2", "-3"}}, 302, 203, -2, 0},
        WindowCase{"WindowCentred", {{"Width", "100"}, {"Height", "50"}}, 100, 50, 100, 75},
        WindowCase{"WindowOddCentring", {{"Width", "101"}, {"Height", "51"}}, 101, 51, 99, 74},
        WindowCase{"WindowMovedByOffsets",
                   {{"Width", "100"}, {"Height", "50"}, {"XOffset", "-20"}, {"YOffset", "5"}},
                   100,
                   50,
                   80,
                   80},
        WindowCase{"WindowPastTheRightEdge",
                   {{"Width", "100"}, {"Height", "50"}, {"XOffset", "150"}},
                   100,
                   50,
                   250,
                   75},
        // (300 - 311) div 2 truncates toward zero: -5.
        WindowCase{
            "WindowLargerThanPicture", {{"Width", "311"}, {"Height", "210"}}, 311, 210, -5, -5},
        WindowCase{"WindowEntirelyOutside",
                   {{"Width", "10"}, {"Height", "10"}, {"XOffset", "1000"}},
                   10,
                   10,
                   1145,
                   95}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Geometry, CropToNothingIsAnError) {
  for (const Keys& keys : {Keys{}, Keys{{"Width", "10"}, {"Height", "0"}},
                           Keys{{"Relative", "True"}, {"X1", "150"}, {"X2", "150"}}}) {
    ImageView view;
    view.image = Coordinates(300, 200);
    try {
      Apply("Crop", keys, view);
      ADD_FAILURE() << "no error for " << Bag(keys).Count() << " keys";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Crop: the area to keep is empty", 0), 0u) << e.what();
    }
    EXPECT_EQ(view.image, Coordinates(300, 200));
  }
}

TEST(Geometry, CropOfAHugeWindowIsRefusedBeforeAllocating) {
  ImageView view;
  view.image = Coordinates(3, 2);
  EXPECT_THROW(Apply("Crop", {{"Width", "2000000000"}, {"Height", "2000000000"}}, view), Error);
  EXPECT_THROW(Crop(view, -2000000000, 0, 2000000000, 0), Error);
}

TEST(Geometry, CropWithoutAlphaAddsNone) {
  ImageView view;
  view.image = Greys({{1, 2, 3}, {4, 5, 6}});
  Crop(view, 1, 1, 3, 1);
  EXPECT_FALSE(view.image.HasAlpha());
  const Grid expected = {{5, 6, BlueOf(view.Background())}};
  EXPECT_EQ(Channel(view.image, 0), expected);
}

// ---- Canvas -----------------------------------------------------------------

struct CanvasCase {
  const char* name;
  Keys keys;
  int sourceWidth, sourceHeight;
  int width, height;  // of the result
  int ox, oy;         // where the old picture sits
};

class CanvasEffectTest : public testing::TestWithParam<CanvasCase> {};

TEST_P(CanvasEffectTest, CentresThePictureOnTheNewCanvas) {
  const CanvasCase& c = GetParam();
  Keys keys = c.keys;
  keys.push_back({"Color", std::to_string(kBackground)});
  ImageView view;
  view.image = Coordinates(c.sourceWidth, c.sourceHeight);
  Apply("Canvas", keys, view);
  EXPECT_EQ(view.background, kBackground);
  ExpectWindow(view.image, c.width, c.height, -c.ox, -c.oy, c.sourceWidth, c.sourceHeight,
               kBackground);
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, CanvasEffectTest,
    testing::Values(
        // Round(111.1) = 111, Round(55) = 55.
        CanvasCase{"PercentRelative",
                   {{"Relative", "True"}, {"Unit", "Percent"}, {"Width", "10"}, {"Height", "10"}},
                   101,
                   50,
                   111,
                   55,
                   5,
                   2},
        // Round(50.5) = 50 (half to even); (50 - 101) div 2 = -25.
        CanvasCase{"PercentAbsolute",
                   {{"Unit", "Percent"}, {"Width", "50"}, {"Height", "200"}},
                   101,
                   50,
                   50,
                   100,
                   -25,
                   25},
        CanvasCase{"PercentLowerCaseIsPixels",
                   {{"Relative", "True"}, {"Unit", "percent"}, {"Width", "10"}, {"Height", "10"}},
                   101,
                   50,
                   111,
                   60,
                   5,
                   5},
        // Shrinking by an odd amount cuts the odd pixel at the bottom.
        CanvasCase{"PixelRelative",
                   {{"Relative", "True"}, {"Unit", "Pixel"}, {"Width", "3"}, {"Height", "-3"}},
                   101,
                   50,
                   104,
                   47,
                   1,
                   -1},
        CanvasCase{"PixelAbsolute",
                   {{"Unit", "Pixel"}, {"Width", "10"}, {"Height", "10"}},
                   101,
                   50,
                   10,
                   10,
                   -45,
                   -20},
        CanvasCase{"NoUnitIsPixels", {{"Width", "103"}, {"Height", "50"}}, 101, 50, 103, 50, 1, 0},
        CanvasCase{"SameSize", {{"Width", "101"}, {"Height", "50"}}, 101, 50, 101, 50, 0, 0},
        // A size of 0 or less leaves the picture as it is.
        CanvasCase{"ZeroWidth", {{"Width", "0"}, {"Height", "80"}}, 101, 50, 101, 50, 0, 0},
        CanvasCase{"NegativeHeight",
                   {{"Relative", "True"}, {"Width", "5"}, {"Height", "-60"}},
                   101,
                   50,
                   101,
                   50,
                   0,
                   0},
        CanvasCase{"PercentRoundingToZero",
                   {{"Unit", "Percent"}, {"Width", "100"}, {"Height", "0"}},
                   101,
                   50,
                   101,
                   50,
                   0,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Geometry, CanvasColourMayNameASystemColour) {
  ImageView view;
  view.image = Greys({{1}});
  Apply("Canvas", {{"Width", "3"}, {"Height", "1"}, {"Color", "-2147483633"}}, view);
  EXPECT_EQ(view.background, 0x8000000Fu);
  EXPECT_EQ(Channel(view.image, 0), (Grid{{0xF0, 1, 0xF0}}));
}

TEST(Geometry, CanvasTooLargeIsRefused) {
  ImageView view;
  view.image = Greys({{1}});
  EXPECT_THROW(Apply("Canvas", {{"Width", "100000"}, {"Height", "100000"}}, view), Error);
  EXPECT_THROW(
      Apply("Canvas", {{"Unit", "Percent"}, {"Width", "2147483647"}, {"Height", "2147483647"}},
            view),
      Error);
  EXPECT_EQ(view.image, Greys({{1}}));
}

}  // namespace
}  // namespace pictavo
