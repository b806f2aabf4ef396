// The size a terminal is asked for, and the size handed from program to
// program as text.
#include "console/terminal/size_request.h"

#include <gtest/gtest.h>

using console::terminal::TerminalSize;

namespace {

// Rows and columns are taken separately, each as the larger of the current and the needed: 24x132
// grows to 25 rows but keeps its 132 columns.
TEST(SizeRequest, AskedForAtLeastTheScreenNeverLess) {
  struct Case {
    TerminalSize now, asked;
  } cases[] = {{{24, 80}, {25, 80}}, {{20, 60}, {25, 80}}, {{24, 132}, {25, 132}}, {{50, 70}, {50, 80}}};
  for (const Case &c : cases) {
    TerminalSize asked = console::terminal::grownSize(c.now, {25, 80});
    EXPECT_EQ(asked, c.asked) << c.now.cols << "x" << c.now.rows;
  }
  EXPECT_EQ(console::terminal::sizeSequence({25, 80}), "\x1b[8;25;80t");
}

// The round trip ties writer and reader together without naming the text itself. Refused are
// missing parts, trailing characters, zero, a negative number, another separator and a number too
// large.
TEST(SizeRequest, TheHandedSizeReadsBackAndNothingElseDoes) {
  EXPECT_EQ(console::terminal::parseSizeText(console::terminal::sizeText({24, 80})), (TerminalSize{24, 80}));
  for (const char *bad : {"", "80", "80x", "x24", "80x24x", "80x24 ", "0x24", "80x-1", "80,24", "99999x24"}) {
    EXPECT_FALSE(console::terminal::parseSizeText(bad)) << bad;
  }
}

}  // namespace
