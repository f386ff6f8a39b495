// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the parameter bag: key spelling, the getters' parsing, float text.
#include "effects/eff_params.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace pictavo {
namespace {

// The bag is const and still counts zero after the reads: asking for an absent key does not add
// it.
TEST(EffParams, EmptyBagGivesDefaults) {
  const TEffParams bag;
  EXPECT_EQ(bag.GetStr("Width", "d"), "d");
  EXPECT_EQ(bag.GetInt("Width", 7), 7);
  EXPECT_TRUE(bag.GetBool("Shadow", true));
  EXPECT_EQ(bag.Count(), 0);
}

// Keys match whatever their case. Setting width replaces the value of the first item in place,
// keeping its position and its spelling Width, while the new key Depth goes to the end.
TEST(EffParams, SetStrKeepsFirstSpelling) {
  TEffParams bag;
  bag.SetStr("Width", "3");
  bag.SetStr("Height", "4");
  bag.SetStr("width", "5");
  EXPECT_EQ(bag.Count(), 2);
  EXPECT_EQ(bag.GetParam(0), (TEffParam{"Width", "5"}));
  EXPECT_EQ(bag.GetInt("WIDTH", 0), 5);
  bag.SetStr("Depth", "6");
  EXPECT_EQ(bag.GetParam(2), (TEffParam{"Depth", "6"}));
}

// Items is filled directly because SetStr would replace the first value instead of adding a second
// item.
TEST(EffParams, GetStrLastDuplicateWins) {
  TEffParams bag;
  bag.Items = {{"Key", "first"}, {"KEY", "second"}};
  EXPECT_EQ(bag.GetStr("key", ""), "second");
}

// The default counts only when the key is absent. Any text present other than true, in whatever
// case, reads as false, so 1 gives false even with a default of true.
TEST(EffParams, GetBool) {
  struct Case {
    const char* text;  // nullptr: the key is absent
    bool def;
    bool expected;
  } cases[] = {
      {nullptr, true, true}, {nullptr, false, false}, {"true", true, true},
      {"TRUE", false, true}, {"True", false, true},   {"1", true, false},
      {"yes", true, false},  {"", true, false},       {" True", true, false},
  };
  for (const Case& c : cases) {
    TEffParams bag;
    if (c.text) bag.SetStr("Shadow", c.text);
    EXPECT_EQ(bag.GetBool("Shadow", c.def), c.expected) << (c.text ? c.text : "(absent)");
  }
}

// The whole text must be a number: leading blanks pass, a trailing one gives the default. Decimals
// outside the int range give the default too, but hex wraps at 32 bits: $80000005 is 2147483653,
// less 4294967296 is -2147483643.
TEST(EffParams, GetInt) {
  struct Case {
    const char* text;
    int expected;  // with default 7
  } cases[] = {
      {"-20", -20},
      {"0", 0},
      {"+4", 4},
      {"  12", 12},
      {"007", 7},
      {"1.5", 7},
      {"", 7},
      {"abc", 7},
      {"12 ", 7},
      {"1e3", 7},
      {"$1F", 31},
      {"0x1f", 31},
      {"-$10", -16},
      {"$80000005", -2147483643},
      {"0xFFFFFFFF", -1},
      {"$", 7},
      {"0x", 7},
      {"-", 7},
      {"2147483647", std::numeric_limits<int>::max()},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", 7},
      {"99999999999999999999", 7},
  };
  for (const Case& c : cases) {
    TEffParams bag;
    bag.SetStr("Width", c.text);
    EXPECT_EQ(bag.GetInt("Width", 7), c.expected) << '"' << c.text << '"';
  }
}

TEST(EffParams, TypedSettersText) {
  TEffParams bag;
  bag.SetInt("I", -20);
  bag.SetBool("B", true);
  bag.SetBool("C", false);
  EXPECT_EQ(bag.GetStr("I", ""), "-20");
  EXPECT_EQ(bag.GetStr("B", ""), "True");
  EXPECT_EQ(bag.GetStr("C", ""), "False");
}

// Fifteen significant digits hide the rounding error of 0.1 + 0.2. The exponent form has no plus
// sign or padding zeros, and negative zero loses its sign.
TEST(EffParams, FloatText) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1024, "1024"},     {-20, "-20"},
      {0, "0"},           {-0.0, "0"},
      {2.5, "2.5"},       {-0.75, "-0.75"},
      {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
      {0.0001, "0.0001"}, {0.00001, "1E-5"},
      {1.5e-7, "1.5E-7"}, {999999999999999, "999999999999999"},
      {1e15, "1E15"},     {1.25e20, "1.25E20"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToText(c.value), c.text) << c.value;
}

// The bag keeps text, so 2.5 is no whole number for GetInt and gives the default 7, not a
// truncated 2. 640 is stored without a decimal point and reads back.
TEST(EffParams, FractionFromSetFloatIsNoInteger) {
  TEffParams bag;
  bag.SetFloat("Width", 2.5);
  EXPECT_EQ(bag.GetInt("Width", 7), 7);
  bag.SetFloat("Width", 640);
  EXPECT_EQ(bag.GetInt("Width", 7), 640);
}

}  // namespace
}  // namespace pictavo
