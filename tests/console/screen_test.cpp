/*
 * Writes to the console's text screen at chosen cursor positions, then reads cells, colours and
 * the cursor back to check wrapping, scrolling and control codes. Rows 1 to 25 and columns 1 to 80
 * are counted from 1 in the calls, while the cells array counts from 0. The last test needs no
 * screen and turns text to code page 437 and back.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless/headless.h"

using namespace console;

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::reset(); }
};

TEST_F(ScreenTest, WriteTextWrapsAfterColumn80) {
  setColor(14, 1);
  setCursor(3, 79);
  writeText("abc");
  EXPECT_EQ(readCell(3, 79), 'a');
  EXPECT_EQ(readCell(3, 80), 'b');
  EXPECT_EQ(readCell(4, 1), 'c');
  EXPECT_EQ(readCellColor(4, 1), 14 + 16 * 1);
}

// Eighty characters fill row 5, and the line end then makes one step down, not two, so y lands in
// row 6.
TEST_F(ScreenTest, LineAfterFullRowDoesNotSkipARow) {
  setCursor(5, 1);
  writeLine(std::string(80, 'x'));
  writeText("y");
  EXPECT_EQ(readCell(6, 1), 'y');
}

TEST_F(ScreenTest, WriteLineOnRow25Scrolls) {
  setCursor(2, 1);
  writeText("top");
  setCursor(25, 1);
  writeLine("bottom");
  EXPECT_EQ(headless::textAt(1, 1, 3), "top");
  EXPECT_EQ(headless::textAt(24, 1, 6), "bottom");
  EXPECT_EQ(readCell(25, 1), ' ');
}

// Code 11 sends the cursor to row 1 before the line end, which then steps to row 2 instead of
// scrolling row 25.
TEST_F(ScreenTest, Code11HomesAndKeepsRow25FromScrolling) {
  setCursor(25, 1);
  writeLine("status" + std::string(1, 11));
  EXPECT_EQ(headless::textAt(25, 1, 6), "status");
  EXPECT_EQ(screen().cursorRow, 2);
  EXPECT_EQ(screen().cursorCol, 1);
}

// The space covers the 3 and moves to column 24, then code 29 steps back to 23.
TEST_F(ScreenTest, Code29MovesLeftWithoutWriting) {
  setCursor(16, 23);
  writeText("3");
  setCursor(16, 23);
  writeText(std::string(" ") + static_cast<char>(29));
  EXPECT_EQ(readCell(16, 23), ' ');
  EXPECT_EQ(screen().cursorCol, 23);
}

// Foreground 31 is 15 plus 16 for blinking; read back, blinking counts 128, giving 143.
TEST_F(ScreenTest, BlinkingColourReadsBackWithBlinkBit) {
  setColor(31, 0);
  setCursor(1, 1);
  writeText("#");
  EXPECT_EQ(screen().cells[0][0].fg, 31);
  EXPECT_EQ(readCellColor(1, 1), 15 + 128);
}

TEST_F(ScreenTest, OffScreenWritesAndReadsAreHarmless) {
  setCursor(0, 0);
  writeText("#");
  setCursor(24, 81);
  writeText("*");
  EXPECT_EQ(readCell(0, 0), 0);
  EXPECT_EQ(readCell(26, 1), 0);
  EXPECT_EQ(headless::screenDump().find('#'), std::string::npos);
}

TEST_F(ScreenTest, ClearScreenUsesCurrentColours) {
  setColor(15, 1);
  clearScreen();
  EXPECT_EQ(readCellColor(25, 80), 15 + 16);
  EXPECT_EQ(screen().cursorRow, 1);
}

TEST(Cp437, RoundTripsTheTiles) {
  std::string tiles = cp437("═║╗╝╚╔├─┤▌▐■▒");
  EXPECT_EQ(tiles, std::string("\xCD\xBA\xBB\xBC\xC8\xC9\xC3\xC4\xB4\xDD\xDE\xFE\xB1"));
  EXPECT_EQ(utf8FromCp437(tiles), "═║╗╝╚╔├─┤▌▐■▒");
  for (int code = 1; code < 256; ++code) {
    if (code == 255) continue;  // shown as a no-break space, which is also mapped
    std::string one(1, static_cast<char>(code));
    EXPECT_EQ(cp437(utf8FromCp437(one)), one) << code;
  }
}
