// The enemies: the chaser's and the wanderers' steps, the tick rhythm, and
// every way an enemy catches the player.
#include "game/engine/enemies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/display.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/cells.h"
#include "game/engine/play_state.h"
#include "tests/support/play_fixture.h"

namespace twf {
namespace {

using test::Caught;
using test::cellText;
using test::drawLevel;
using test::resetEngine;

// The first seed whose even draws come out as given.
int seedFor(const std::vector<int> &draws) {
  // The search has no upper limit, so a list of draws that no seed produces would never return. An
  // empty list fits at once and gives seed 1.
  for (int seed = 1;; ++seed) {
    console::seedRandom(seed);
    bool fits = true;
    // Once one draw differs, the && skips the remaining evenDraw calls. That is harmless, because
    // the next candidate seeds the generator afresh.
    for (int d : draws) fits = fits && evenDraw() == d;
    if (fits) return seed;
  }
}

// Finding the seed uses up the very draws that were looked for, so the generator is seeded again
// to put it back before the first of them.
void seedForDraws(const std::vector<int> &draws) { console::seedRandom(seedFor(draws)); }

// How many draws were taken since seedForDraws (up to 8 looked for).
int drawsTaken(const std::vector<int> &draws) {
  // The next value serves as a fingerprint of where the generator stands. Replaying from the same
  // seed until that value turns up gives the count: after one draw, next is the second value of
  // the sequence, which the loop meets at n = 1. The list must be the one given to seedForDraws,
  // and the generator's position is lost afterwards.
  double next = console::randomUnit();
  console::seedRandom(seedFor(draws));
  for (int n = 0; n <= 8; ++n) {
    if (console::randomUnit() == next) return n;
  }
  // No list has this size, so a position that was not found fails the comparison in the caller.
  return -1;
}

// An enemy the test does not use, far away at the bottom right.
void park(int k) {
  // Enemies 1, 2 and 3 land in columns 75, 77 and 79, with a free column between them, so that
  // none stands directly beside another.
  play.enemyRow[k] = 22;
  play.enemyCol[k] = 73 + 2 * k;
  drawCell(play.enemyRow[k], play.enemyCol[k], ENEMY_GLYPH);
}

// Enemies are numbered from 1, so passing 0 spares none and parks them all.
void parkOthers(int except) {
  for (int k = 1; k <= ENEMY_COUNT; ++k) {
    if (k != except) park(k);
  }
}

// ---- the chaser ------------------------------------------------------------

struct ChaserCase {
  const char *name;
  // The first string is screen row 2 and its first character is column 2. A "1" at index 1 of the
  // second string therefore stands at row 3, column 3, and the expected cells below count in the
  // same way.
  std::vector<std::string> rows;  // "1" the chaser, "#" the player
  char under;                     // the chaser's under-character
  bool falling;                   // chaserFalling before the step
  int row, col;                   // the chaser's cell afterwards
  char underAfter;
  bool fallingAfter;
};

// The fixture holds no state, since the test body sets everything up. The table runs under the
// suite name Cases/ChaserStep, apart from the plain ChaserStep tests further down.
class ChaserStep : public ::testing::TestWithParam<ChaserCase> {};

TEST_P(ChaserStep, FollowsItsRules) {
  const ChaserCase &c = GetParam();
  resetEngine();
  drawLevel(c.rows);
  parkOthers(CHASER);
  // What lies under the chaser cannot be seen in the drawing, where its own glyph takes the cell.
  // The case supplies it, and it decides between rules: standing in a rope is different from
  // standing on a floor in front of one.
  play.underEnemy[CHASER] = c.under;
  play.chaserFalling = c.falling;
  // The step overwrites the position, so the starting cell is kept for the check of what the
  // chaser leaves behind.
  int fromRow = play.enemyRow[CHASER], fromCol = play.enemyCol[CHASER];
  chaserStep();
  EXPECT_EQ(play.enemyRow[CHASER], c.row);
  EXPECT_EQ(play.enemyCol[CHASER], c.col);
  EXPECT_EQ(play.underEnemy[CHASER], c.underAfter);
  EXPECT_EQ(play.chaserFalling, c.fallingAfter);
  // A chaser that stayed put has left no cell to look at, so the screen is checked only after a
  // move.
  if (c.row != fromRow || c.col != fromCol) {
    // The cell it left shows its old under-character again.
    EXPECT_EQ(static_cast<char>(console::readCell(fromRow, fromCol)), c.under);
  }
}

// One step can hold two moves. In LeftThenDownAGap the chaser starts at row 3, column 5, steps
// left to column 4, finds a space below and ends at row 4 with chaserFalling set. A plan underfoot
// is entered from a standing start, without falling, but after a sideways step it carries the
// chaser. A vine below is taken with ROPE under him; with SPACE under him and chaserFalling set,
// he stays and the flag clears. Case names become test names, so they must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChaserStep,
    ::testing::Values(
        ChaserCase{"DownAVineInARopeWhenThePlayerIsLower",
                   {"     ", " 1   ", " ▌   ", " ▌ # ", "═════"},
                   ROPE,
                   true,
                   4,
                   3,
                   VINE_LEFT,
                   true},
        ChaserCase{"FallingOnAFloorOverAVineStays",
                   {"     ", " 1   ", " ▌   ", " ▌ # ", "═════"},
                   SPACE,
                   true,
                   3,
                   3,
                   SPACE,
                   false},
        ChaserCase{"OntoAPlanBelowEvenWhenThePlayerIsHigher",
                   {"   # ", " 1 ═ ", " ■   ", "═════"},
                   SPACE,
                   false,
                   4,
                   3,
                   PLAN,
                   false},
        ChaserCase{"DropsIntoASpace", {"     ", " 1 # ", "   ══", "═════"}, SPACE, false, 4, 3, SPACE, true},
        ChaserCase{"DownARungWhenThePlayerIsLower",
                   {"     ", " 1   ", " ─   ", " ─ # ", "═════"},
                   SPACE,
                   false,
                   4,
                   3,
                   ROPE,
                   false},
        ChaserCase{"UpARungWhenThePlayerIsHigher",
                   {"   # ", " ─ ═ ", " 1   ", "═════"},
                   ROPE,
                   false,
                   3,
                   3,
                   ROPE,
                   false},
        ChaserCase{
            "UpOutOfALadderTop", {"   # ", "   ═ ", " 1   ", "═════"}, ROPE, false, 3, 3, SPACE, false},
        ChaserCase{"NoClimbWithoutARungUnderIt",
                   {"  #  ", " ─══ ", " 1   ", "═════"},
                   SPACE,
                   false,
                   4,
                   4,
                   SPACE,
                   false},
        ChaserCase{"RightAlongAFloor", {"     ", " 1 # ", "═════"}, SPACE, false, 3, 4, SPACE, false},
        ChaserCase{"LeftAlongAFloor", {"     ", "#  1 ", "═════"}, SPACE, false, 3, 4, SPACE, false},
        ChaserCase{"RightIntoARopeDoesNotDrop", {"     ", " 1─ #", "══ ══"}, SPACE, false, 3, 4, ROPE, false},
        ChaserCase{
            "RightThenDownAGap", {"     ", " 1  #", "══ ══", "═════"}, SPACE, false, 4, 4, SPACE, true},
        ChaserCase{"RightOverAPlanStaysOnTop",
                   {"     ", " 1  #", "══■══", "═════"},
                   SPACE,
                   false,
                   3,
                   4,
                   SPACE,
                   false},
        ChaserCase{
            "LeftStepsOverAPlan", {"     ", "#  1 ", "══■══", "═════"}, SPACE, false, 3, 4, SPACE, false},
        ChaserCase{"LeftThenDownAGap", {"     ", "#  1 ", "══ ══", "═════"}, SPACE, false, 4, 4, SPACE, true},
        ChaserCase{"AWallBesideStopsIt", {"     ", " 1║ #", "═════"}, SPACE, false, 3, 3, SPACE, false},
        ChaserCase{"ACornerBesideStopsIt", {"     ", "#╗1  ", "═════"}, SPACE, false, 3, 4, SPACE, false},
        ChaserCase{"AnEnemyBesideStopsIt", {"     ", " 12 #", "═════"}, SPACE, false, 3, 3, SPACE, false},
        ChaserCase{
            "SameColumnStaysPut", {"     ", "  1  ", "  #  ", "═════"}, SPACE, false, 3, 4, SPACE, false},
        ChaserCase{"DownTheOtherVineHalfWhenThePlayerIsLower",
                   {"     ", " 1   ", " ▐   ", " ▐ # ", "═════"},
                   ROPE,
                   true,
                   4,
                   3,
                   VINE_RIGHT,
                   true},
        ChaserCase{"UpOntoAPlanWhenThePlayerIsHigher",
                   {"   # ", " ■   ", " 1   ", "═════"},
                   ROPE,
                   false,
                   3,
                   3,
                   PLAN,
                   false},
        // On the player's row it neither climbs nor goes down: it heads for him.
        ChaserCase{"OnThePlayersRowInALadderGoesSideways",
                   {" ─   ", " 1 # ", "═════"},
                   ROPE,
                   false,
                   3,
                   4,
                   SPACE,
                   false},
        ChaserCase{"OnThePlayersRowOverAVineGoesSideways",
                   {"     ", " 1 # ", " ▌═══", "═════"},
                   ROPE,
                   false,
                   3,
                   4,
                   SPACE,
                   false},
        ChaserCase{"OnThePlayersRowOverARungGoesSideways",
                   {"     ", " 1 # ", " ─═══", "═════"},
                   SPACE,
                   false,
                   3,
                   4,
                   SPACE,
                   false},
        ChaserCase{"AHigherPlayerOverAVineMakesItClimb",
                   {"   # ", "     ", " 1   ", " ▌═══", "═════"},
                   ROPE,
                   false,
                   3,
                   3,
                   SPACE,
                   false},
        ChaserCase{
            "ABottomLeftCornerBesideStopsIt", {"     ", " 1╚ #", "═════"}, SPACE, false, 3, 3, SPACE, false},
        ChaserCase{
            "ATopLeftCornerBesideStopsIt", {"     ", " 1╔ #", "═════"}, SPACE, false, 3, 3, SPACE, false},
        ChaserCase{
            "ABottomRightCornerBesideStopsIt", {"     ", "#╝1  ", "═════"}, SPACE, false, 3, 4, SPACE, false},
        ChaserCase{"AFloorBesideStopsIt", {"     ", " 1═ #", "═════"}, SPACE, false, 3, 3, SPACE, false}),
    [](const auto &p) { return std::string(p.param.name); });

// The gap is one cell deep, from row 3 to row 4 with the floor on row 5. Landing costs a step of
// its own: the second one moves nothing and only clears chaserFalling.
TEST(ChaserStep, ADropGoesOnUntilSolidGround) {
  resetEngine();
  drawLevel({"     ", " 1║ #", "   ══", "═════"});
  parkOthers(CHASER);
  chaserStep();  // space below: straight to the drop
  EXPECT_EQ(play.enemyRow[CHASER], 4);
  EXPECT_TRUE(play.chaserFalling);
  chaserStep();  // still falling, floor below: stays and stops falling
  EXPECT_EQ(play.enemyRow[CHASER], 4);
  EXPECT_FALSE(play.chaserFalling);
}

// An enemy carries a plan as its under-character and does not collect it. Going from row 3 over
// the plan on row 4 to the rung on row 5 must leave both the glyph and the count of plans as they
// were.
TEST(ChaserStep, LeavesAPlanItPassedInPlace) {
  resetEngine();
  drawLevel({"     ", " 1   ", " ■   ", " ─ # ", "═════"});
  parkOthers(CHASER);
  chaserStep();
  EXPECT_EQ(cellText(4, 3), "■");  // under the enemy until it is drawn
  EXPECT_EQ(play.underEnemy[CHASER], PLAN);
  chaserStep();
  EXPECT_EQ(play.enemyRow[CHASER], 5);
  EXPECT_EQ(cellText(4, 3), "■");
  EXPECT_EQ(play.plansLeft, 1);
}

// ---- the wanderers ---------------------------------------------------------

struct WanderCase {
  const char *name;
  std::vector<std::string> rows;  // "2" the wanderer
  // The cases use these values: "GR" and "GL" walk right and left, "G" walks with no side chosen
  // yet, "D" goes down, "U" climbs, and an empty string is a wanderer that has not decided
  // anything.
  std::string dir;                // wanderDir before
  char under;
  // The meaning of a draw depends on the place. With no side chosen, 1 is right and 0 is left;
  // over a rung or vine, 1 goes down; at the foot of a ladder, 1 stops and 0 climbs back up. An
  // empty list claims that the step draws nothing.
  std::vector<int> draws;  // the even draws the step takes, in order
  int row, col;            // afterwards
  std::string dirAfter;
};

class WandererStep : public ::testing::TestWithParam<WanderCase> {};

TEST_P(WandererStep, FollowsItsRules) {
  const WanderCase &c = GetParam();
  resetEngine();
  drawLevel(c.rows);
  parkOthers(2);
  play.underEnemy[2] = c.under;
  play.wanderDir[2] = c.dir;
  // Seeding comes last in the setup, so that the step under test takes the first of the listed
  // draws.
  seedForDraws(c.draws);
  int fromRow = play.enemyRow[2], fromCol = play.enemyCol[2];
  wandererStep(2);
  EXPECT_EQ(play.enemyRow[2], c.row);
  EXPECT_EQ(play.enemyCol[2], c.col);
  EXPECT_EQ(play.wanderDir[2], c.dirAfter);
  if (c.row != fromRow || c.col != fromCol) {
    // The expected under-character is read from the screen instead of the table. This works
    // because the step moves the enemy without drawing it, so the new cell still shows what was
    // there before.
    EXPECT_EQ(play.underEnemy[2], static_cast<char>(console::readCell(c.row, c.col)));
  }
  // This has to stay the last check, because drawsTaken reseeds the generator. It catches a step
  // that draws too often or too seldom even when the enemy ends in the right cell.
  EXPECT_EQ(drawsTaken(c.draws), static_cast<int>(c.draws.size()));
}

// Several cases join two moves in one step. In IntoARopeAndUpOutOfIt the wanderer goes from row 3,
// column 4 into the rope at column 5 and straight on to row 2, ending with "G"; a wall above the
// rope keeps it on row 3. In the two OverAVine cases it first steps to column 5, where a draw of 1
// takes it down to row 4 with "D" and a draw of 0 leaves it on row 3, still "GR".
INSTANTIATE_TEST_SUITE_P(
    Cases, WandererStep,
    ::testing::Values(
        WanderCase{
            "FallsThroughASpace", {"      ", "  2   ", "      ", "══════"}, "GR", SPACE, {}, 4, 4, "GR"},
        WanderCase{"FallsOntoAPlan", {"      ", "  2   ", "  ■   ", "══════"}, "GL", SPACE, {}, 4, 4, "GL"},
        WanderCase{
            "FreshOnAFloorOnlyMakesUpItsMind", {"      ", "  2   ", "══════"}, "", SPACE, {}, 3, 4, "G"},
        WanderCase{"PicksRight", {"      ", "  2   ", "══════"}, "G", SPACE, {1}, 3, 5, "GR"},
        WanderCase{"PicksLeft", {"      ", "  2   ", "══════"}, "G", SPACE, {0}, 3, 3, "GL"},
        WanderCase{"TurnsAboutAtAWall", {"      ", "  2║  ", "══════"}, "GR", SPACE, {}, 3, 4, "GL"},
        WanderCase{
            "TurnsAboutAtAnyOtherCharacter", {"      ", " x2   ", "══════"}, "GL", SPACE, {}, 3, 4, "GR"},
        WanderCase{"TurnsAboutAtAnotherEnemy", {"      ", "  23  ", "══════"}, "GR", SPACE, {}, 3, 4, "GL"},
        WanderCase{"WalksThroughALadder", {"      ", "  2├─┤", "══════"}, "GR", SPACE, {}, 3, 5, "GR"},
        WanderCase{"OverARungGoesDown",
                   {"      ", "  2   ", "══─═══", "  ─   ", "══════"},
                   "GL",
                   SPACE,
                   {1},
                   4,
                   4,
                   "D"},
        WanderCase{"OverARungHeadsRightInstead",
                   {"      ", "  2   ", "══─═══", "  ─   ", "══════"},
                   "GL",
                   SPACE,
                   {0},
                   3,
                   5,
                   "G"},
        WanderCase{"GoingDownKeepsGoing",
                   {"  ─   ", "  2   ", "  ─   ", "  ─   ", "══════"},
                   "D",
                   ROPE,
                   {},
                   4,
                   4,
                   "D"},
        WanderCase{"DownAtTheFootClimbsBackUp", {"  ─   ", "  2   ", "══════"}, "D", ROPE, {0}, 2, 4, "U"},
        WanderCase{"DownAtTheFootStopsThere", {"  ─   ", "  2   ", "══════"}, "D", ROPE, {1}, 3, 4, "G"},
        WanderCase{"ClimbingKeepsClimbing", {"  ─   ", "  2   ", "══════"}, "U", ROPE, {}, 2, 4, "U"},
        WanderCase{"StepsOutAtALadderTop", {"      ", "  2   ", "══════"}, "U", ROPE, {}, 2, 4, "G"},
        WanderCase{"NoClimbOutsideARung", {"  ─   ", "  2   ", "══════"}, "U", SPACE, {}, 3, 4, "G"},
        WanderCase{
            "IntoARopeUnderAWall", {"   ═  ", "  2─  ", "═══ ══", "══════"}, "GR", SPACE, {}, 3, 5, "G"},
        WanderCase{
            "IntoARopeAndUpOutOfIt", {"      ", "  2─  ", "═══ ══", "══════"}, "GR", SPACE, {}, 2, 5, "G"},
        WanderCase{"OverAVineTurnsDownInTheSameStep",
                   {"      ", "  2   ", "═══▌══", "   ▌  ", "══════"},
                   "GR",
                   SPACE,
                   {1},
                   4,
                   5,
                   "D"},
        WanderCase{"OverAVineWalksOn",
                   {"      ", "  2   ", "═══▌══", "   ▌  ", "══════"},
                   "GR",
                   SPACE,
                   {0},
                   3,
                   5,
                   "GR"},
        WanderCase{"FreshInALadderTakesTheDownBlock",
                   {"  ─   ", "  2   ", "  ─   ", "══════"},
                   "",
                   ROPE,
                   {1},
                   4,
                   4,
                   "D"},
        WanderCase{"IntoARopeOverAPlanGoesDownWithoutADraw",
                   {"      ", "  2─  ", "═══■══", "══════"},
                   "GR",
                   SPACE,
                   {},
                   4,
                   5,
                   "D"},
        WanderCase{"StepsOutOntoAPlanAtALadderTop", {"  ■   ", "  2   ", "══════"}, "U", ROPE, {}, 2, 4, "G"},
        WanderCase{"WalksLeftThroughALadder", {"      ", "├─┤2  ", "══════"}, "GL", SPACE, {}, 3, 4, "GL"},
        WanderCase{"WalksIntoAVine", {"      ", "  2▌  ", "══════"}, "GR", SPACE, {}, 3, 5, "GR"},
        WanderCase{"WalksIntoTheOtherVineHalf", {"      ", "  2▐  ", "══════"}, "GR", SPACE, {}, 3, 5, "GR"}),
    [](const auto &p) { return std::string(p.param.name); });

// The wanderer starts in column 3 with the plan in column 4. The first step puts the plan under
// it, and the second, to column 5, must put the glyph back without changing the count.
TEST(WandererStep, PassesOverAPlanAndLeavesIt) {
  resetEngine();
  drawLevel({"      ", " 2■   ", "══════"});
  parkOthers(2);
  play.wanderDir[2] = "GR";
  wandererStep(2);
  EXPECT_EQ(play.underEnemy[2], PLAN);
  wandererStep(2);
  EXPECT_EQ(play.enemyCol[2], 5);
  EXPECT_EQ(cellText(3, 4), "■");
  EXPECT_EQ(play.plansLeft, 1);
}

// For a falling wanderer the player's cell is as open as a space. The move is completed before the
// catch, so after the exception the enemy stands on row 4 with the player's glyph as its
// under-character.
TEST(WandererStep, DropsOntoThePlayerBelowAndCatches) {
  resetEngine();
  drawLevel({"      ", "  2   ", "  #   ", "══════"});
  parkOthers(2);
  play.wanderDir[2] = "GR";
  EXPECT_THROW(wandererStep(2), Caught);
  EXPECT_EQ(play.enemyRow[2], 4);
  EXPECT_EQ(play.underEnemy[2], PLAYER_GLYPH);
}

// Both outcomes are forced by seeding: 1 must give right and 0 must give left.
TEST(PickWanderSide, AnEvenDrawChoosesTheSide) {
  resetEngine();
  for (int draw : {0, 1}) {
    seedForDraws({draw});
    pickWanderSide(3);
    EXPECT_EQ(play.wanderDir[3], draw == 1 ? "GR" : "GL");
  }
}

// ---- the tick and contact --------------------------------------------------

// A floor with the player at row 3, column 8 and the given extra actors.
void contactLevel(const std::string &row3, const std::string &row2 = "            ") {
  // The row2 text is screen row 2, row3 is screen row 3, and the floor lies on row 4. A "#" at
  // index 7 of row3 puts the player in column 9.
  drawLevel({row2, row3, "════════════"});
}

TEST(EnemyTick, EnemiesMoveOnEverySecondTickOnly) {
  resetEngine();
  drawLevel({"            ", " 2       #  ", "════════════"});
  parkOthers(2);
  play.wanderDir[2] = "GR";
  std::vector<int> cols;
  for (int i = 0; i < 4; ++i) {
    enemyTick();
    cols.push_back(play.enemyCol[2]);
  }
  // From column 3, the first tick stands still, the second moves to 4, the third stands still and
  // the fourth moves to 5. Two full rounds bring enemyPhase back to 0.
  EXPECT_EQ(cols, (std::vector<int>{3, 4, 4, 5}));
  EXPECT_EQ(play.enemyPhase, 0);
}

TEST(EnemyTick, DrawsTheEnemiesAndLeavesTextColourSet) {
  resetEngine();
  drawLevel({"            ", " 2 1  3  #  ", "════════════"});
  // The glyphs are blanked in colour 0 first, so the stars found afterwards must come from the
  // tick itself and not from drawLevel.
  for (int k = 1; k <= 3; ++k) drawCell(play.enemyRow[k], play.enemyCol[k], " ", 0);
  enemyTick();
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(cellText(play.enemyRow[k], play.enemyCol[k]), "*");
    EXPECT_EQ(console::readCellColor(play.enemyRow[k], play.enemyCol[k]), display.enemyColor);
  }
  // The colour in force cannot be seen until something is written, so a character is put in a
  // corner and its colour read back.
  console::setCursor(1, 1);
  console::writeText("x");
  EXPECT_EQ(console::readCellColor(1, 1), display.textColor);
}

struct ContactCase {
  const char *name;
  std::vector<std::string> rows;
  // With 0 the tick leaves the enemies where they are; with 1 it moves them.
  int phase;  // enemyPhase before the tick
  bool caught;
};

class Contact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(Contact, CatchesExactlyWhereTheRulesSay) {
  const ContactCase &c = GetParam();
  resetEngine();
  drawLevel(c.rows);
  for (int k = 1; k <= 3; ++k) {
    // Row 0 marks an enemy that the drawing does not contain. It is parked so that it has a real
    // cell when the tick handles it.
    if (play.enemyRow[k] == 0) park(k);
  }
  play.enemyPhase = c.phase;
  // Fixed directions make the cases independent of random draws: enemy 2 heads right and enemy 3
  // heads left, so the side on which each is drawn decides whether it walks towards the player or
  // away from him.
  play.wanderDir[2] = "GR";
  play.wanderDir[3] = "GL";
  if (c.caught) {
    EXPECT_THROW(enemyTick(), Caught);
    // Caught before the enemy is drawn again: his glyph still shows.
    EXPECT_EQ(cellText(play.playerRow, play.playerCol), "#");
  } else {
    EXPECT_NO_THROW(enemyTick());
  }
}

// In DiagonalDoesNot the wanderer at row 2, column 6 drops to row 3 and ends beside the player in
// column 5, which is no catch. In AboveAnEnemyOnAMovingTick the wanderer under the player would
// walk off to the right, yet he is caught, because the check comes before the wanderers move. The
// side walls keep the actors within a few cells.
INSTANTIATE_TEST_SUITE_P(
    Cases, Contact,
    ::testing::Values(
        // Beside the player: nothing until an enemy steps onto his cell.
        ContactCase{"BesideOnAStillTick", {"        ", " ║2#3║  ", "════════"}, 0, false},
        ContactCase{"WandererStepsOntoHim", {"        ", " ║2# ║  ", "════════"}, 1, true},
        ContactCase{"OtherWandererStepsOntoHim", {"        ", " ║ #3║  ", "════════"}, 1, true},
        ContactCase{"ChaserStepsOntoHim", {"        ", " ║1# ║  ", "════════"}, 1, true},
        ContactCase{"WandererBesideGoingAwayDoesNot", {"        ", " ║ #2 ║ ", "════════"}, 1, false},
        // Above or below an enemy: only after the chaser has moved.
        ContactCase{"AboveAnEnemyOnAStillTick", {" ║ #  ║ ", " ║ 2  ║ ", "════════"}, 0, false},
        ContactCase{"AboveAnEnemyOnAMovingTick", {" ║ #  ║ ", " ║ 2  ║ ", "════════"}, 1, true},
        ContactCase{"BelowAnEnemyOnAMovingTick", {" ║ 3  ║ ", " ║ #  ║ ", "════════"}, 1, true},
        ContactCase{"AboveTheOtherWandererOnAMovingTick", {" ║ #  ║ ", " ║ 3  ║ ", "════════"}, 1, true},
        ContactCase{"ChaserRightAboveHim", {" ║ 1  ║ ", " ║ #  ║ ", "════════"}, 1, true},
        ContactCase{"DiagonalDoesNot", {" ║  2 ║ ", " ║ #  ║ ", "════════"}, 1, false}),
    [](const auto &p) { return std::string(p.param.name); });

// The positions are made equal by hand, without a step, so no under-character holds the player's
// glyph. The catch must come from comparing the cells alone.
TEST(Contact, ThePlayersCellOnAnEnemysCatchesOnEveryTick) {
  for (int k = 1; k <= 3; ++k) {
    resetEngine();
    drawLevel({"        ", " ║ #  ║ ", "════════"});
    parkOthers(k);
    play.enemyRow[k] = play.playerRow;
    play.enemyCol[k] = play.playerCol;
    EXPECT_THROW(enemyTick(), Caught) << "enemy " << k;
  }
}

TEST(Contact, UnderCheckLooksAtTheChaserAndTheMovingWanderer) {
  resetEngine();
  drawLevel({"  "});
  for (int holder = 1; holder <= 3; ++holder) {
    for (int k : {2, 3}) {
      // All three are cleared in each round, or the glyph left by an earlier holder would cause a
      // catch of its own.
      play.underEnemy[1] = play.underEnemy[2] = play.underEnemy[3] = SPACE;
      play.underEnemy[holder] = PLAYER_GLYPH;
      // Of the six pairs, four catch: the chaser as holder with either wanderer, and each wanderer
      // when it is the one that moves. Enemy 2 holding the glyph while 3 moves, or the reverse, is
      // ignored.
      bool expected = holder == 1 || holder == k;
      if (expected) {
        EXPECT_THROW(underCheck(k), Caught) << holder << " " << k;
      } else {
        EXPECT_NO_THROW(underCheck(k)) << holder << " " << k;
      }
    }
  }
}

TEST(Contact, AWandererThatTurnsDownAVineOnThePlayersCellCatches) {
  // The step onto the player ends with a turn down the vine below him,
  // which runs the step again in the same tick: the check before that
  // second run catches him.
  for (int k : {2, 3}) {
    resetEngine();
    drawLevel({"        ", " ║ " + std::to_string(k) + "#  ║", "════▌═══", "    ▌   ", "════════"});
    parkOthers(k);
    play.enemyPhase = 1;
    play.wanderDir[k] = "GR";
    // A draw of 1 makes the wanderer choose the vine once it has stepped from column 5 to column
    // 6; a 0 would let it walk on.
    seedForDraws({1});
    EXPECT_THROW(enemyTick(), Caught) << k;
    // Still being on row 3 shows that the catch came before the second run of the step, which
    // would have taken the enemy down to row 4.
    EXPECT_EQ(play.enemyRow[k], 3) << k;
    EXPECT_EQ(play.enemyCol[k], 6) << k;
    EXPECT_EQ(cellText(3, 6), "#") << k;
  }
}

// Unlike a wanderer, the chaser does not drop into the player's cell. It is in his column, so it
// does not go sideways either, and the catch comes from standing right above him.
TEST(Contact, TheChaserOverThePlayerStaysInItsColumnAndCatches) {
  resetEngine();
  drawLevel({"        ", "   1    ", "   #    ", "════════"});
  parkOthers(CHASER);
  play.enemyPhase = 1;
  EXPECT_THROW(enemyTick(), Caught);
  EXPECT_EQ(play.enemyRow[CHASER], 3);
  EXPECT_EQ(play.enemyCol[CHASER], 5);
}

TEST(EnemyTick, InsertPausesUnlessAJumpIsRunning) {
  resetEngine();
  contactLevel("       #    ");
  parkOthers(0);
  // The tick reads Insert, and the pause then waits for one more key to end it. The third key
  // shows that no further one is taken.
  console::headless::typeKeys({KEY_INSERT, "x", "y"});
  enemyTick();
  // The pause used up "x"; "y" is still queued.
  EXPECT_EQ(console::pollKey(), "y");
  EXPECT_EQ(cellText(25, 50), "P");
  // This is the colour of the "P" once the pause is over.
  EXPECT_EQ(console::readCellColor(25, 50), 7);

  console::headless::typeKeys({KEY_INSERT, "x"});
  // During a jump the tick must not read the keyboard at all, or it would swallow keys meant for
  // the jump.
  play.jumping = true;
  enemyTick();
  EXPECT_EQ(console::pollKey(), KEY_INSERT);  // left for the jump's own read
}

// A tick reads one key and drops it unless it is Insert. The player stays in column 9, where he
// was drawn, so the arrow key did not steer him, and the second key is still waiting.
TEST(EnemyTick, AnyOtherKeyItReadsIsLost) {
  resetEngine();
  contactLevel("       #    ");
  parkOthers(0);
  console::headless::typeKeys({KEY_RIGHT, "a"});
  enemyTick();
  EXPECT_EQ(console::pollKey(), "a");
  EXPECT_EQ(play.playerCol, 9);
}

TEST(EnemyTick, WaitsTheDelayOnEveryTick) {
  resetEngine();
  contactLevel("       #    ");
  parkOthers(0);
  settings.delaySeconds = 0.5;
  // Time is taken from the headless console's own clock, which is the one the tick's wait runs on.
  double start = console::headless::now();
  // Four ticks cover still and moving ones alike, so a delay that applied only when the enemies
  // move would give about 1 second instead of 2.
  for (int i = 0; i < 4; ++i) enemyTick();
  double elapsed = console::headless::now() - start;
  EXPECT_GE(elapsed, 2.0);
  // Each wait may overrun by up to one step of 1/18.2 second, which allows about 2.22 seconds for
  // the four. The tiny extra term absorbs rounding in the sums.
  EXPECT_LE(elapsed, 2.0 + 4 / 18.2 + 1e-9);  // each wait ends at the next clock step
}

}  // namespace
}  // namespace twf
