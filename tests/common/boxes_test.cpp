// The three box routines: frame, lines, colours, and the size check.
#include "common/boxes.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/headless/headless.h"

namespace twf {
namespace {

namespace hl = console::headless;

// Foreground plus 16 times background, the form readCellColor gives back: black 0 on white 7 is
// 112.
constexpr int BLACK_ON_WHITE = 0 + 16 * 7;

// Strings rather than chars, because each line character takes several bytes in the source;
// expectBox passes them through console::cp437 before comparing them with the screen.
struct Lines {
  std::string topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

const Lines DOUBLE = {"╔", "╗", "╚", "╝", "═", "║"};
const Lines SINGLE = {"┌", "┐", "└", "┘", "─", "│"};

// The box at boxFrame drawn with the lines; inside blank, outside untouched.
void expectBox(const Lines &lines, int color) {
  const BoxFrame &f = boxFrame;
  // Columns between the two sides: left 13 and right 65 give 51, so the rows read below are 53
  // wide.
  int inner = f.right - f.left - 1;
  std::string horizontal;
  for (int i = 0; i < inner; ++i) horizontal += lines.horizontal;
  EXPECT_EQ(hl::textAt(f.top, f.left, inner + 2),
            console::cp437(lines.topLeft + horizontal + lines.topRight));
  EXPECT_EQ(hl::textAt(f.bottom, f.left, inner + 2),
            console::cp437(lines.bottomLeft + horizontal + lines.bottomRight));
  for (int row = f.top + 1; row < f.bottom; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(hl::textAt(row, f.left, inner + 2),
              console::cp437(lines.vertical) + std::string(inner, ' ') + console::cp437(lines.vertical));
  }
  // ASSERT leaves the function at the first wrong cell, so a wrong colour gives one failure
  // instead of one per cell.
  for (int row = f.top; row <= f.bottom; ++row)
    for (int col = f.left; col <= f.right; ++col)
      ASSERT_EQ(console::readCellColor(row, col), color) << row << "," << col;
  // Just outside the frame nothing was written.
  if (f.left > 1) {
    // One dot per side is probed, and only where the box leaves room for it: the largest box
    // starts at row 1, column 1 and has neither a left nor an upper neighbour.
    EXPECT_EQ(console::readCell(f.top, f.left - 1), '.');
  }
  if (f.right < 80) {
    EXPECT_EQ(console::readCell(f.bottom, f.right + 1), '.');
  }
  if (f.top > 1) {
    EXPECT_EQ(console::readCell(f.top - 1, f.left), '.');
  }
  if (f.bottom < 25) {
    EXPECT_EQ(console::readCell(f.bottom + 1, f.right), '.');
  }
  // Drawing leaves the console at 15 on 0, even when the caller had set 14 on 1 before.
  EXPECT_EQ(console::screen().fg, 15);
  EXPECT_EQ(console::screen().bg, 0);
}

class BoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::reset();
    boxFrame = BoxFrame{};
    // Dots everywhere show what a box overwrote; no scroll on row 25.
    console::setColor(7, 0);
    for (int row = 1; row <= 25; ++row) {
      console::setCursor(row, 1);
      console::writeText(std::string(row == 25 ? 79 : 80, '.'));
    }
    // Switched on here so that the hidden cursor in the centring test can only come from the
    // drawing.
    console::showCursor(true);
  }
};

struct CentredCase {
  int width, height;
  int top, left, bottom, right;
};

TEST_F(BoxesTest, CentredDoubleBoxFrames) {
  // Half the free space goes before the box, rounded down: for 53x12, (80 - 53) / 2 = 13 is the
  // left column and (25 - 12) / 2 = 6 the top row, so the box ends at column 65 and row 17.
  const CentredCase cases[] = {
      {53, 12, 6, 13, 17, 65},  // the dialogs' box
      {3, 2, 11, 38, 12, 40},   // smallest
      {78, 23, 1, 1, 23, 78},   // largest
      {10, 5, 10, 35, 14, 44}, {11, 6, 9, 34, 14, 44},
  };
  for (const CentredCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SetUp();
    drawCenteredDoubleBox(c.width, c.height);
    EXPECT_EQ(boxFrame.top, c.top);
    EXPECT_EQ(boxFrame.left, c.left);
    EXPECT_EQ(boxFrame.bottom, c.bottom);
    EXPECT_EQ(boxFrame.right, c.right);
    expectBox(DOUBLE, BLACK_ON_WHITE);
    EXPECT_FALSE(console::screen().cursorVisible);
    EXPECT_EQ(hl::bellCount(), 0);
  }
}

TEST_F(BoxesTest, SizesOutsideTheScreenBeepAndEndTheProgram) {
  // The first four lie one step beyond the sizes accepted above, 3 to 78 wide and 2 to 23 high.
  const int sizes[][2] = {{79, 5}, {2, 5}, {10, 24}, {10, 1}, {0, 0}, {-5, 10}};
  for (const auto &size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    SetUp();
    std::string before = hl::screenDump();
    // A refused size rings the bell and ends the program normally: status 0, no report, and the
    // screen as it was dumped before.
    hl::RunResult result = hl::run([&] { drawCenteredDoubleBox(size[0], size[1]); });
    EXPECT_EQ(hl::bellCount(), 1);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.report, "");
    EXPECT_EQ(hl::screenDump(), before);
  }
}

TEST_F(BoxesTest, DoubleBoxUsesTheCurrentColours) {
  boxFrame = BoxFrame{3, 5, 8, 20};
  console::setColor(14, 1);
  drawDoubleBox();
  expectBox(DOUBLE, 14 + 16 * 1);
}

TEST_F(BoxesTest, SingleBoxIsBlackOnWhite) {
  boxFrame = BoxFrame{10, 30, 14, 50};
  // Colours the single box must ignore, unlike drawDoubleBox, which takes them over.
  console::setColor(14, 1);
  drawSingleBox();
  expectBox(SINGLE, BLACK_ON_WHITE);
}

}  // namespace
}  // namespace twf
