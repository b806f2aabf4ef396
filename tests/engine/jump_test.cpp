// The jump: its trace, ceilings, ropes caught, plans on the way, side steps,
// hops onto walls, and the test-play differences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/display.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/cells.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "tests/support/play_fixture.h"

namespace twf {
namespace {

using test::act;
using test::drawLevel;
using test::playRecord;
using test::resetEngine;
using test::rowText;

// Rows 2-11; the player stands on row 10, column 4, on the floor of row 11.
// Each extra cell is (row, column, UTF-8 character).
struct Extra {
  int row, col;
  const char *ch;
};

void jumpLevel(const std::vector<Extra> &extras, const char *floor = "════════════") {
  std::vector<std::string> rows(10, std::string(12, ' '));
  rows[8] = "  #         ";
  std::vector<std::string> utf8(rows.begin(), rows.end());
  utf8[9] = floor;
  drawLevel(utf8);
  for (const Extra &e : extras) {
    drawCell(e.row, e.col, console::cp437(e.ch));
    if (console::cp437(e.ch)[0] == PLAN) ++play.plansLeft;
  }
}

std::vector<int> tickRows() {
  std::vector<int> out;
  for (const auto &t : playRecord().ticks) out.push_back(t.row);
  return out;
}

TEST(Jump, StandingJumpShowsFiveRowsInFiveTicks) {
  resetEngine();
  jumpLevel({});
  act(KEY_UP);
  EXPECT_EQ(tickRows(), (std::vector<int>{9, 8, 7, 8, 9}));
  for (const auto &t : playRecord().ticks) {
    EXPECT_TRUE(t.playerShown);
    EXPECT_EQ(t.col, 4);
  }
  EXPECT_EQ(play.playerRow, 10);
  EXPECT_EQ(play.underPlayer, ' ');
  EXPECT_FALSE(play.jumping);
  for (int row = 2; row <= 9; ++row) EXPECT_EQ(rowText(row), "") << row;  // nothing left behind
  EXPECT_EQ(rowText(10), "  #");
}

struct CeilingCase {
  const char *name;
  int row;
  const char *ch;
  std::vector<int> ticks;
  int endRow;
  char under;
};

class JumpCeiling : public ::testing::TestWithParam<CeilingCase> {};

TEST_P(JumpCeiling, StopsCatchesOrFallsBack) {
  const CeilingCase &c = GetParam();
  resetEngine();
  jumpLevel({{c.row, 4, c.ch}});
  act(KEY_UP);
  EXPECT_EQ(tickRows(), c.ticks) << c.name;
  EXPECT_EQ(play.playerRow, c.endRow) << c.name;
  EXPECT_EQ(play.underPlayer, c.under) << c.name;
  EXPECT_FALSE(play.jumping) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Ceilings, JumpCeiling,
                         ::testing::Values(
                             // Solid two rows up: stopped in the first step, not yet drawn, falls back.
                             CeilingCase{"wall two rows up", 8, "═", {10}, 10, ' '},
                             CeilingCase{"other solid two rows up", 8, "▒", {10}, 10, ' '},
                             CeilingCase{"wall three rows up", 7, "═", {9, 9, 10}, 10, ' '},
                             // A rope or rung two or three rows up is caught.
                             CeilingCase{"rope two rows up", 8, "─", {}, 8, ROPE},
                             CeilingCase{"rope three rows up", 7, "─", {9}, 7, ROPE},
                             // Four rows up is out of reach.
                             CeilingCase{"rope four rows up", 6, "─", {9, 8, 7, 8, 9}, 10, ' '}));

TEST(Jump, AWallDirectlyAboveStartsNoJump) {
  resetEngine();
  jumpLevel({{9, 4, "═"}});
  act(KEY_UP);
  EXPECT_TRUE(playRecord().ticks.empty());
  EXPECT_EQ(play.playerRow, 10);
}

TEST(Jump, AnEnemyAboveWhileRisingCatches) {
  resetEngine();
  jumpLevel({{8, 4, "*"}});
  EXPECT_THROW(act(KEY_UP), test::Caught);
}

TEST(Jump, TakesPlansAsTheRiseReachesThem) {
  for (int row : {9, 8, 7}) {
    resetEngine();
    jumpLevel({{row, 4, "■"}});
    act(KEY_UP);
    EXPECT_EQ(playRecord().plansTaken, 1) << row;
    EXPECT_EQ(tickRows(), (std::vector<int>{9, 8, 7, 8, 9})) << row;
    EXPECT_EQ(rowText(row), "") << row;
  }
  resetEngine();
  jumpLevel({{6, 4, "■"}});  // above the top of the jump
  act(KEY_UP);
  EXPECT_EQ(playRecord().plansTaken, 0);
  EXPECT_EQ(rowText(6), "  ■");
}

TEST(Jump, APlanRightAboveIsTakenEvenUnderALowCeiling) {
  // The jump takes the plan before its first step finds the ceiling; he
  // falls back into his cell and the plan's cell is empty.
  resetEngine();
  jumpLevel({{9, 4, "■"}, {8, 4, "═"}});
  act(KEY_UP);
  EXPECT_EQ(playRecord().plansTaken, 1);
  EXPECT_EQ(play.plansLeft, 0);
  EXPECT_EQ(rowText(9), "");
  EXPECT_EQ(rowText(10), "  #");
}

TEST(JumpSideSteps, HoldingRightCrossesAGap) {
  resetEngine();
  jumpLevel({}, "═══   ══════");  // a gap at columns 5-7
  console::headless::typeKeys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});
  act(KEY_UP);
  EXPECT_EQ(play.playerRow, 10);
  EXPECT_EQ(play.playerCol, 8);
  std::vector<std::pair<int, int>> cells;
  for (const auto &t : playRecord().ticks) cells.emplace_back(t.row, t.col);
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{9, 4}, {8, 5}, {7, 5}, {8, 6}, {9, 7}}));
  // Keys are read after the first rising step and after each falling step.
  EXPECT_EQ(console::pollKey(), KEY_RIGHT);
  EXPECT_EQ(console::pollKey(), KEY_RIGHT);
  EXPECT_EQ(console::pollKey(), "");
}

TEST(JumpSideSteps, WithoutKeysHeFallsIntoTheGapHeMissed) {
  resetEngine();
  jumpLevel({}, "═══   ══════");
  console::headless::typeKeys({KEY_RIGHT});
  act(KEY_UP);
  EXPECT_EQ(play.playerCol, 5);
  EXPECT_EQ(play.playerRow, 23);  // down through the gap onto the frame
}

TEST(JumpSideSteps, ABlockedSideStopsEveryLaterSideStep) {
  // A vine beside him at the first key blocks; later keys toward that side,
  // where the way would be open, are refused in this jump.
  for (int dir : {+1, -1}) {
    resetEngine();
    jumpLevel({{8, 4 + dir, "▌"}});
    const std::string &key = dir > 0 ? KEY_RIGHT : KEY_LEFT;
    console::headless::typeKeys({key, key, key, key});
    act(KEY_UP);
    EXPECT_EQ(play.playerCol, 4) << dir;
    EXPECT_EQ(play.playerRow, 10) << dir;
    EXPECT_FALSE(play.sideBlocked) << dir;  // cleared at the end of the jump
  }
}

TEST(JumpSideSteps, WithoutTypeAheadTheFirstSideStepEmptiesTheQueue) {
  resetEngine();
  switches.typeAhead = false;
  jumpLevel({});
  console::headless::typeKeys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});
  act(KEY_UP);
  EXPECT_EQ(rowText(10), "   #");  // one column, not three
  EXPECT_EQ(console::pollKey(), "");
}

TEST(JumpSideSteps, OutFromUnderARopeWhileFallingHeCatchesIt) {
  // A side step on the way down takes him under a rope; a wall end below
  // stops the fall one row down, low enough to reach up and catch the rope.
  resetEngine();
  jumpLevel({{7, 5, "─"}, {9, 5, "║"}, {10, 5, "║"}});
  console::headless::typeKeys({"x", KEY_RIGHT});  // the first key is read while rising
  act(KEY_UP);
  EXPECT_EQ(play.playerRow, 7);
  EXPECT_EQ(play.playerCol, 5);
  EXPECT_EQ(play.underPlayer, ROPE);
  EXPECT_EQ(rowText(7), "   #");
  EXPECT_EQ(rowText(8), "");
  EXPECT_EQ(rowText(9), "   ║");
}

TEST(JumpSideSteps, IntoARopeWhileFallingHangsThere) {
  resetEngine();
  jumpLevel({{8, 6, "─"}, {8, 7, "─"}});
  console::headless::typeKeys({KEY_RIGHT, KEY_RIGHT});
  act(KEY_UP);
  EXPECT_EQ(play.playerRow, 8);
  EXPECT_EQ(play.playerCol, 6);
  EXPECT_EQ(play.underPlayer, ROPE);
  EXPECT_FALSE(play.jumping);
  EXPECT_EQ(rowText(8), "    #─");
}

TEST(JumpSideSteps, APlanBesideIsTaken) {
  resetEngine();
  jumpLevel({{8, 5, "■"}});
  console::headless::typeKeys({KEY_RIGHT});
  act(KEY_UP);
  EXPECT_EQ(playRecord().plansTaken, 1);
  EXPECT_EQ(play.playerCol, 5);
  EXPECT_EQ(rowText(8), "");
}

struct HopCase {
  const char *top;  // the wall's top cell, beside him at the height he reached
  bool opensOnTop;  // a space above it
};

class JumpHop : public ::testing::TestWithParam<HopCase> {};

TEST_P(JumpHop, OntoAWallsTop) {
  const HopCase &c = GetParam();
  resetEngine();
  std::vector<Extra> wall = {{8, 5, c.top}, {9, 5, "║"}, {10, 5, "║"}};
  if (!c.opensOnTop) wall.push_back({7, 5, "═"});
  jumpLevel(wall);
  console::headless::typeKeys({KEY_RIGHT});
  act(KEY_UP);
  if (c.opensOnTop) {
    EXPECT_EQ(play.playerRow, 7);
    EXPECT_EQ(play.playerCol, 5);
    EXPECT_EQ(play.underPlayer, ' ');
    EXPECT_EQ(test::cellText(8, 5), c.top);  // the wall is drawn back after he rose out of it
  } else {
    EXPECT_EQ(play.playerRow, 10);
    EXPECT_EQ(play.playerCol, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Walls, JumpHop,
                         ::testing::Values(HopCase{"═", true}, HopCase{"║", true}, HopCase{"╗", true},
                                           HopCase{"═", false}, HopCase{"╔", false}));

TEST(JumpHop, APlanOnTheWallsTopIsTaken) {
  resetEngine();
  jumpLevel({{7, 5, "■"}, {8, 5, "║"}, {9, 5, "║"}, {10, 5, "║"}});
  console::headless::typeKeys({KEY_RIGHT});
  act(KEY_UP);
  EXPECT_EQ(playRecord().plansTaken, 1);
  EXPECT_EQ(play.playerRow, 7);
  EXPECT_EQ(play.playerCol, 5);
}

// Up out of a rope or ladder he stepped into on the way up, he lands on
// top of it: he stands on it, and stepping away leaves nothing behind.
class JumpOutOfAHold : public ::testing::TestWithParam<const char *> {};

TEST_P(JumpOutOfAHold, LandsOnTopOfIt) {
  const char *hold = GetParam();
  resetEngine();
  jumpLevel({{8, 5, hold}});
  console::headless::typeKeys({KEY_RIGHT});
  act(KEY_UP);
  EXPECT_EQ(play.playerRow, 7);
  EXPECT_EQ(play.playerCol, 5);
  EXPECT_EQ(play.underPlayer, ' ');
  EXPECT_EQ(rowText(7), "   #");
  EXPECT_EQ(rowText(8), std::string("   ") + hold);
  act(KEY_LEFT);  // off the top and down to the floor
  EXPECT_EQ(rowText(7), "");
  EXPECT_EQ(rowText(8), std::string("   ") + hold);
  EXPECT_EQ(rowText(10), "  #");
}

INSTANTIATE_TEST_SUITE_P(Holds, JumpOutOfAHold, ::testing::Values("─", "├", "┤"));

// A rope right above where the jump ends is not caught: at the top of the
// jump (on a wall's top, two rows up), nor when he lands on a floor ("═"
// settles him at once) after a side step at the last moment.
struct OutOfReachCase {
  const char *name;
  std::vector<Extra> extras;
  std::vector<std::string> keys;
  int row;  // where he ends, in column 5, with the rope above him
};

class JumpRopeOutOfReach : public ::testing::TestWithParam<OutOfReachCase> {};

TEST_P(JumpRopeOutOfReach, IsNotCaught) {
  const OutOfReachCase &c = GetParam();
  resetEngine();
  jumpLevel(c.extras);
  console::headless::typeKeys(c.keys);
  act(KEY_UP);
  EXPECT_EQ(play.playerRow, c.row);
  EXPECT_EQ(play.playerCol, 5);
  EXPECT_EQ(play.underPlayer, ' ');
  EXPECT_EQ(rowText(c.row - 1), "   ─");
  EXPECT_EQ(rowText(c.row), "   #");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JumpRopeOutOfReach,
    ::testing::Values(OutOfReachCase{"AtTheTopOnAWall",
                                     {{6, 5, "─"}, {8, 5, "║"}, {9, 5, "║"}, {10, 5, "║"}},
                                     {KEY_RIGHT},
                                     7},
                      OutOfReachCase{"LandingOnAFloor", {{9, 5, "─"}}, {"x", "x", "x", KEY_RIGHT}, 10}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(Jump, InDarkModeTheEndOfAJumpLightsAroundHim) {
  resetEngine();
  switches.darkMode = true;
  display.tileColor = 0;  // the level drawn invisibly
  jumpLevel({});
  act(KEY_UP);
  ASSERT_EQ(play.playerRow, 10);
  for (int col : {3, 4, 5}) EXPECT_EQ(console::readCellColor(11, col), 3) << col;
  EXPECT_EQ(console::readCellColor(11, 6), 0);  // outside the ring
  EXPECT_EQ(display.tileColor, 3);
}

TEST(Jump, LandingOnAnEnemyCatches) {
  resetEngine();
  jumpLevel({{11, 5, "*"}});
  console::headless::typeKeys({KEY_RIGHT});
  EXPECT_THROW(act(KEY_UP), test::Caught);
}

TEST(Jump, NoJumpFromAVine) {
  resetEngine();
  jumpLevel({});
  play.underPlayer = VINE_LEFT;
  act(KEY_UP);
  EXPECT_TRUE(playRecord().ticks.empty());
  EXPECT_EQ(play.playerRow, 10);
}

TEST(Jump, InsertPausesInMidJumpOnlyWhenThePolicySaysSo) {
  for (bool pauses : {true, false}) {
    resetEngine(false, 5);
    playPolicy.insertPauses = pauses;
    jumpLevel({});
    console::headless::typeKeys({KEY_INSERT});
    if (pauses) {
      EXPECT_THROW(act(KEY_UP), console::headless::VirtualTimeout);
      EXPECT_EQ(test::cellText(25, 50), "P");
      EXPECT_EQ(console::readCellColor(25, 50), 15 + 128);  // blinking white
      EXPECT_EQ(console::readCellColor(8, 4), 15);          // the player shown while paused
    } else {
      act(KEY_UP);
      EXPECT_EQ(playRecord().ticks.size(), 5u);
    }
  }
}

TEST(JumpStepKeys, EachStepWaitsForAKeyThatAlsoSteers) {
  resetEngine(false, 5);
  playPolicy.jumpStepKeys = true;
  switches.stepJumps = true;
  jumpLevel({});
  // Step 1's key steers; the top step's key only advances.
  console::headless::typeKeys({KEY_RIGHT, KEY_RIGHT, "x", "x", "x"});
  act(KEY_UP);
  EXPECT_EQ(play.playerCol, 5);
  EXPECT_EQ(play.playerRow, 10);
  EXPECT_EQ(console::pollKey(), "");
}

TEST(JumpStepKeys, WithoutTheKeyTheStepWaits) {
  resetEngine(false, 5);
  playPolicy.jumpStepKeys = true;
  switches.stepJumps = true;
  jumpLevel({});
  console::headless::typeKeys({"x", "x", "x", "x"});
  EXPECT_THROW(act(KEY_UP), console::headless::VirtualTimeout);
  EXPECT_EQ(playRecord().ticks.size(), 5u);
}

TEST(JumpStepKeys, TheSwitchOffRunsTheJumpByItself) {
  resetEngine(false, 5);
  playPolicy.jumpStepKeys = true;
  switches.stepJumps = false;
  jumpLevel({});
  act(KEY_UP);
  EXPECT_EQ(playRecord().ticks.size(), 5u);
}

TEST(Jump, APlanLeftInHisOwnCellIsTakenOnlyByTheGame) {
  // Something (an enemy passing) leaves a plan in the cell he rises into
  // during the first tick. The game takes it before the next step's tick;
  // test play draws it back, and it is taken only when the falling step
  // finds it below him.
  for (bool takes : {true, false}) {
    resetEngine();
    playPolicy.jumpTakesOwnCellPlan = takes;
    jumpLevel({});
    auto recordTick = playPolicy.tick;
    int takenBySecondTick = -1;
    std::string afterSecondTick;
    playPolicy.tick = [recordTick, &takenBySecondTick, &afterSecondTick] {
      std::size_t n = playRecord().ticks.size();
      if (n == 0) {
        drawCell(8, 4, PLAN);
        ++play.plansLeft;
      }
      if (n == 1) takenBySecondTick = playRecord().plansTaken;
      if (n == 2) afterSecondTick = test::cellText(8, 4);
      recordTick();
    };
    act(KEY_UP);
    EXPECT_EQ(takenBySecondTick, takes ? 1 : 0) << takes;
    EXPECT_EQ(afterSecondTick, " ") << takes;
    EXPECT_EQ(playRecord().plansTaken, 1) << takes;
    EXPECT_EQ(play.playerRow, 10) << takes;
  }
}

}  // namespace
}  // namespace twf
