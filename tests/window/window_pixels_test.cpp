// The window's pixels read back from SDL's offscreen driver, cell by cell
// against the VGA font and the PC palette.
#include <gtest/gtest.h>

#include <cmath>

#include "console/backend.h"
#include "console/console.h"
#include "console/raster/text_raster.h"
#include "console/raster/vga_font.h"
#include "console/window/window_backend.h"
#include "tests/window/pc_colours.h"
#include "tests/window/window_session.h"

using console::raster::FONT_HEIGHT;
using console::raster::FONT_WIDTH;
using namespace twf::test;

namespace {

// Phase-clock moments: 0.05 s shows blinking cells and the cursor, 0.17 s
// blinking cells without the cursor, 0.25 s the cursor without them.
constexpr double BLINK_ON_CURSOR_ON = 0.05;
constexpr double BLINK_ON_CURSOR_OFF = 0.17;
constexpr double BLINK_OFF_CURSOR_ON = 0.25;

// 1500x850 holds the 720x400 picture twice over, 30 and 25 pixels in.
const console::window::WindowPlace PLACE{0, 0, 1500, 850, false};
constexpr int SCALE = 2;
constexpr int LEFT = 30;
constexpr int TOP = 25;

class WindowPixels : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window.opened()); }

  void put(int row, int col, const std::string &utf8, int fg, int bg) {
    console::setCursor(row, col);
    console::setColor(fg, bg);
    console::writeText(console::cp437(utf8));
  }

  // The colour of one font dot of a cell (1-based row and column); every
  // screen pixel of the dot's block must agree.
  std::uint32_t dot(int row, int col, int x, int y) {
    int left = LEFT + ((col - 1) * FONT_WIDTH + x) * SCALE;
    int top = TOP + ((row - 1) * FONT_HEIGHT + y) * SCALE;
    std::uint32_t colour = window.pixel(left, top);
    for (int dy = 0; dy < SCALE; ++dy) {
      for (int dx = 0; dx < SCALE; ++dx)
        EXPECT_EQ(window.pixel(left + dx, top + dy), colour) << x << "," << y;
    }
    return colour;
  }

  // The cell shows its glyph from the font in fg on bg.
  void expectGlyph(int row, int col, std::uint8_t code, std::uint32_t fg, std::uint32_t bg) {
    for (int y = 0; y < FONT_HEIGHT; ++y) {
      for (int x = 0; x < FONT_WIDTH; ++x) {
        ASSERT_EQ(dot(row, col, x, y), console::raster::fontDot(code, x, y) ? fg : bg)
            << "code " << int(code) << " dot " << x << "," << y;
      }
    }
  }

  void expectFilled(int row, int col, std::uint32_t colour, int firstLine = 0,
                    int lastLine = FONT_HEIGHT - 1) {
    for (int y = firstLine; y <= lastLine; ++y) {
      for (int x = 0; x < FONT_WIDTH; ++x) ASSERT_EQ(dot(row, col, x, y), colour) << x << "," << y;
    }
  }

  WindowSession window{PLACE};
};

TEST_F(WindowPixels, DoubleLinesRunOnThroughTheNinthColumnAndLettersDoNot) {
  put(3, 10, "══╗", 15, 0);
  put(4, 12, "║", 15, 0);
  put(3, 14, "AA", 15, 0);
  window.showAt(BLINK_ON_CURSOR_OFF);
  for (int col : {10, 11}) {
    int lit = 0;
    for (int y = 0; y < FONT_HEIGHT; ++y) {
      std::uint32_t first = dot(3, col, 0, y);
      for (int x = 1; x < FONT_WIDTH; ++x)
        EXPECT_EQ(dot(3, col, x, y), first) << "line " << y << " is broken";
      if (first == WHITE) ++lit;
    }
    EXPECT_EQ(lit, 2) << "two full-width lines";
  }
  expectGlyph(3, 12, 0xBB, WHITE, BLACK);
  // The corner's downward strokes meet those of the "║" below.
  for (int x = 0; x < FONT_WIDTH; ++x) EXPECT_EQ(dot(3, 12, x, FONT_HEIGHT - 1), dot(4, 12, x, 0)) << x;
  for (int y = 0; y < FONT_HEIGHT; ++y) EXPECT_EQ(dot(3, 14, FONT_WIDTH - 1, y), BLACK) << y;
  expectGlyph(3, 14, 'A', WHITE, BLACK);
}

TEST_F(WindowPixels, HalfBlocksFillTheirHalfOfTheCell) {
  put(5, 1, "▌", 3, 0);
  put(5, 2, "▐", 6, 1);
  window.showAt(BLINK_ON_CURSOR_OFF);
  for (int y = 0; y < FONT_HEIGHT; ++y) {
    for (int x = 0; x < FONT_WIDTH; ++x) {
      EXPECT_EQ(dot(5, 1, x, y), x < 4 ? CYAN : BLACK) << x << "," << y;
      EXPECT_EQ(dot(5, 2, x, y), x < 4 ? BLUE : BROWN) << x << "," << y;
    }
  }
}

TEST_F(WindowPixels, BrightTextOnADarkBackgroundIsTheFontInTheExactPalette) {
  put(2, 25, "*** T", 14, 1);
  window.showAt(BLINK_ON_CURSOR_OFF);
  expectGlyph(2, 25, '*', YELLOW, BLUE);
  expectGlyph(2, 28, ' ', YELLOW, BLUE);
  expectGlyph(2, 29, 'T', YELLOW, BLUE);
  expectFilled(2, 30, BLACK);
}

TEST_F(WindowPixels, BlinkingCellsShowThenHideTheirCharacter) {
  put(7, 40, "■", 20, 1);  // blinking red on blue
  put(7, 41, "■", 4, 1);   // the same, steady
  window.showAt(BLINK_ON_CURSOR_OFF);
  expectGlyph(7, 40, 0xFE, RED, BLUE);
  expectGlyph(7, 41, 0xFE, RED, BLUE);
  window.showAt(BLINK_OFF_CURSOR_ON);
  expectFilled(7, 40, BLUE);
  expectGlyph(7, 41, 0xFE, RED, BLUE);
  window.showAt(BLINK_ON_CURSOR_ON);
  expectGlyph(7, 40, 0xFE, RED, BLUE);
}

TEST_F(WindowPixels, TheCursorIsTheUnderlineOnLinesThirteenAndFourteenAndBlinks) {
  put(19, 1, "Please choose 1 - 5 :", 9, 0);
  console::setColor(7, 0);
  console::setCursor(19, 22);
  console::showCursor(true);
  window.showAt(BLINK_ON_CURSOR_ON);
  expectFilled(19, 22, BLACK, 0, 12);
  expectFilled(19, 22, LIGHT_GREY, 13, 14);
  expectFilled(19, 22, BLACK, 15, 15);
  window.showAt(BLINK_ON_CURSOR_OFF);
  expectFilled(19, 22, BLACK);
  console::showCursor(false);
  window.showAt(BLINK_ON_CURSOR_ON);
  expectFilled(19, 22, BLACK);
}

TEST_F(WindowPixels, ThePictureIsScaledWholeAndLetterboxedInBlack) {
  console::setColor(15, 1);
  console::clearScreen();
  console::showCursor(false);
  window.showAt(BLINK_ON_CURSOR_OFF);
  ASSERT_EQ(window.width(), 1500);
  ASSERT_EQ(window.height(), 850);
  EXPECT_EQ(window.pixel(LEFT, TOP), BLUE);
  EXPECT_EQ(window.pixel(LEFT + 1440 - 1, TOP + 800 - 1), BLUE);
  for (auto [x, y] : {std::pair{LEFT - 1, TOP},
                      {LEFT, TOP - 1},
                      {LEFT + 1440, TOP + 799},
                      {LEFT, TOP + 800},
                      {0, 0},
                      {1499, 849}}) {
    EXPECT_EQ(window.pixel(x, y), BLACK) << x << "," << y;
  }
}

TEST(WindowPlacement, TheLargestWholeScaleThatFitsCentred) {
  struct Case {
    int width, height, scale, x, y;
  };
  for (Case c : {Case{720, 400, 1, 0, 0}, Case{1500, 850, 2, 30, 25}, Case{2000, 800, 2, 280, 0},
                 Case{1920, 1080, 2, 240, 140}, Case{2160, 1300, 3, 0, 50}, Case{3840, 2160, 5, 120, 80}}) {
    auto at = console::raster::placeRaster(c.width, c.height);
    EXPECT_EQ(at.width, 720 * c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(at.height, 400 * c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(at.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(at.y, c.y) << c.width << "x" << c.height;
  }
}

// Full screen on a laptop's 1280x800 or 1366x768: twice the picture does
// not fit, and the largest size that does is used, its shape kept; every
// dot of the raster is one or two pixels wide and high, never none or three.
TEST(WindowPlacement, WhereTwiceDoesNotFitTheLargestFitKeepingItsShape) {
  struct Case {
    int width, height, x, y, pictureWidth, pictureHeight;
  };
  for (Case c :
       {Case{1280, 800, 0, 44, 1280, 711}, Case{1366, 768, 0, 5, 1366, 758}, Case{1439, 799, 0, 0, 1438, 799},
        Case{1000, 1000, 0, 222, 1000, 555}, Case{721, 401, 0, 0, 721, 400}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    auto at = console::raster::placeRaster(c.width, c.height);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
    EXPECT_EQ(at.width, c.pictureWidth);
    EXPECT_EQ(at.height, c.pictureHeight);
    for (int dot = 0; dot < 720; ++dot) {
      int wide = at.columnOf(dot + 1) - at.columnOf(dot);
      ASSERT_TRUE(wide == 1 || wide == 2) << "dot column " << dot << ": " << wide;
      ASSERT_EQ(at.rasterColumn(at.columnOf(dot)), dot);
    }
    for (int dot = 0; dot < 400; ++dot) {
      int high = at.rowOf(dot + 1) - at.rowOf(dot);
      ASSERT_TRUE(high == 1 || high == 2) << "dot row " << dot << ": " << high;
      ASSERT_EQ(at.rasterRow(at.rowOf(dot)), dot);
    }
  }
}

// A window manager may make the window smaller than the picture: it shrinks,
// keeping its shape, and stays inside the window.
TEST(WindowPlacement, ASmallerOutputGetsThePictureShrunkAndCentred) {
  struct Case {
    int width, height, x, y, pictureWidth, pictureHeight;
  };
  for (Case c : {Case{700, 380, 8, 0, 684, 380}, Case{400, 300, 0, 39, 400, 222},
                 Case{719, 400, 0, 0, 719, 399}, Case{720, 399, 1, 0, 718, 399}, Case{1441, 1, 720, 0, 1, 1},
                 Case{1, 801, 0, 400, 1, 1}, Case{1, 1, 0, 0, 1, 1}}) {
    auto at = console::raster::placeRaster(c.width, c.height);
    EXPECT_EQ(at.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(at.y, c.y) << c.width << "x" << c.height;
    EXPECT_EQ(at.width, c.pictureWidth) << c.width << "x" << c.height;
    EXPECT_EQ(at.height, c.pictureHeight) << c.width << "x" << c.height;
  }
}

TEST(WindowPhases, BlinkAndCursorFollowTheVgaFrameCounts) {
  // 16 frames of 70.086 Hz per blink phase, 8 per cursor phase.
  EXPECT_NEAR(console::raster::BLINK_PHASE_SECONDS, 0.2283, 0.0001);
  EXPECT_NEAR(console::raster::CURSOR_PHASE_SECONDS, 0.1141, 0.0001);
  struct Case {
    double seconds;
    bool blinkHidden, cursorOn;
  };
  for (Case c : {Case{0.0, false, true}, Case{0.12, false, false}, Case{0.23, true, true},
                 Case{0.35, true, false}, Case{0.46, false, true}}) {
    auto phases = console::raster::phasesAt(c.seconds);
    EXPECT_EQ(phases.blinkHidden, c.blinkHidden) << c.seconds;
    EXPECT_EQ(phases.cursorOn, c.cursorOn) << c.seconds;
  }
  // Nothing that blinks: no wake-up is due.
  EXPECT_EQ(console::raster::nextPhaseChange(1.0, false, false), HUGE_VAL);
  EXPECT_NEAR(console::raster::nextPhaseChange(0.2, true, false), 0.2283, 0.0001);
  EXPECT_NEAR(console::raster::nextPhaseChange(0.2, true, true), 0.2283, 0.0001);
  EXPECT_NEAR(console::raster::nextPhaseChange(0.05, true, true), 0.1141, 0.0001);
}

// A status (a replay paused) goes into the title, never onto the picture,
// and taking it away gives the program's own title back.
TEST_F(WindowPixels, AStatusShowsInTheTitleAndLeavesThePicture) {
  put(1, 1, "A", 7, 0);
  console::backend().showStatus("replay paused");
  EXPECT_EQ(console::window::windowTitle(), "test - replay paused");
  window.showAt(BLINK_ON_CURSOR_OFF);
  expectGlyph(1, 1, 'A', LIGHT_GREY, BLACK);
  expectFilled(25, 80, BLACK);
  console::backend().showStatus("");
  EXPECT_EQ(console::window::windowTitle(), "test");
}

}  // namespace
