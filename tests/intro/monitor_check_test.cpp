// The monitor adjustment screen on a monochrome display.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/display.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "intro/intro_state.h"
#include "tests/intro/intro_harness.h"

namespace twf::test {
namespace {

struct RowCase {
  int row;
  int col;
  const char *utf8;
  int color;
};

TEST_F(IntroTest, MonochromeShowsTheMonitorCheckFirst) {
  // Set after the fixture's SetUp and before the run, which chooses its path by the display.
  console::headless::setMonochrome(true);
  recordWaits([](int wait) { return wait == 0 ? ESC : std::string(); });
  console::headless::RunResult result = runIntro();
  // This has to stop the test on failure: indexing the map with a missing 0 would insert an empty
  // snapshot, and the checks below would then examine a screen nobody recorded.
  ASSERT_TRUE(snapshots.count(0));
  const console::ScreenModel &s = snapshots[0].screen;
  const RowCase rows[] = {
      {1, 1, "You are using a monochrome monitor.....│", 15},
      {2, 1, "───────────────────────────────────────┘", 15},
      {5, 1, "                  ════▐═════├─┤══", 3},
      {9, 1, "                      ▐    ════════├─┤════├─┤══════▐═════════════════        ", 3},
      {13, 1, "     ════├─┤══════════╗            ├─┤    ", 3},
      {17, 1, "║   ■  ■ ├─┤■  ■  ■  ■║    ■   ■   ├─┤ ■   ■   ■   ▐  ■   ■    ■   ■   ■   ■  ║", 3},
      {18, 1, "╚═════════════════════════════════════════════════════════════════════════════╝", 3},
      {20, 5, "      Please  adjust  your  monitor's controls so that the playfield is", 15},
      {21, 5, "just visable and so that the 3 enemies (*) and  your  character (#) are", 15},
      {23, 5, "will not blend in with the background (and be impossible to see).", 15},
      {25, 25, "<<<Press any key to continue>>>", 15},
  };
  for (const RowCase &r : rows) {
    // The table is written in UTF-8, where a box character takes three bytes. After the conversion
    // each character is one byte, so size() counts screen columns and i can serve as a column
    // offset.
    std::string expected = console::cp437(r.utf8);
    EXPECT_EQ(rowOf(s, r.row).substr(static_cast<std::size_t>(r.col - 1), expected.size()), expected)
        << r.row;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const console::Cell &c = s.cells[r.row - 1][r.col - 1 + static_cast<int>(i)];
      // Among the listed rows only the text of row 21 holds these two characters, so their colour
      // is left out there.
      if (c.ch != '#' && c.ch != '*') {
        EXPECT_EQ(c.fg, r.color) << r.row << "," << r.col + static_cast<int>(i);
      }
    }
  }
  struct Figure {
    int row, col;
    char ch;
  };
  // One player and three enemies, as the text on row 21 says. They are bright (15) while the
  // playfield around them is in colour 3. Rows and columns count from 1, so indexing subtracts 1.
  for (Figure f : {Figure{8, 50, '#'}, Figure{8, 35, '*'}, Figure{15, 11, '*'}, Figure{13, 72, '*'}}) {
    EXPECT_EQ(s.cells[f.row - 1][f.col - 1].ch, f.ch) << f.row << "," << f.col;
    EXPECT_EQ(s.cells[f.row - 1][f.col - 1].fg, 15) << f.row << "," << f.col;
  }
  EXPECT_FALSE(s.cursorVisible);
  // Rows 23 and 25 end in a cursor home, which leaves no mark on the screen.
  const std::string row23 = "will not blend in with the background (and be impossible to see).";
  // The text has 65 characters: 4 blanks before it and 76 - 65 = 11 after it fill the 80 columns.
  EXPECT_EQ(rowOf(s, 23), "    " + row23 + std::string(76 - row23.size(), ' '));
  EXPECT_EQ(rowOf(s, 25), std::string(24, ' ') + "<<<Press any key to continue>>>" + std::string(25, ' '));
  EXPECT_EQ(s.cursorRow, 1);
  EXPECT_EQ(s.cursorCol, 1);
  // The text block starts on row 20, so a scroll by one line would have moved its first line here.
  EXPECT_EQ(rowOf(s, 19), std::string(80, ' '));  // rows 23 and 25 did not scroll the screen

  // Esc there ends the program before the introduction begins.
  EXPECT_EQ(result.exitStatus, 0);
  // The monitor check is wait 0 for the recorder but does not add to waitCount.
  EXPECT_EQ(intro.waitCount, 0);
  EXPECT_TRUE(clearedToDefault(console::screen()));
}

// With "delay" gone, a clean exit and an empty report show that the file is not read until the
// check has been passed.
TEST_F(IntroTest, MonitorCheckNeedsNoDelayFileBeforeItIsDismissed) {
  std::remove(dir.file("delay").c_str());
  console::headless::setMonochrome(true);
  console::headless::typeKey(ESC);
  console::headless::RunResult result = runIntro();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.report, "");
  EXPECT_TRUE(clearedToDefault(console::screen()));
}

TEST_F(IntroTest, KeyThatDismissesTheMonitorCheckIsConsumed) {
  console::headless::setMonochrome(true);
  console::headless::typeKeys({"x", ESC});
  runIntro();
  // "x" dismisses the check and Esc ends wait 1. Had "x" stayed in the buffer, wait 1 would have
  // swallowed it and the count would be 2.
  EXPECT_EQ(intro.waitCount, 1);
}

TEST_F(IntroTest, MonochromeUsesBrightEnemies) {
  console::headless::setMonochrome(true);
  // The recorder types "x" at wait 0 only, so the introduction then runs through all its waits.
  recordWaits([](int wait) { return wait == 0 ? "x" : ""; });
  runIntro();
  EXPECT_EQ(display.displayKind, "Mono");
  EXPECT_EQ(intro.waitCount, 238);
  auto waits = sectionWaits("The Enemies");
  ASSERT_EQ(waits.size(), 18u);
  const console::ScreenModel &s = waits.back()->screen;
  // Row 11, column 63: where the enemy stands at the last of the 18 waits. On a colour display it
  // is drawn in 4 instead of 15.
  EXPECT_EQ(s.cells[10][62].ch, '*');
  EXPECT_EQ(s.cells[10][62].fg, 15);
}

TEST_F(IntroTest, ColourNeverShowsTheMonitorCheck) {
  recordWaits();
  runIntro();
  EXPECT_EQ(display.displayKind, "Color");
  ASSERT_FALSE(snapshots.empty());
  // The map is ordered by wait number, so its first key is the earliest wait recorded.
  EXPECT_EQ(snapshots.begin()->first, 1);  // no poll before the first wait
  for (const auto &[wait, snap] : snapshots)
    EXPECT_EQ(rowOf(snap.screen, 1).find("monochrome"), std::string::npos) << wait;
}

}  // namespace
}  // namespace twf::test
