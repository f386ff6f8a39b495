// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the text overlay: font lookup, layout in the box from the glyph
// metrics, and the drawing checked on the rendered picture.
#include "effects/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "effects/effect_table.h"
#include "effects/text_shaping.h"
#include "imaging/image_file.h"
#include "platform/error.h"

namespace pictavo {
namespace {

const std::string kFontDir = PICTAVO_TESTDATA "/effects";
const std::string kFont = kFontDir + "/DejaVuSans.ttf";
// Holds a few Chinese characters, which DejaVu Sans lacks.
const std::string kChineseFont = kFontDir + "/WenQuanYiZenHei-subset.ttf";

// Fontconfig of this test program sees only the font of the test data, so
// that lookups give the same face on every machine. It must be set before
// the first lookup, hence at start-up; its file and cache live in a folder
// that goes when the program ends.
const testing::TempDir kFontConfigDir;
const bool kFontConfigReady = [] {
  const std::filesystem::path& dir = kFontConfigDir.Path();
  const std::string conf = (dir / "fonts.conf").string();
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                      << "<fontconfig><dir>" << kFontDir << "</dir><cachedir>"
                      << (dir / "cache").string() << "</cachedir></fontconfig>\n";
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  return true;
}();

// ------------------------------------------------------------------ fonts

TEST(FindFontFile, FindsTheFaceByNameOrASubstitute) {
  ASSERT_TRUE(kFontConfigReady);
  const std::filesystem::path font = std::filesystem::canonical(kFont);
  for (const char* name : {"DejaVu Sans", "Tahoma", ""}) {
    const FontFile file = FindFontFile(name);
    EXPECT_EQ(std::filesystem::canonical(file.path), font) << name;
  }
}

TEST(FallbackFonts, RankTheFaceThatHoldsACharacter) {
  const FallbackFonts fonts("Tahoma");
  const std::optional<FontFile> latin = fonts.Covering(U'A');
  const std::optional<FontFile> chinese = fonts.Covering(U'\u7248');
  ASSERT_TRUE(latin && chinese);
  EXPECT_EQ(std::filesystem::canonical(latin->path), std::filesystem::canonical(kFont));
  EXPECT_EQ(std::filesystem::canonical(chinese->path), std::filesystem::canonical(kChineseFont));
  EXPECT_FALSE(fonts.Covering(U'\uE000'));  // a private-use code no font holds
}

TEST(TextFont, PositiveHeightIsTheCellNegativeTheCharacterHeight) {
  const TextFont cell(FontFile{kFont, 0, {}}, 16, 2);
  EXPECT_EQ(cell.Ascent() + cell.Descent(), 32);
  // DejaVu Sans: Windows ascent 1901 and descent 483 of 2048 units; an em
  // of 32 pixels gives Round(29.7) and Round(7.5).
  const TextFont character(FontFile{kFont, 0, {}}, -16, 2);
  EXPECT_EQ(character.Ascent(), 30);
  EXPECT_EQ(character.Descent(), 8);
  EXPECT_GT(cell.Advance(U'W'), cell.Advance(U'i'));
  EXPECT_GT(cell.Advance(U'i'), 0);
}

TEST(TextFont, RefusesAnUnreadableFileAndAnAbsurdSize) {
  EXPECT_THROW(TextFont(FontFile{kFontDir + "/missing.ttf", 0, {}}, 16, 2), Error);
  EXPECT_THROW(TextFont(FontFile{kFont, 0, {}}, 100000, 2), Error);
}

// ------------------------------------------------------------------ layout

class Layout : public ::testing::Test {
 protected:
  int Width(std::u32string_view s) const {
    int w = 0;
    for (char32_t c : s) w += font.Advance(c);
    return w;
  }
  // The laid-out characters of a line as text.
  static std::u32string Text(const TextLine& line) {
    std::u32string s;
    for (const TextLine::Char& c : line.chars) s += c.code;
    return s;
  }
  // Lays out in a box at (10, 20) whose usable width is `usable`, at scale 1.
  std::vector<TextLine> Lay(std::string_view text, int usable,
                            TextAlignment alignment = TextAlignment::Left,
                            int height = 1000) const {
    return LayoutText(text, font, 10, 20, usable + 2, height, alignment, 1);
  }
  const TextFont font{FontFile{kFont, 0, {}}, 16, 1};
};

TEST_F(Layout, LinesStartInsideTheMarginAndFollowAtTheCellHeight) {
  const std::vector<TextLine> lines = Lay("Ab\ncd\n", 200);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].top, 21);
  EXPECT_EQ(lines[0].baseline, 21 + font.Ascent());
  EXPECT_EQ(lines[1].top, 21 + 16);
  EXPECT_EQ(lines[1].baseline, 21 + 16 + font.Ascent());
  ASSERT_EQ(Text(lines[0]), U"Ab");
  EXPECT_EQ(lines[0].chars[0].x, 11);
  EXPECT_EQ(lines[0].chars[1].x, 11 + font.Advance(U'A'));
  EXPECT_TRUE(lines[0].drawn);
}

TEST_F(Layout, EmptyLinesTakeTheirHeightAndBreaksMayBeCrLf) {
  const std::vector<TextLine> lines = Lay("a\r\n\r\nb\rc", 200);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[1].chars.empty());
  EXPECT_EQ(Text(lines[2]), U"b");
  EXPECT_EQ(lines[3].top, 21 + 3 * 16);
}

TEST_F(Layout, WrapsAtTheLastBlankOnceTheNextCharacterWouldReachTheEdge) {
  // The second "c" of "aaa bbb ccc" would end exactly 2 pixels short of the
  // edge: that reaches it, so the line wraps at the blank before "ccc".
  const int reach = Width(U"aaa bbb c") + 2;
  std::vector<TextLine> lines = Lay("aaa bbb ccc", reach);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Text(lines[0]), U"aaa bbb");
  EXPECT_EQ(Text(lines[1]), U"ccc");
  EXPECT_EQ(lines[1].chars[0].x, 11);
  // One pixel more and the "c" fits; the next one wraps back to the blank.
  lines = Lay("aaa bbb ccc", reach + 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Text(lines[0]), U"aaa bbb");
  lines = Lay("aaa bbb ccc", Width(U"aaa bbb cc") + 3);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Text(lines[0]), U"aaa bbb");
  lines = Lay("aaa bbb ccc", Width(U"aaa bbb ccc") + 3);
  ASSERT_EQ(lines.size(), 1u);
}

TEST_F(Layout, ABlankAtTheWrapPointIsDropped) {
  // The blank itself is the character that would reach the edge.
  const std::vector<TextLine> lines = Lay("abc def", Width(U"abc ") + 2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Text(lines[0]), U"abc");
  EXPECT_EQ(Text(lines[1]), U"def");
}

TEST_F(Layout, AWordLongerThanTheBoxBreaksInsideTheWord) {
  const std::vector<TextLine> lines = Lay("aaaaaaa", Width(U"aaa") + 2);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Text(lines[0]), U"aa");
  EXPECT_EQ(Text(lines[2]), U"aa");
  EXPECT_EQ(Text(lines[3]), U"a");
  EXPECT_EQ(lines[3].chars[0].x, 11);
}

TEST_F(Layout, ACharacterWiderThanTheBoxStillTakesALine) {
  const std::vector<TextLine> lines = Lay("WW", 3);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Text(lines[0]), U"W");
}

TEST_F(Layout, ControlCharactersAreLaidOutAsBlanks) {
  const std::vector<TextLine> lines =
      Lay("a\tb\x7f"
          "c",
          300);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Text(lines[0]), U"a b c");
  EXPECT_EQ(lines[0].chars[2].x, 11 + font.Advance(U'a') + font.Advance(U' '));
}

TEST_F(Layout, RightAlignedLinesEndAtTheRightEdge) {
  const int usable = 150;
  for (const TextLine& line :
       Lay("one two three four five six\nseven", usable, TextAlignment::Right)) {
    const TextLine::Char& last = line.chars.back();
    EXPECT_EQ(last.x + font.Advance(last.code), 11 + usable) << static_cast<int>(line.chars.size());
  }
}

TEST_F(Layout, CentredLinesSplitTheRoomWithIntegerHalving) {
  const int usable = 151;
  const std::vector<TextLine> lines = Lay("ab", usable, TextAlignment::Centre);
  EXPECT_EQ(lines[0].chars[0].x, 11 + (usable - Width(U"ab")) / 2);
}

TEST_F(Layout, JustifiedLinesFillTheWidthButAParagraphsLastLineStaysLeft) {
  const int usable = Width(U"aa bb c") + 2;
  const std::vector<TextLine> lines = Lay("aa bb cc dd\nx y", usable, TextAlignment::Justified);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Text(lines[0]), U"aa bb");
  const TextLine::Char& end = lines[0].chars.back();
  EXPECT_EQ(end.x + font.Advance(end.code), 11 + usable);
  EXPECT_EQ(lines[0].chars[0].x, 11);
  // "cc dd" ends its paragraph, "x y" the text: both left-aligned, unstretched.
  EXPECT_EQ(Text(lines[1]), U"cc dd");
  EXPECT_EQ(lines[1].chars[3].x, 11 + Width(U"cc "));
  EXPECT_EQ(lines[2].chars[2].x, 11 + Width(U"x "));
}

TEST_F(Layout, OnlyLinesWhoseBaselineIsAboveTheBottomAreDrawn) {
  // Usable area from y 21 to 20 + height - 1; line k's baseline is
  // 21 + 16k + ascent.
  const int ascent = font.Ascent();
  const int height = 1 + 16 + ascent + 1 + 1;  // the second baseline one above the bottom
  std::vector<TextLine> lines = Lay("a\nb\nc", 100, TextAlignment::Left, height);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].drawn);
  EXPECT_TRUE(lines[1].drawn);
  EXPECT_FALSE(lines[2].drawn);
  lines =
      Lay("a\nb\nc", 100, TextAlignment::Left, height - 1);  // the second baseline on the bottom
  EXPECT_FALSE(lines[1].drawn);
}

TEST_F(Layout, DoubledLayoutDoublesEveryPosition) {
  const TextFont twice(FontFile{kFont, 0, {}}, 16, 2);
  const std::vector<TextLine> lines =
      LayoutText("Hi", twice, 10, 20, 100, 40, TextAlignment::Left, 2);
  EXPECT_EQ(lines[0].chars[0].x, 22);
  EXPECT_EQ(lines[0].top, 42);
  EXPECT_EQ(lines[0].chars[1].x, 22 + twice.Advance(U'H'));
}

// ------------------------------------------------------------------ fit

// The page's default box (300 x 30) and a 28-point font (37 pixels): the
// line's baseline falls below the box, so the line is left out.
TEST(TextFit, CountsTheLinesLeftOutAndGivesTheBoxThatHoldsThemAll) {
  TextObject object;
  object.fontFile = kFont;
  object.text = "Holiday 2026\nSecond line\n";
  object.fontHeight = -37;
  object.box = Rect{0, 0, 300, 30};
  const TextFit cut = MeasureTextFit(object);
  EXPECT_EQ(cut.lines, 2);
  EXPECT_EQ(cut.cutLines, 2);
  ASSERT_GT(cut.width, 0);
  // The fitted box draws every line whole: each paragraph on one line, the
  // last descender inside the usable area.
  object.box = Rect{5, 7, 5 + cut.width, 7 + cut.height};
  const TextFit fitted = MeasureTextFit(object);
  EXPECT_EQ(fitted.lines, 2);
  EXPECT_EQ(fitted.cutLines, 0);
  EXPECT_EQ(fitted.width, cut.width);
  EXPECT_EQ(fitted.height, cut.height);
  const TextFont twice(FontFile{kFont, 0, {}}, -37, 2);
  EXPECT_GE(2 * (cut.height - 2), 2 * (twice.Ascent() + twice.Descent()));
  // One pixel narrower wraps the longer paragraph.
  object.box = Rect{0, 0, cut.width - 1, cut.height};
  EXPECT_GT(MeasureTextFit(object).lines, 2);
}

TEST(TextFit, EmptyTextFitsAnyBox) {
  TextObject object;
  object.fontFile = kFont;
  object.box = Rect{0, 0, 10, 10};
  const TextFit fit = MeasureTextFit(object);
  EXPECT_EQ(fit.lines, 0);
  EXPECT_EQ(fit.cutLines, 0);
}

// ------------------------------------------------------------------ drawing

Image White(int w, int h) {
  Image image(w, h);
  image.Fill(0xFFFFFF);
  return image;
}

TextObject Object(const std::string& text, Rect box, int opacityValue = 255) {
  TextObject object;
  object.text = text;
  object.fontFile = kFont;
  object.fontHeight = 40;
  object.color = 0;
  object.transparency = static_cast<uint8_t>(opacityValue);
  object.box = box;
  return object;
}

// Pixels of `after` that differ from `before`, as (x, y) pairs.
std::vector<std::pair<int, int>> Changed(const Image& before, const Image& after) {
  std::vector<std::pair<int, int>> changed;
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x)
      if (std::memcmp(before.Pixel(x, y), after.Pixel(x, y), 3) != 0) changed.emplace_back(x, y);
  return changed;
}

TEST(TextDrawing, FullBlockIsBlackInsideGreyAtItsEdgesAndNothingOutsideTheBox) {
  ImageView view;
  view.image = White(80, 60);
  const Image before = view.image;
  const Rect box{10, 5, 70, 55};
  view.textObjects.push_back(Object("\xE2\x96\x88\n", box));  // U+2588 FULL BLOCK
  RenderTextObjects(view);
  EXPECT_TRUE(view.textObjects.empty());
  EXPECT_FALSE(view.image.HasAlpha());
  ASSERT_EQ(view.image.Width(), 80);

  // The block's middle, found from the metrics: its cell starts at x 11
  // (the margin) and reaches from the top of the usable area down.
  const TextFont font(FontFile{kFont, 0, {}}, 40, 1);
  const int cx = 11 + font.Advance(U'\u2588') / 2, cy = 6 + font.Ascent() / 2;
  for (int y = cy - 4; y <= cy + 4; ++y)
    for (int x = cx - 4; x <= cx + 4; ++x) EXPECT_EQ(view.image.Pixel(x, y)[0], 0) << x << "," << y;

  bool grey = false;
  for (const auto& [x, y] : Changed(before, view.image)) {
    EXPECT_TRUE(x >= box.left && x < box.right && y >= box.top && y < box.bottom) << x << "," << y;
    const int v = view.image.Pixel(x, y)[0];
    grey |= v > 0 && v < 255;
  }
  EXPECT_TRUE(grey) << "edges are anti-aliased";
}

TEST(TextDrawing, OpacityZeroOrEmptyTextLeavesThePictureAsItWas) {
  for (const auto& object :
       {Object("Hello\n", Rect{0, 0, 60, 40}, 0), Object("", Rect{0, 0, 60, 40})}) {
    ImageView view;
    view.image = White(60, 40);
    const Image before = view.image;
    view.textObjects.push_back(object);
    RenderTextObjects(view);
    EXPECT_EQ(view.image, before);
  }
}

TEST(TextDrawing, HalfOpacityGivesHalfTheColourInsideStrokes) {
  ImageView view;
  view.image = White(80, 60);
  view.textObjects.push_back(Object("\xE2\x96\x88\n", Rect{10, 5, 70, 55}, 128));
  RenderTextObjects(view);
  const TextFont font(FontFile{kFont, 0, {}}, 40, 1);
  const int cx = 11 + font.Advance(U'\u2588') / 2, cy = 6 + font.Ascent() / 2;
  // (0 * 128 + 255 * 127 + 127) / 255 = 127.
  EXPECT_EQ(view.image.Pixel(cx, cy)[1], 127);
}

TEST(TextDrawing, ShadowDarkensBelowRightOfTheStrokesAndMayLeaveTheBox) {
  auto render = [](bool shadow) {
    ImageView view;
    view.image = White(80, 60);
    TextObject object = Object("\xE2\x96\x88\n", Rect{10, 5, 70, 55});
    object.shadow = shadow;
    view.textObjects.push_back(object);
    RenderTextObjects(view);
    return view.image;
  };
  const Image plain = render(false), shaded = render(true);
  // Just right of the block the shadow shows; left of it there is none.
  const TextFont font(FontFile{kFont, 0, {}}, 40, 1);
  const int right = 11 + font.Advance(U'\u2588') + 1, cy = 6 + font.Ascent() / 2;
  EXPECT_LT(shaded.Pixel(right, cy)[0], plain.Pixel(right, cy)[0]);
  // Left of the box, beyond the blur's reach, nothing changes.
  EXPECT_EQ(shaded.Pixel(4, cy)[0], 255);
}

struct ReductionCase {
  const char* name;
  int w, h;
  Rect box;
  int transparency;
  bool shadow;
  ColorRef colour;
};

class BandedReduction : public ::testing::TestWithParam<ReductionCase> {};

// Reducing only the rows and columns the text reaches gives the picture
// that reducing the whole 2W x 2H scratch gives.
TEST_P(BandedReduction, EqualsTheWholeScratch) {
  const ReductionCase& c = GetParam();
  Image picture(c.w, c.h);
  for (std::size_t i = 0; i < picture.Pixels().size(); ++i)
    picture.Pixels()[i] = static_cast<uint8_t>(i * 37 % 251);
  TextObject object = Object("Wg \xE2\x96\x88y\nJq", c.box, c.transparency);
  object.fontHeight = 14;
  object.shadow = c.shadow;
  object.color = c.colour;
  Image banded = picture, whole = picture;
  DrawTextObject(banded, object, TextReduction::Band);
  DrawTextObject(whole, object, TextReduction::WholeScratch);
  EXPECT_NE(whole, picture);
  EXPECT_EQ(banded, whole);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BandedReduction,
    ::testing::Values(
        ReductionCase{"middle", 90, 70, Rect{20, 15, 80, 50}, 255, false, 0xFF},
        ReductionCase{"shadow", 90, 70, Rect{20, 15, 80, 50}, 255, true, 0xFFFFFF},
        // A faint text leaves pixels whose coverage rounds to 0
        // after the row pass.
        ReductionCase{"faint", 90, 70, Rect{20, 15, 80, 50}, 3, true, 0x00FF00},
        ReductionCase{"top_left_outside", 60, 50, Rect{-7, -9, 40, 30}, 200, true, 0},
        ReductionCase{"bottom_right_outside", 61, 47, Rect{30, 25, 90, 70}, 255, true, 0x123456},
        ReductionCase{"whole_picture", 50, 40, Rect{0, 0, 50, 40}, 255, true, 0},
        ReductionCase{"wide_picture", 301, 40, Rect{250, 2, 300, 38}, 255, true, 0x0000FF}),
    [](const ::testing::TestParamInfo<ReductionCase>& info) { return info.param.name; });

class TextEffectTest : public ::testing::Test {
 protected:
  TEffParams Params(const std::string& text) {
    TEffParams p;
    p.SetStr("Text", text);
    p.SetStr("FontName", "Tahoma");  // not installed here: a substitute draws
    p.SetInt("FontSize", 20);
    p.SetInt("FontColor", 0);
    p.SetInt("Opacity", 100);
    p.SetInt("Width", 60);
    p.SetInt("Height", 30);
    return p;
  }
};

TEST_F(TextEffectTest, BottomRightBoxEndsFivePixelsInsideTheCorner) {
  ImageView view;
  view.image = White(100, 80);
  const Image before = view.image;
  TEffParams params = Params("\"\xE2\x96\x88\xE2\x96\x88\"");
  params.SetStr("Position", "Bottom Right");
  params.SetInt("XOffset", -5);
  params.SetInt("YOffset", -5);
  params.SetInt("Alignment", 1);
  params.SetStr("AntiAlias", "False");
  GetEffectProc("Text")(view, params);
  EXPECT_FALSE(view.image.HasAlpha());
  // The box spans (35, 45) to (94, 74); right-aligned ink ends at its
  // margin, one pixel inside the box.
  const std::vector<std::pair<int, int>> changed = Changed(before, view.image);
  ASSERT_FALSE(changed.empty());
  int maxX = 0;
  bool grey = false;
  for (const auto& [x, y] : changed) {
    EXPECT_TRUE(x >= 35 && x <= 94 && y >= 45 && y <= 74) << x << "," << y;
    maxX = std::max(maxX, x);
    const int v = view.image.Pixel(x, y)[0];
    grey |= v > 0 && v < 255;
  }
  EXPECT_GE(maxX, 92);
  EXPECT_TRUE(grey) << "AntiAlias False still draws anti-aliased";
}

TEST_F(TextEffectTest, LinesFromCommaTextAndOpacityZero) {
  ImageView view;
  view.image = White(100, 80);
  const Image before = view.image;
  TEffParams params = Params("\"Hello World\",Bye");
  params.SetInt("FontSize", 12);
  params.SetInt("Width", 100);
  params.SetInt("Height", 70);
  GetEffectProc("Text")(view, params);
  // Two lines of 12 pixels from y 1: ink in both bands and none below.
  bool first = false, second = false;
  for (const auto& [x, y] : Changed(before, view.image)) {
    first |= y < 13;
    second |= y >= 13 && y < 25;
    EXPECT_LT(y, 26);
  }
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);

  ImageView hidden;
  hidden.image = White(100, 80);
  params.SetInt("Opacity", 0);
  TextEffect(hidden, params);
  EXPECT_EQ(hidden.image, before);
}

TEST_F(TextEffectTest, NothingBelowTheBoxBottomIsDrawn) {
  // A 30-pixel box holds one 20-pixel line; the second line's baseline lies
  // below the usable area.
  ImageView one, two;
  one.image = two.image = White(100, 80);
  TextEffect(one, Params("A"));
  TextEffect(two, Params("A,B"));
  EXPECT_EQ(one.image, two.image);
}

// ------------------------------------------------------------ every script

// The code of each laid-out character as drawn, left to right.
std::u32string Drawn(const TextLine& line) {
  std::u32string s;
  for (const TextLine::Char& c : line.chars) s += c.code;
  return s;
}

std::vector<TextLine> LayOne(std::string_view text, const TextFont& font) {
  return LayoutText(text, font, 0, 0, 1000, 100, TextAlignment::Left, 1);
}

TEST(TextFallback, CharactersTheFaceLacksComeFromAFaceThatHasThem) {
  const TextFont font(FindFontFile("Tahoma"), 16, 1);
  ASSERT_EQ(font.GlyphIndex(U'\u7248'), 0u);  // the default face has no Chinese
  const std::vector<TextLine> lines = LayOne("版权所有 2024", font);
  ASSERT_EQ(lines.size(), 1u);
  const TextLine& line = lines[0];
  ASSERT_EQ(Drawn(line), U"版权所有 2024");
  for (std::size_t k = 0; k < line.chars.size(); ++k) {
    const TextLine::Char& c = line.chars[k];
    ASSERT_EQ(c.glyphs.size(), 1u);
    const PlacedGlyph& g = c.glyphs[0];
    EXPECT_NE(g.index, 0u) << k << ": the missing-glyph box";
    // Chinese from the fallback face, the rest from the default one.
    EXPECT_EQ(g.face != &font, k < 4) << k;
    EXPECT_EQ(g.index, g.face->GlyphIndex(c.code)) << k;
    if (k > 0) {
      const TextLine::Char& before = line.chars[k - 1];
      EXPECT_EQ(c.x - before.x, before.glyphs[0].face->Advance(before.code)) << k;
    }
  }
  // The fallback glyphs have the default face's em: a Chinese character is
  // about one em wide, so wider than a digit.
  EXPECT_GT(line.chars[1].x - line.chars[0].x, font.Advance(U'2'));
  EXPECT_LT(line.chars[1].x - line.chars[0].x, 20);
}

TEST(TextFallback, ACharacterNoFontHasKeepsTheDefaultFacesBox) {
  const TextFont font(FindFontFile("Tahoma"), 16, 1);
  const std::vector<TextLine> lines = LayOne("a\uE000", font);
  ASSERT_EQ(lines[0].chars.size(), 2u);
  EXPECT_EQ(lines[0].chars[1].glyphs[0].face, &font);
  EXPECT_EQ(lines[0].chars[1].glyphs[0].index, 0u);
}

// The picture of one text drawn black on white with the default face.
Image Drawing(const std::string& text) {
  Image image = White(90, 30);
  TextObject object;
  object.text = text + "\n";
  object.fontName = "Tahoma";
  object.fontHeight = 20;
  object.box = Rect{0, 0, 90, 30};
  DrawTextObject(image, object);
  return image;
}

TEST(TextFallback, ChineseDrawsItsOwnGlyphsNotTheMissingGlyphBox) {
  // U+E000 is in no font: the default face draws its missing-glyph box.
  const Image box = Drawing("\uE000");
  EXPECT_NE(box, White(90, 30));
  for (const char* character : {"版", "权", "所", "有"}) {
    const Image drawn = Drawing(character);
    EXPECT_NE(drawn, White(90, 30)) << character;
    EXPECT_NE(drawn, box) << character;
  }
  EXPECT_NE(Drawing("版"), Drawing("权"));
}

TEST(TextShaping, OnlyMarksFormatsAndJoinedOrRightToLeftScriptsNeedIt) {
  struct Case {
    std::u32string_view text;
    bool shaped;
  } cases[] = {
      {U"Hello, World! 2024", false},
      {U"\u00DCn\u00EFc\u00F6d\u00E9 \u00C0\u00C9 \u00DF", false},  // precomposed
      {U"\u7248\u6743\u6240\u6709 \u3042\u30A2 \uD55C", false},     // Han, kana, Hangul syllable
      {U"\u0391\u03B2 \u0416\u044B", false},                        // Greek, Cyrillic
      {U"e\u0301", true},                                           // a combining mark
      {U"\u0633\u0644\u0627\u0645", true},                          // Arabic
      {U"\u05E9\u05DC\u05D5\u05DD", true},                          // Hebrew
      {U"\u0928\u092E\u0938\u094D\u0924\u0947", true},              // Devanagari
      {U"a\u200Db", true},                                          // a joiner
      {U"\u1100\u1161", true},                                      // conjoining jamo
  };
  for (const Case& c : cases)
    EXPECT_EQ(NeedsShaping(c.text), c.shaped) << static_cast<int>(c.text[0]);
}

class Shaping : public ::testing::Test {
 protected:
  const TextFont font{FontFile{kFont, 0, {}}, 16, 1};
};

TEST_F(Shaping, ArabicJoinsItsLettersAndRunsRightToLeft) {
  // Salaam: seen, lam, alef, meem.
  const std::vector<TextLine> lines = LayOne("سلام", font);
  ASSERT_EQ(lines.size(), 1u);
  const TextLine& line = lines[0];
  // Drawn left to right: the last letter first; lam and alef make their
  // required ligature, one cluster named by the lam.
  EXPECT_EQ(Drawn(line), U"\u0645\u0644\u0633");
  for (std::size_t k = 1; k < line.chars.size(); ++k)
    EXPECT_GT(line.chars[k].x, line.chars[k - 1].x);
  for (const TextLine::Char& c : line.chars)
    for (const PlacedGlyph& g : c.glyphs) EXPECT_NE(g.index, 0u) << static_cast<int>(c.code);
  // The first letter takes its initial form, not the glyph it has alone.
  const TextLine::Char& seen = line.chars.back();
  EXPECT_NE(seen.glyphs[0].index, font.GlyphIndex(U'\u0633'));
  // The line starts at the left margin and is as wide as its letters.
  EXPECT_EQ(line.chars[0].x, 1);
}

TEST_F(Shaping, MixedLinesKeepEachRunInItsOwnDirection) {
  struct Case {
    const char* text;
    std::u32string drawn;
  } cases[] = {
      // A left-to-right paragraph: the number after Arabic reads left to
      // right to the left of it.
      {"abc سلام 123", U"abc 123 \u0645\u0644\u0633"},
      // A right-to-left paragraph: the Latin word stands at its left end.
      {"سلام abc", U"abc \u0645\u0644\u0633"},
      // Hebrew has no joining, only the order.
      {"שלום!", U"!\u05DD\u05D5\u05DC\u05E9"},
  };
  for (const Case& c : cases) {
    const std::vector<TextLine> lines = LayOne(c.text, font);
    ASSERT_EQ(lines.size(), 1u) << c.text;
    EXPECT_EQ(Drawn(lines[0]), c.drawn) << c.text;
    const TextLine& line = lines[0];
    for (std::size_t k = 1; k < line.chars.size(); ++k)
      EXPECT_GT(line.chars[k].x, line.chars[k - 1].x) << c.text << " " << k;
  }
  // Right alignment moves the whole drawn line by the same room.
  const TextLine left = LayOne("سلام", font)[0];
  const TextLine right = LayoutText("سلام", font, 0, 0, 1000, 100, TextAlignment::Right, 1)[0];
  const int64_t shift = right.chars[0].x - left.chars[0].x;
  EXPECT_GT(shift, 900);
  for (std::size_t k = 0; k < left.chars.size(); ++k)
    EXPECT_EQ(right.chars[k].x - left.chars[k].x, shift);
}

TEST_F(Shaping, ACombiningMarkSitsOnItsLetter) {
  const std::vector<TextLine> lines = LayOne("e\xCC\x81x", font);  // e, combining acute, x
  ASSERT_EQ(lines[0].chars.size(), 2u);                            // the mark joins the e
  const TextLine::Char& e = lines[0].chars[0];
  EXPECT_EQ(e.code, U'e');
  for (const PlacedGlyph& g : e.glyphs) EXPECT_NE(g.index, 0u);
  // The x follows the e alone: the mark takes no room.
  EXPECT_EQ(lines[0].chars[1].x - e.x, font.Advance(U'e'));
}

TEST_F(Shaping, ArabicDrawsNoMissingGlyphBoxes) {
  const Image box = Drawing("\uE000");
  const Image arabic = Drawing("سلام");
  EXPECT_NE(arabic, White(90, 30));
  EXPECT_NE(arabic, box);
}

// Latin text that one face holds draws as it did before fallback faces and
// shaping: these pictures were drawn then.
struct LatinCase {
  const char* golden;
  std::vector<std::pair<const char*, const char*>> params;
};

class LatinText : public ::testing::TestWithParam<LatinCase> {};

TEST_P(LatinText, DrawsByteForByteAsBefore) {
  ImageView view;
  view.image = LoadImageFile(kFontDir + "/text-canvas.png");
  TEffParams params;
  for (const auto& [key, value] : GetParam().params) params.SetStr(key, value);
  TextEffect(view, params);
  EXPECT_EQ(view.image, LoadImageFile(kFontDir + "/" + GetParam().golden));
}

INSTANTIATE_TEST_SUITE_P(
    Goldens, LatinText,
    ::testing::Values(LatinCase{"latin-shadow.png",
                                {{"Text",
                                  "\"Hello, World\",\"\xC3\x9Cn\xC3\xAF"
                                  "c\xC3\xB6"
                                  "d\xC3\xA9 \xC3\x80\xC3\x89 \xC3\x9F\""},
                                 {"FontName", "Tahoma"},
                                 {"FontSize", "14"},
                                 {"Width", "150"},
                                 {"Height", "60"},
                                 {"Position", "Center"},
                                 {"Alignment", "0"},
                                 {"Shadow", "True"},
                                 {"FontColor", "255"},
                                 {"Opacity", "80"}}},
                      LatinCase{"latin-justified.png",
                                {{"Text", "\"The quick brown fox jumps over the lazy dog\""},
                                 {"FontName", "Tahoma"},
                                 {"FontSize", "-12"},
                                 {"Width", "120"},
                                 {"Height", "66"},
                                 {"Position", "Top Left"},
                                 {"XOffset", "3"},
                                 {"YOffset", "2"},
                                 {"Alignment", "3"},
                                 {"Opacity", "100"}}},
                      LatinCase{"latin-right.png",
                                {{"Text", "\"Pictavo 2024\",(c)"},
                                 {"FontName", "Tahoma"},
                                 {"FontSize", "20"},
                                 {"Width", "140"},
                                 {"Height", "60"},
                                 {"Position", "Bottom Right"},
                                 {"Alignment", "1"},
                                 {"Opacity", "100"},
                                 {"FontColor", "16777215"},
                                 {"Shadow", "True"}}}),
    [](const ::testing::TestParamInfo<LatinCase>& info) {
      std::string name = info.param.golden;
      name = name.substr(6, name.size() - 10);
      return name;
    });

}  // namespace
}  // namespace pictavo
