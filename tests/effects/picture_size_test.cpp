// SPDX-License-Identifier: GPL-3.0-or-later
// Every operation that would make a picture beyond the pixel ceiling refuses
// it with the one message, before allocating and without touching its input.
#include "imaging/picture_size.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "effects/effect_table.h"
#include "effects/geometry.h"
#include "effects/overlay.h"
#include "effects/resample.h"
#include "platform/error.h"

namespace pictavo {
namespace {

// Runs a table of picture operations with oversized requests and checks that they fail in the same
// way. A case's function receives a fresh 4 x 2 view; the shared test body catches the Error,
// checks both ends of its message and compares the view's pixels with a copy taken before. A
// separate test calls CheckPictureSize directly at the edge of the limit.
struct TooLargeCase {
  const char* name;
  std::function<void(ImageView&)> run;
};

// Two of these 2 x 2 layers, at 0 and at 2000000000 on both axes, span 2000000002 pixels a side,
// so a merge asks for about 4e18 pixels while the inputs hold eight.
Layer LayerAt(int x, int y) {
  Layer layer;
  layer.image = Image(2, 2);
  layer.image.Fill(0);
  layer.x = x;
  layer.y = y;
  return layer;
}

TEffParams Bag(std::initializer_list<std::pair<const char*, const char*>> keys) {
  TEffParams params;
  for (const auto& [name, value] : keys) params.SetStr(name, value);
  return params;
}

class TooLarge : public testing::TestWithParam<TooLargeCase> {};

TEST_P(TooLarge, IsRefusedWithTheOneMessage) {
  ImageView view;
  view.image = Image(4, 2);
  view.image.Fill(0x010203);
  const Image before = view.image;
  try {
    GetParam().run(view);
    // FAIL returns from the test body, so the pixel comparison at the end runs only after an Error
    // was caught.
    FAIL() << "no error";
  } catch (const Error& e) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(std::string(e.what()).rfind("Picture too large: ", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find(" pixels is more than the limit of 600 megapixels"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(view.image, before);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, TooLarge,
    testing::Values(
        TooLargeCase{"Canvas",
                     [](ImageView& v) {
                       GetEffectProc("Canvas")(v, Bag({{"Width", "100000"}, {"Height", "100000"}}));
                     }},
        TooLargeCase{
            "CanvasBeyondInt",
            [](ImageView& v) {
              // 4 * 2147483647 is 8589934588, so a percentage of the width worked out in 32-bit
              // int would overflow before any size check.
              GetEffectProc("Canvas")(
                  v, Bag({{"Unit", "Percent"}, {"Width", "2147483647"}, {"Height", "2147483647"}}));
            }},
        TooLargeCase{"Crop", [](ImageView& v) { Crop(v, -2000000000, 0, 2000000000, 0); }},
        TooLargeCase{
            "LayerMerge",
            [](ImageView&) { MergeLayerPair(LayerAt(0, 0), LayerAt(2000000000, 2000000000), 0); }},
        TooLargeCase{"GrownShadow",
                     [](ImageView& v) {
                       Image copy = v.image;
                       AddSoftShadow(copy, 1e7, 0, 0, true, 0);
                     }},
        TooLargeCase{"ResampleResult", [](ImageView& v) { Resample(v.image, 100000, 100000, 0); }},
        TooLargeCase{"ResampleBetweenPasses",
                     [](ImageView&) {
                       // 100000 x 1 is small, but rows first means 100000 x 100000 between.
                       Image tall(1, 100000);
                       Resample(tall, 100000, 1, 5);
                     }}),
    [](const testing::TestParamInfo<TooLargeCase>& info) { return info.param.name; });

TEST(CheckPictureSize, AcceptsUpToTheCeilingWithoutOverflow) {
  EXPECT_NO_THROW(CheckPictureSize(kMaxPixels, 1));
  EXPECT_NO_THROW(CheckPictureSize(1, kMaxPixels));
  EXPECT_THROW(CheckPictureSize(1, kMaxPixels + 1), Error);
  // The true product needs about 126 bits. Wrapped to 64 bits it would be 1, which would pass for
  // a tiny picture.
  EXPECT_THROW(CheckPictureSize(INT64_MAX, INT64_MAX), Error);
}

}  // namespace
}  // namespace pictavo
