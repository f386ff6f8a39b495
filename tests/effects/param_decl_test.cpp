// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the effects' parameter declarations: rows an editor control can
// use, the two readings of a switch, page defaults and the lookup.
#include "effects/param_decl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "effects/effect_table.h"
#include "effects/filter_params.h"
#include "effects/geometry_params.h"
#include "effects/overlay_params.h"
#include "effects/resize_params.h"
#include "platform/text_parse.h"

namespace pictavo {
namespace {

// A unique key, a default that reads as the row's kind, lies in its range
// and is one of its choices: what a page needs to build the control.
TEST(ParamDecl, EveryRowCanDriveAControl) {
  for (const TEffect& effect : EffectTable) {
    SCOPED_TRACE(effect.Name);
    ASSERT_FALSE(effect.Params.empty());
    for (std::size_t i = 0; i < effect.Params.size(); ++i) {
      const ParamDecl& row = effect.Params[i];
      SCOPED_TRACE(std::string(row.key));
      for (std::size_t j = i + 1; j < effect.Params.size(); ++j)
        EXPECT_FALSE(SameTextAscii(row.key, effect.Params[j].key));
      EXPECT_GE(row.scale, 1);
      EXPECT_LE(row.min, row.max);
      switch (row.kind) {
        case ParamKind::Int:
        case ParamKind::Color: {
          int value = 0;
          ASSERT_TRUE(TryParseInt(row.pageDefault, value));
          EXPECT_GE(value, row.min);
          EXPECT_LE(value, row.max);
          break;
        }
        case ParamKind::Bool:
          EXPECT_TRUE(row.pageDefault == "True" || row.pageDefault == "False");
          EXPECT_FALSE(row.Limited());
          break;
        case ParamKind::Str:
          EXPECT_FALSE(row.Limited());
          break;
      }
      if (!row.choices.empty()) {
        EXPECT_NE(std::find(row.choices.begin(), row.choices.end(), row.pageDefault),
                  row.choices.end());
      }
      if (row.trueText == TrueText::Exact) {
        EXPECT_EQ(row.kind, ParamKind::Bool);
      }
    }
  }
}

struct SwitchCase {
  const char* name;
  const char* effect;
  const char* storedKey;
  const char* text;
  bool effectReads;
  bool anyCaseReads;
};

class SwitchReading : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchReading, EffectAndAnyCaseReadings) {
  const SwitchCase& c = GetParam();
  const ParamDecl* row = FindParam(c.effect, c.storedKey);
  ASSERT_NE(row, nullptr);
  TEffParams bag;
  bag.SetStr(c.storedKey, c.text);
  EXPECT_EQ(row->Bool(bag), c.effectReads);
  EXPECT_EQ(row->AnyCaseBool(bag), c.anyCaseReads);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SwitchReading,
    ::testing::Values(
        SwitchCase{"RotateExactTrue", "Rotate", "Rotate", "True", true, true},
        // The Rotate effect's three switches are off unless exactly "True".
        SwitchCase{"RotateLowerCaseIsOffForTheEffect", "Rotate", "Rotate", "true", false, true},
        SwitchCase{"HFlipCapitalsAreOffForTheEffect", "Rotate", "HFlip", "TRUE", false, true},
        SwitchCase{"VFlipLowerCaseIsOffForTheEffect", "Rotate", "VFlip", "true", false, true},
        SwitchCase{"OtherSwitchesTakeAnyCase", "Filter", "Grayscale", "true", true, true},
        // The effect's old spelling of the key finds the page's row.
        SwitchCase{"BumpmapSpellingIsTheSameKey", "Filter", "Bumpmap", "True", true, true},
        SwitchCase{"OneIsNotTrue", "Resize", "KeepRatio", "1", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParamDecl, AbsentKeysGiveThePageDefaultOnPagesAndZeroToTheEffect) {
  TEffParams bag;
  EXPECT_EQ(ResizeParams::Width.PageInt(bag), 1024);
  EXPECT_EQ(ResizeParams::Width.Int(bag), 0);
  EXPECT_TRUE(ResizeParams::KeepRatio.PageBool(bag));
  EXPECT_FALSE(ResizeParams::KeepRatio.Bool(bag));
  EXPECT_EQ(WaterMarkParams::Position.PageStr(bag), "Center");
  EXPECT_EQ(WaterMarkParams::Position.Str(bag), "");
  EXPECT_EQ(CanvasParams::Color.PageInt(bag), 16777215);

  bag.SetStr("width", "640");
  bag.SetStr("KeepRatio", "False");
  EXPECT_EQ(ResizeParams::Width.PageInt(bag), 640);
  EXPECT_FALSE(ResizeParams::KeepRatio.PageBool(bag));
  // Text that is no whole number means the page's default, as for GetInt.
  bag.SetStr("Width", "1.5");
  EXPECT_EQ(ResizeParams::Width.PageInt(bag), 1024);
}

TEST(ParamDecl, LookupTakesEffectNamesExactlyAndKeysInAnyCase) {
  ASSERT_NE(FindParam("Filter", "bumpmap"), nullptr);
  EXPECT_EQ(FindParam("Filter", "bumpmap")->key, FilterParams::BumpMap.key);
  EXPECT_EQ(FindParam("Resize", "Sepia"), nullptr);
  EXPECT_TRUE(ParamsOfEffect("resize").empty());
  EXPECT_EQ(FindParam("resize", "Width"), nullptr);
}

}  // namespace
}  // namespace pictavo
