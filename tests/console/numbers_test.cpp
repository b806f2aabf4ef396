/*
 * Checks how the console turns numbers into text, reads them back and rounds them. Two tables feed
 * the parameterized tests, one for each direction, and the plain tests cover the trailing space of
 * printed numbers and the rounding of halves. The functions are called directly, with no console
 * set up first.
 */
#include <gtest/gtest.h>

#include "console/console.h"

using namespace console;

struct NumberCase {
  double value;
  const char *text;
};

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, FormatsLikeTheConsole) { EXPECT_EQ(numberText(GetParam().value), GetParam().text); }

// Numbers that are not negative get a space where the minus would be, and a zero before the point
// is dropped. Seven digits are the most shown: 1234567 stays whole, while 12345678 turns into
// 1.234568E+07.
INSTANTIATE_TEST_SUITE_P(Table, NumberTextTest,
                         ::testing::Values(NumberCase{12, " 12"}, NumberCase{0, " 0"}, NumberCase{-3, "-3"},
                                           NumberCase{0.05f, " .05"}, NumberCase{0.5, " .5"},
                                           NumberCase{1250, " 1250"}, NumberCase{-0.25, "-.25"},
                                           NumberCase{1234567, " 1234567"},
                                           NumberCase{12345678, " 1.234568E+07"},
                                           NumberCase{3.14159265, " 3.141593"}, NumberCase{0.99f, " .99"},
                                           NumberCase{100, " 100"}, NumberCase{2.5, " 2.5"}));

TEST(NumberOutput, EndsWithOneSpace) {
  EXPECT_EQ(numberOutput(0.05f), " .05 ");
  EXPECT_EQ(numberOutput(0), " 0 ");
  EXPECT_EQ(numberOutput(23), " 23 ");
}

struct ParseCase {
  const char *text;
  double value;
};

class NumberFromTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(NumberFromTextTest, ReadsTheLeadingNumber) {
  // Both sides are narrowed to float, so only single precision is asked of the result.
  EXPECT_FLOAT_EQ(static_cast<float>(numberFromText(GetParam().text)), static_cast<float>(GetParam().value));
}

// Reading stops at the first character that cannot continue the number, so "12e" is 12. Text
// without digits gives 0.
INSTANTIATE_TEST_SUITE_P(Table, NumberFromTextTest,
                         ::testing::Values(ParseCase{" 12 ", 12}, ParseCase{".05", 0.05},
                                           ParseCase{" .05 ", 0.05}, ParseCase{"-3", -3}, ParseCase{"", 0},
                                           ParseCase{"abc", 0}, ParseCase{"   7x", 7}, ParseCase{".", 0},
                                           ParseCase{"1E+07", 1e7}, ParseCase{"12e", 12}, ParseCase{"+4", 4},
                                           ParseCase{"5.", 5}));

// 36.5 goes down and 37.5 goes up, each to its even neighbour; 47.4 is no half and goes to the
// nearest.
TEST(RoundHalfEven, HalvesGoToEven) {
  EXPECT_EQ(roundHalfEven(36.5), 36);
  EXPECT_EQ(roundHalfEven(37.5), 38);
  EXPECT_EQ(roundHalfEven(47.4), 47);
  EXPECT_EQ(roundHalfEven(-0.5), 0);
}
