// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the comma-text form of a list of lines.
#include "effects/comma_text.h"

#include <gtest/gtest.h>

namespace pictavo {
namespace {

using Lines = std::vector<std::string>;

// A case must hold in both directions, so text is exactly what the writer produces for lines. Text
// that can be read but is never written in that form belongs in Reading.
struct RoundTrip {
  const char* name;
  Lines lines;
  const char* text;
};

class CommaTextRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CommaTextRoundTrip, WritesAndReadsBack) {
  const RoundTrip& c = GetParam();
  EXPECT_EQ(LinesToCommaText(c.lines), c.text);
  EXPECT_EQ(CommaTextToLines(c.text), c.lines);
}

// A single empty line needs its quotes, because empty text already stands for no lines at all.
// Beside other items the commas are enough to show an empty one: a, empty, b gives a,,b. A blank,
// tab, comma or quote inside a line puts the whole line in quotes, with inner quotes doubled.
INSTANTIATE_TEST_SUITE_P(
    Lists, CommaTextRoundTrip,
    ::testing::Values(
        RoundTrip{"two_lines_one_quoted", {"Hello World", "Bye"}, "\"Hello World\",Bye"},
        RoundTrip{"plain", {"a", "b", "c"}, "a,b,c"},
        RoundTrip{"quotes_doubled", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
        RoundTrip{"comma_inside", {"1,2"}, "\"1,2\""},
        RoundTrip{"tab_inside", {"a\tb"}, "\"a\tb\""},
        RoundTrip{"only_an_empty_line", {""}, "\"\""}, RoundTrip{"no_lines", {}, ""},
        RoundTrip{"empty_in_the_middle", {"a", "", "b"}, "a,,b"},
        RoundTrip{"empty_last", {"a", ""}, "a,"}, RoundTrip{"empty_first", {"", "a"}, ",a"},
        RoundTrip{"utf8", {"\xE4\xB8\xAD\xE6\x96\x87"}, "\xE4\xB8\xAD\xE6\x96\x87"}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

// Checked in the reading direction only, since several texts can give the same lines.
struct Reading {
  const char* name;
  const char* text;
  Lines lines;
};

class CommaTextReading : public ::testing::TestWithParam<Reading> {};

TEST_P(CommaTextReading, SplitsItems) {
  EXPECT_EQ(CommaTextToLines(GetParam().text), GetParam().lines);
}

// Outside quotes a blank ends an item just as a comma does, but a run of blanks adds no empty
// items. A closing quote also ends its item, so "a"b reads as two.
INSTANTIATE_TEST_SUITE_P(Texts, CommaTextReading,
                         ::testing::Values(Reading{"unquoted_blank_separates",
                                                   "Hello World,Bye",
                                                   {"Hello", "World", "Bye"}},
                                           Reading{"blanks_around_items", "  a ,  b  ", {"a", "b"}},
                                           // Only a comma right at the end adds an empty item.
                                           Reading{"comma_then_blank_at_end", "a, ", {"a"}},
                                           Reading{"unclosed_quote_runs_to_end", "\"a,b", {"a,b"}},
                                           Reading{"quote_then_text", "\"a\"b", {"a", "b"}},
                                           Reading{"only_blanks", " \t ", {}},
                                           Reading{"lone_comma", ",", {"", ""}}),
                         [](const ::testing::TestParamInfo<Reading>& info) {
                           // GoogleTest builds the test's name from this, so names must be unique
                           // within the suite and hold only letters, digits and underscores.
                           return info.param.name;
                         });

}  // namespace
}  // namespace pictavo
