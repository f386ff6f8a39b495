// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo-cli end to end for the filter, overlay, text and red-eye effects.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "imaging/image_file.h"

namespace pictavo {
namespace {

using testing::TempDir;

int RunCli(const std::string& args) {
  const int status = std::system((std::string(PICTAVO_CLI) + " " + args + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Only the fonts of the test data, whatever the machine has.
void UseTestFonts(const TempDir& dir) {
  const std::string conf = dir.File("fonts.conf");
  std::ofstream(conf) << "<?xml version=\"1.0\"?><fontconfig><dir>" PICTAVO_TESTDATA
                         "/effects</dir><cachedir>"
                      << dir.File("cache") << "</cachedir></fontconfig>\n";
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
}

class RedEyeCli : public ::testing::Test {
 protected:
  // A 6 x 4 picture of the pupil colour (200, 100, 100).
  void SetUp() override {
    Image image(6, 4);
    image.Fill(MakeColor(200, 100, 100));
    SaveImageFile(in, image);
  }
  TempDir dir;
  const std::string in = dir.File("in.png"), out = dir.File("out.png");
};

TEST_F(RedEyeCli, EllipseLimitsTheChange) {
  ASSERT_EQ(RunCli("redeye --ellipse 1,0,4,4 " + in + " " + out), 0);
  const Image result = LoadImageFile(out);
  const char* map[4] = {"..XX..", ".XXXX.", ".XXXX.", "..XX.."};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const uint8_t* p = result.Pixel(x, y);
      if (map[y][x] == 'X')
        EXPECT_EQ((std::vector<int>{p[2], p[1], p[0]}), (std::vector<int>{120, 90, 80}))
            << x << "," << y;
      else
        EXPECT_EQ((std::vector<int>{p[2], p[1], p[0]}), (std::vector<int>{200, 100, 100}))
            << x << "," << y;
    }
}

TEST_F(RedEyeCli, WithoutEllipseTheWholePictureChanges) {
  ASSERT_EQ(RunCli("redeye " + in + " " + out), 0);
  const Image result = LoadImageFile(out);
  EXPECT_EQ(result.Pixel(0, 0)[2], 120);
  EXPECT_EQ(result.Pixel(5, 3)[2], 120);
}

TEST_F(RedEyeCli, WrongUsageAndUnreadableInput) {
  EXPECT_EQ(RunCli("redeye --ellipse 1,2,3 " + in + " " + out), 2);
  EXPECT_EQ(RunCli("redeye --ellipse 1,2,0,4 " + in + " " + out), 2);
  EXPECT_EQ(RunCli("redeye " + in), 2);
  EXPECT_EQ(RunCli("redeye " + dir.File("missing.png") + " " + out), 1);
}

class ApplyCli : public ::testing::Test {
 protected:
  void SetUp() override {
    Image image(20, 10);
    image.Fill(MakeColor(255, 0, 0));
    SaveImageFile(in, image);
  }
  TempDir dir;
  const std::string in = dir.File("in.png"), out = dir.File("out.png");
};

TEST_F(ApplyCli, ShadowGrowsThePictureOntoTheBackground) {
  // g = 2 * 2 + 5 = 9: 29 x 19, the picture at (4, 4), flattened on white.
  ASSERT_EQ(RunCli("apply --effect Shadow --set Radius=1 --set XOffset=2 --set YOffset=2 "
                   "--set BckCol=16777215 " +
                   in + " " + out),
            0);
  const Image result = LoadImageFile(out);
  ASSERT_EQ(result.Width(), 29);
  ASSERT_EQ(result.Height(), 19);
  EXPECT_EQ(result.Pixel(0, 0)[0], 255);    // background
  EXPECT_EQ(result.Pixel(4, 4)[0], 0);      // the picture's blue
  EXPECT_LT(result.Pixel(25, 15)[1], 255);  // the black shadow shows on white
}

TEST_F(ApplyCli, FilterWaterMarkAndText) {
  ASSERT_EQ(RunCli("apply --effect Filter --set Negative=True " + in + " " + out), 0);
  EXPECT_EQ(LoadImageFile(out).Pixel(3, 3)[2], 0);

  Image mark(4, 2);
  mark.Fill(0xFFFFFF);
  const std::string markFile = dir.File("mark.png");
  SaveImageFile(markFile, mark);
  ASSERT_EQ(RunCli("apply --effect WaterMark --set ImageFile=" + markFile +
                   " --set Opacity=100 --set 'Position=Bottom Right' " + in + " " + out),
            0);
  Image result = LoadImageFile(out);
  // White over the default background loses one step when flattened.
  EXPECT_EQ(result.Pixel(16, 8)[0], 254);
  EXPECT_EQ(result.Pixel(15, 8)[0], 0);
  EXPECT_EQ(RunCli("apply --effect WaterMark --set ImageFile=" + dir.File("none.png") + " " + in +
                   " " + out),
            1);

  UseTestFonts(dir);
  ASSERT_EQ(RunCli("apply --effect Text --set Text=\xE2\x96\x88 --set FontSize=8 --set Opacity=100 "
                   "--set Width=20 --set Height=10 " +
                   in + " " + out),
            0);
  unsetenv("FONTCONFIG_FILE");
  result = LoadImageFile(out);
  ASSERT_EQ(result.Width(), 20);
  int dark = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) dark += result.Pixel(x, y)[2] < 128;
  EXPECT_GT(dark, 3);
  EXPECT_EQ(result.Pixel(19, 9)[2], 255);
}

// Only the mark's file: full opacity, at (0, 0) as no position is given.
TEST_F(ApplyCli, AWaterMarkGivenOnlyItsFileShows) {
  Image mark(4, 2);
  mark.Fill(0xFFFFFF);
  const std::string markFile = dir.File("mark.png");
  SaveImageFile(markFile, mark);
  ASSERT_EQ(RunCli("apply --effect WaterMark --set ImageFile=" + markFile + " " + in + " " + out),
            0);
  const Image result = LoadImageFile(out);
  EXPECT_EQ(result.Pixel(0, 0)[0], 254);
  EXPECT_EQ(result.Pixel(3, 1)[0], 254);
  EXPECT_EQ(result.Pixel(4, 0)[0], 0);
  EXPECT_EQ(result.Pixel(0, 2)[0], 0);
}

// The watermark line of a Chinese user, with the default font: the
// characters come from a face that has them, not as missing-glyph boxes.
TEST(ApplyCliText, ChineseDrawsWithTheDefaultFont) {
  TempDir dir;
  Image white(160, 40);
  white.Fill(0xFFFFFF);
  const std::string in = dir.File("in.png");
  SaveImageFile(in, white);
  UseTestFonts(dir);
  auto draw = [&](const std::string& text, const std::string& out) {
    EXPECT_EQ(RunCli("apply --effect Text --set 'Text=\"" + text +
                     "\"' --set FontSize=20 --set Opacity=100 --set Width=160 --set Height=40 " +
                     in + " " + out),
              0);
    return LoadImageFile(out);
  };
  const Image chinese = draw("版权所有 2024", dir.File("chinese.png"));
  // U+E000 is in no font: what missing-glyph boxes look like.
  const Image boxes =
      draw("\xEE\x80\x80\xEE\x80\x80\xEE\x80\x80\xEE\x80\x80 2024", dir.File("boxes.png"));
  const Image digits = draw("2024", dir.File("digits.png"));
  unsetenv("FONTCONFIG_FILE");
  EXPECT_NE(chinese, boxes);
  EXPECT_NE(chinese, digits);
  // Ink left of the digits: the four characters are drawn.
  int dark = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) dark += chinese.Pixel(x, y)[0] < 128;
  EXPECT_GT(dark, 40);
}

// Only the text given: the keys without which nothing shows (opacity, box)
// take the editor's defaults, a 300 x 30 box at the top left, at full
// opacity; the characters are not missing-glyph boxes.
TEST(ApplyCliText, TheTextAloneDraws) {
  TempDir dir;
  Image white(320, 40);
  white.Fill(0xFFFFFF);
  const std::string in = dir.File("in.png");
  SaveImageFile(in, white);
  UseTestFonts(dir);
  auto draw = [&](const std::string& text, const std::string& out) {
    EXPECT_EQ(RunCli("apply --effect Text --set 'Text=\"" + text + "\"' " + in + " " + out), 0);
    return LoadImageFile(out);
  };
  const Image chinese = draw("版权所有 2024", dir.File("chinese.png"));
  const Image boxes =
      draw("\xEE\x80\x80\xEE\x80\x80\xEE\x80\x80\xEE\x80\x80 2024", dir.File("boxes.png"));
  unsetenv("FONTCONFIG_FILE");
  ASSERT_EQ(chinese.Width(), 320);
  EXPECT_NE(chinese, boxes);
  // Ink where the four characters stand, none outside the box.
  int dark = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 64; ++x) dark += chinese.Pixel(x, y)[0] < 128;
  EXPECT_GT(dark, 40);
  int outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 320; ++x) outside += (x >= 300 || y >= 30) && chinese.Pixel(x, y)[0] != 255;
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace pictavo
