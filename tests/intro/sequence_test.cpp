// The whole introduction run end to end: waits, timing, the player's cells
// and the enemy.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/display.h"
#include "common/glyphs.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "intro/intro_state.h"
#include "intro/sections.h"
#include "tests/intro/intro_harness.h"

namespace twf::test {
namespace {

using console::headless::RunResult;

// The path of a player who stands still: the same cell once per wait.
Cells repeated(int count, int row, int col) { return Cells(static_cast<std::size_t>(count), {row, col}); }

// Both ends are included: along(8, 10, 17) gives eight cells.
Cells along(int row, int fromCol, int toCol) {
  Cells cells;
  for (int c = fromCol; c <= toCol; ++c) cells.emplace_back(row, c);
  return cells;
}

// Keeps order and duplicates, because a path has one entry per wait and not one per distinct cell.
Cells joined(std::initializer_list<Cells> parts) {
  Cells all;
  for (const Cells &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Where the single player "#" stands at each wait of a section.
Cells playerPath(const std::vector<const WaitSnapshot *> &waits) {
  Cells path;
  for (const WaitSnapshot *w : waits) {
    Cells cells = playerCells(w->screen);
    // EXPECT rather than ASSERT, since googletest's ASSERT macros need a function that returns
    // void.
    EXPECT_EQ(cells.size(), 1u) << "waits so far " << path.size();
    // A wait without a player adds (0, 0), which is no screen cell, so later entries keep their
    // wait index.
    path.push_back(cells.empty() ? std::pair{0, 0} : cells.front());
  }
  return path;
}

TEST_F(IntroTest, MakesTwoHundredThirtyEightWaitsTakingAtLeastHalfASecondEach) {
  writeDelay(" .5 ");
  RunResult result = runIntro();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.report, "");
  EXPECT_EQ(intro.waitCount, 238);
  double elapsed = console::headless::now() - START_SECONDS;
  // 238 waits of 0.5 seconds make 119 seconds.
  EXPECT_GE(elapsed, 119.0);
  // Each wait ends within a clock step of its delay; nothing waits twice.
  EXPECT_LE(elapsed, 238 * (0.5 + 1 / 18.2 + 0.01) + 2.0);
  EXPECT_TRUE(clearedToDefault(console::screen()));
}

TEST_F(IntroTest, WithoutDelayRunsAsFastAsTheConsoleAllows) {
  RunResult result = runIntro();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(intro.waitCount, 238);
  // A wait of no time takes none: only the one-second pause at the end
  // (up to a clock step more) is left, against a clock step a wait before.
  EXPECT_LT(console::headless::now() - START_SECONDS, 1.0 + 1 / 18.2 + 1e-9);
}

TEST_F(IntroTest, WaitSpanningMidnightStillEnds) {
  // The clock starts three seconds before midnight. Of the 119 seconds of waiting, 3 fall before
  // it, so at least 116 remain to be read on the new day's clock.
  console::headless::setClock(86400.0 - 3.0);
  writeDelay(" .5 ");
  RunResult result = runIntro();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(intro.waitCount, 238);
  EXPECT_GE(console::headless::now(), 116.0);
}

TEST_F(IntroTest, EachSectionShowsItsObjectAndDescription) {
  struct Caption {
    const char *title;
    const char *text;
  };
  const Caption captions[] = {
      {"Ladder", "You can move vertically on, jump to, and drop off of ladders."},
      {"Vine", "You may slide down vines.  They are too slippery to climb up."},
      {"Rope", "May be crossed by hand, or by walking on."},
      {"Wall", "If a wall isn't far off the ground, it can be jumped over."},
      {"Secret Plans", "Worth 50 points each, and must be obtained to clear levels"},
      {"The Enemies", "Even brushing against one is fatal.  Avoid at all costs."},
  };
  recordWaits();
  runIntro();
  for (const Caption &c : captions) {
    SCOPED_TRACE(c.title);
    auto waits = sectionWaits(c.title);
    ASSERT_FALSE(waits.empty());
    // The first wait of the section is used, so the caption must be up before the player takes a
    // step.
    const console::ScreenModel &s = waits.front()->screen;
    std::string title = c.title, text = c.text;
    // Both labels are 14 characters wide, so 66 columns are left for the text. It starts in column
    // 15, index 14, where the colour changes from 15 to 12.
    EXPECT_EQ(rowOf(s, 20), "     Object : " + title + std::string(66 - title.size(), ' '));
    EXPECT_EQ(rowOf(s, 22), "Discription : " + text + std::string(66 - text.size(), ' '));
    EXPECT_EQ(s.cells[19][0].fg, 15);
    EXPECT_EQ(s.cells[19][13].fg, 15);
    EXPECT_EQ(s.cells[19][14].fg, 12);
    EXPECT_EQ(s.cells[21][14].fg, 12);
  }
}

TEST_F(IntroTest, PlayerWalksTheListedCellsOfEachSection) {
  struct Section {
    const char *title;
    Cells path;
  };
  // Each path starts where the section before it left the player, so changing one end cell moves
  // the next start. "Rope" is missing because one of its waits shows two player cells, which
  // playerPath does not accept. With its 47 waits the sections add up to 47 + 38 + 47 + 51 + 37 +
  // 18 = 238.
  const Section sections[] = {
      {"Ladder", joined({repeated(28, 11, 10),
                         {{11, 10}, {10, 10}, {9, 10}},
                         along(8, 10, 17),
                         {{9, 17}, {10, 17}, {11, 17}},
                         repeated(5, 11, 17)})},
      {"Vine", joined({repeated(18, 11, 17),
                       {{11, 17}, {10, 17}, {9, 17}},
                       along(8, 17, 26),
                       {{9, 26}, {10, 26}},
                       repeated(5, 11, 26)})},
      {"Wall", joined({repeated(23, 11, 43),
                       {{11, 43}, {10, 44}, {9, 44}, {8, 44}, {9, 45}, {10, 45}, {11, 45}},
                       repeated(9, 11, 45),
                       {{11, 45}, {10, 45}, {9, 46}, {8, 46}, {9, 47}, {10, 47}, {11, 47}},
                       repeated(5, 11, 47)})},
      {"Secret Plans", joined({repeated(16, 11, 47), along(11, 47, 62), repeated(5, 11, 62)})},
      {"The Enemies", repeated(18, 11, 62)},
  };
  recordWaits();
  runIntro();
  for (const Section &s : sections) {
    SCOPED_TRACE(s.title);
    // The vectors are compared whole, so an extra or missing wait fails as well as a wrong cell.
    EXPECT_EQ(playerPath(sectionWaits(s.title)), s.path);
  }
}

TEST_F(IntroTest, RopeCrossingLeavesTheRowAsItWasAndTheLastStepToTheNextFrame) {
  recordWaits();
  runIntro();
  auto waits = sectionWaits("Rope");
  // In order: 21 frames (waits 0-20), 2 steps up (21-22), 18 cells along the rope (23-40), the
  // step down (41) and 5 frames (42-46).
  ASSERT_EQ(waits.size(), 21u + 2 + 18 + 1 + 5);
  // Wait 22 is the step at (10, 26): row 9 is still the strip of the last frame.
  std::string before = rowOf(waits[22]->screen, 9);
  for (int i = 0; i < 18; ++i) {
    // Starts again from the untouched row for each column, so a "#" left behind in the previous
    // column fails the comparison.
    std::string expected = before;
    expected[static_cast<std::size_t>(25 + i)] = '#';
    EXPECT_EQ(rowOf(waits[23 + static_cast<std::size_t>(i)]->screen, 9), expected) << "column " << 26 + i;
  }
  // Nothing is written back after the step down to (10, 43): the next frame's
  // wait still shows it beside the player.
  EXPECT_EQ(playerCells(waits[42]->screen), (Cells{{10, 43}, {11, 43}}));
  // The frame drawn after wait 42 covers row 10 again, and only the player on row 11 is left.
  EXPECT_EQ(playerCells(waits[43]->screen), (Cells{{11, 43}}));
}

TEST_F(IntroTest, LadderStepsPutTheRungsBackInTheTileColour) {
  recordWaits();
  runIntro();
  auto waits = sectionWaits("Ladder");
  // Waits 0-27 are frames, and the climb follows at 28, 29 and 30 on rows 11, 10 and 9.
  const console::ScreenModel &atTop = waits[30]->screen;  // the step at (9, 10)
  ASSERT_EQ(playerCells(atTop), (Cells{{9, 10}}));
  // The two rows the player has already left must show the ladder again.
  for (int row : {10, 11}) {
    EXPECT_EQ(atTop.cells[row - 1][9].ch, static_cast<unsigned char>(ROPE)) << row;
    EXPECT_EQ(atTop.cells[row - 1][9].fg, display.tileColor) << row;
  }
  EXPECT_EQ(atTop.cells[8][9].fg, display.textColor);
}

TEST_F(IntroTest, PlansAreTakenAndNeverComeBack) {
  recordWaits();
  runIntro();
  auto countPlans = [](const console::ScreenModel &s) {
    // rowOf gives one byte per cell, so counting bytes counts plans.
    std::string row = rowOf(s, 11);
    return std::count(row.begin(), row.end(), PLAN);
  };
  auto plans = sectionWaits("Secret Plans");
  ASSERT_EQ(plans.size(), 37u);
  EXPECT_EQ(countPlans(plans[15]->screen), 8);  // the last frame before the walk
  // Waits 16 to 31 are the walk from column 47 to 62, which picks the plans up. The five frames
  // after it start at 32.
  for (std::size_t i = 32; i < plans.size(); ++i) EXPECT_EQ(countPlans(plans[i]->screen), 0) << i;
  for (const WaitSnapshot *w : sectionWaits("The Enemies")) EXPECT_EQ(countPlans(w->screen), 0);
}

TEST_F(IntroTest, EnemyComesInFromTheRightOneColumnPerFrame) {
  recordWaits();
  runIntro();
  auto waits = sectionWaits("The Enemies");
  ASSERT_EQ(waits.size(), 18u);
  // Starts at 1 because the enemy is not on the screen yet at wait 0.
  for (std::size_t i = 1; i < waits.size(); ++i) {
    std::string row11 = rowOf(waits[i]->screen, 11);
    // Runs from column 79 at wait 1 to 63 at wait 17. The frame after the last wait moves the
    // enemy once more, to the 62 checked at the end.
    int col = 81 - static_cast<int>(i) - 1;  // drawn by the previous frame
    EXPECT_EQ(row11.find('*'), static_cast<std::size_t>(col - 1)) << i;
    // A count of one shows that the enemy leaves no trail in the columns it has passed.
    EXPECT_EQ(std::count(row11.begin(), row11.end(), '*'), 1) << i;
    EXPECT_EQ(waits[i]->screen.cells[10][col - 1].fg, 4);
  }
  EXPECT_EQ(rowOf(waits[0]->screen, 11).find('*'), std::string::npos);
  EXPECT_EQ(intro.demoEnemyCol, 62);
}

TEST_F(IntroTest, EndingShowsThePlayerCaughtBesideTheEnemy) {
  runIntro();
  // The state is left as the last frame left it; draw the ending on it.
  console::setColor(7, 0);
  // Clearing first means that what is found below was drawn by showEnding.
  console::clearScreen();
  showEnding();
  EXPECT_EQ(console::readCell(11, 61), '#');
  EXPECT_EQ(console::readCellColor(11, 61), 15);
  EXPECT_EQ(console::readCell(10, 62), '/');
  EXPECT_EQ(console::readCellColor(10, 62), 2);
  // Ten characters from column 58 end in column 67, hence the colour checks at both ends.
  EXPECT_EQ(console::headless::textAt(9, 58, 10), "Arrrggg!!!");
  EXPECT_EQ(console::readCellColor(9, 58), 2);
  EXPECT_EQ(console::readCellColor(9, 67), 2);
}

TEST_F(IntroTest, EndingStaysOnTheScreenForAMomentBeforeTheClear) {
  runIntro();
  // The first run only measures how long a full run takes on the virtual clock.
  double runSeconds = console::headless::now() - START_SECONDS;

  // The same run again, stopped a little before its end.
  SetUp();
  // The pause after the last wait lasts about a second, so stopping 0.3 seconds early lands inside
  // it, after the ending is drawn and before the clear.
  console::headless::setIdleLimit(runSeconds - 0.3);
  // The exception leaves the screen and the state as they were at that moment, which is what the
  // checks below read.
  EXPECT_THROW(runIntro(), console::headless::VirtualTimeout);
  EXPECT_EQ(intro.waitCount, 238);
  struct Shown {
    int row, col;
    const char *text;
    int color;
  };
  const Shown shown[] = {
      {11, 61, "#", 15},           {11, 62, "*", 4}, {10, 62, "/", 2}, {9, 58, "Arrrggg!!!", 2},
      {20, 15, "The Enemies", 12},
  };
  for (const Shown &s : shown) {
    std::string text = s.text;
    EXPECT_EQ(console::headless::textAt(s.row, s.col, static_cast<int>(text.size())), text) << s.text;
    for (int c = s.col; c < s.col + static_cast<int>(text.size()); ++c)
      EXPECT_EQ(console::readCellColor(s.row, c), s.color) << s.text << " column " << c;
  }
  // The player stood in column 62 during the last section. That cell now holds the enemy, and no
  // second "#" may remain.
  EXPECT_EQ(playerCells(console::screen()), (Cells{{11, 61}}));
}

}  // namespace
}  // namespace twf::test
