#include "console/palette/palette.h"

#include <gtest/gtest.h>

using namespace console::palette;

// The closest fixed xterm colours to the VGA palette: brown is the cube's
// 130, not the theme's yellow; the greys come from the grey ramp.
TEST(Palette, EveryPcColourHasItsNearestFixedXtermColour) {
  const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(nearestXtermIndex(VGA_RGB[pc]), expected[pc]);
  }
}

TEST(Palette, NearestIndexIsExactForCubeAndRampColours) {
  for (int index : {16, 21, 59, 130, 196, 231, 232, 244, 255}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(nearestXtermIndex(xtermRgb(index)), index);
  }
}

TEST(Palette, PcColoursMapToTheAnsiNumbersOfTheSameColour) {
  // PC: black blue green cyan red magenta brown grey; ANSI: black red green
  // yellow blue magenta cyan white.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(ansiOfPc(pc), expected[pc]);
  }
}

TEST(Palette, DirectColoursAreTheVgaOnesWithBlackKeptOffTheTheme) {
  EXPECT_EQ(directColor(VGA_RGB[0]), 0x010101);
  for (int pc = 1; pc < 16; ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(directColor(VGA_RGB[pc]), static_cast<int>(VGA_RGB[pc]));
  }
}
