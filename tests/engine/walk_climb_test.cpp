// Walking sideways and climbing: what the player may enter, what holds him,
// and what refuses him.
#include <gtest/gtest.h>

#include "common/glyphs.h"
#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/cells.h"
#include "game/engine/play_state.h"
#include "tests/support/play_fixture.h"

namespace twf {
namespace {

using test::act;
using test::Caught;
using test::cellText;
using test::drawLevel;
using test::playRecord;
using test::resetEngine;

// One step sideways from a blank cell. When the move is refused, under stays a space and plans
// stays 0. A plan that is entered is taken, so under is a space there too, not the plan.
struct WalkCase {
  const char *beside;  // the cell the player walks into
  int dir;
  bool moves;
  char under;  // underPlayer afterwards
  int plans;   // plans taken
};

class WalkInto : public ::testing::TestWithParam<WalkCase> {};

// Checks the position, the under-character, the plan count and both cells on the screen, so a move
// that updates the state but not the picture fails as well.
TEST_P(WalkInto, EntersOnlyWhatTheRulesAllow) {
  const WalkCase &c = GetParam();
  resetEngine();
  // The drawing's first character lands in column 2 and its first row on row 2. The player is at
  // index 2 in both drawings, hence column 4, and the tested cell is column 5 for a step right or
  // column 3 for a step left.
  std::string b = c.beside;
  // Player at row 3, column 4; the tested cell on the side he walks to.
  drawLevel({"     ", c.dir > 0 ? "  #" + b : " " + b + "#", "═════"});
  int startCol = play.playerCol;
  act(c.dir > 0 ? KEY_RIGHT : KEY_LEFT);
  // A refused step must leave him exactly where he was, so the expected column falls back to the
  // start.
  int expectedCol = c.moves ? startCol + c.dir : startCol;
  EXPECT_EQ(play.playerRow, 3);
  EXPECT_EQ(play.playerCol, expectedCol);
  EXPECT_EQ(play.underPlayer, c.under);
  EXPECT_EQ(playRecord().plansTaken, c.plans);
  EXPECT_EQ(cellText(3, expectedCol), "#");
  if (c.moves) {
    EXPECT_EQ(cellText(3, startCol), " ");  // what he stood in is written back
  } else {
    EXPECT_EQ(cellText(3, startCol + c.dir), b);
  }
  EXPECT_TRUE(playRecord().ticks.empty());  // a step on solid ground costs no tick of its own
}

// Rails and vines are tried from one side each, plans from both. The last case stands for a
// character with no rule of its own, which blocks like a wall.
INSTANTIATE_TEST_SUITE_P(
    Tiles, WalkInto,
    ::testing::Values(WalkCase{" ", +1, true, ' ', 0}, WalkCase{"─", +1, true, ROPE, 0},
                      WalkCase{"├", +1, true, RAIL_LEFT, 0}, WalkCase{"┤", -1, true, RAIL_RIGHT, 0},
                      WalkCase{"▌", +1, true, VINE_LEFT, 0}, WalkCase{"▐", -1, true, VINE_RIGHT, 0},
                      WalkCase{"■", +1, true, ' ', 1}, WalkCase{"■", -1, true, ' ', 1},
                      WalkCase{"═", +1, false, ' ', 0}, WalkCase{"║", -1, false, ' ', 0},
                      WalkCase{"╔", +1, false, ' ', 0}, WalkCase{"╝", -1, false, ' ', 0},
                      WalkCase{"▒", +1, false, ' ', 0}, WalkCase{"x", -1, false, ' ', 0}));

TEST(Walk, IntoAnEnemyIsCaught) {
  resetEngine();
  drawLevel({"    ", " #* ", "════"});
  EXPECT_THROW(act(KEY_RIGHT), Caught);
  // Caught before he moves: his glyph is gone and the enemy's still shows.
  EXPECT_EQ(play.playerCol, 3);
  EXPECT_EQ(test::rowText(3), "  *");
}

// Walking into what holds him over a plan: he hangs there, and only Down
// drops him onto it.
class HeldOverAPlan : public ::testing::TestWithParam<const char *> {};

TEST_P(HeldOverAPlan, StaysWithoutDown) {
  std::string holder = GetParam();
  resetEngine();
  drawLevel({"     ", " #" + holder + "  ", "══■══", "═════"});
  act(KEY_RIGHT);
  EXPECT_EQ(play.playerRow, 3);
  EXPECT_EQ(play.playerCol, 4);
  EXPECT_EQ(test::rowText(3), "  #");
  EXPECT_EQ(test::rowText(4), "══■══");
  EXPECT_EQ(play.plansLeft, 1);
  EXPECT_TRUE(playRecord().ticks.empty());
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldOverAPlan, ::testing::Values("─", "▌", "▐", "├", "┤"));

// Two plans in a row: the count goes from 2 to 1 to 0 while he moves from column 3 to column 5.
// The final row holds nothing but him, so neither plan was written back when he left its cell.
TEST(Walk, TakingAPlanLowersTheCountAndBlanksIt) {
  resetEngine();
  drawLevel({"     ", " #■■ ", "═════"});
  act(KEY_RIGHT);
  EXPECT_EQ(play.plansLeft, 1);
  act(KEY_RIGHT);
  EXPECT_EQ(play.plansLeft, 0);
  EXPECT_EQ(test::rowText(3), "   #");
}

// Even with type-ahead switched on, keys waiting in the queue do not survive a walk. The assertion
// on the switch comes first, since with it off the test would not prove that.
TEST(Walk, AlwaysEmptiesTheKeyboardQueue) {
  resetEngine();
  drawLevel({"    ", " #  ", "════"});
  ASSERT_TRUE(switches.typeAhead);
  console::headless::typeKeys({KEY_RIGHT, KEY_RIGHT, "x"});
  act(KEY_RIGHT);
  EXPECT_EQ(console::pollKey(), "");
}

TEST(Walk, OffTheEndOfARopeFallsToTheFloor) {
  resetEngine();
  drawLevel({" ─#  ", "     ", "     ", "═════"});
  // The player's mark takes the place of the rope in the drawing, so what he hangs on has to be
  // set by hand. It is this character that is written back to row 2, column 4 when he leaves.
  play.underPlayer = ROPE;
  act(KEY_RIGHT);
  EXPECT_EQ(play.playerRow, 4);
  EXPECT_EQ(play.playerCol, 5);
  // He steps to column 5 on row 2 and falls to row 4, just above the floor on row 5, which makes
  // two rows and two ticks.
  EXPECT_EQ(playRecord().ticks.size(), 2u);  // one tick per row fallen
  EXPECT_EQ(cellText(2, 4), "─");
  EXPECT_EQ(cellText(2, 5), " ");
}

// The ladder continues below him in column 4, but the step right takes him to column 5, where
// nothing holds him. He falls from row 3 to row 4, and the rail he left is restored.
TEST(Walk, OutOfALadderIntoSpaceFalls) {
  resetEngine();
  drawLevel({"├─┤ ", "├─#  ", "├─┤  ", "═════"});
  play.underPlayer = RAIL_RIGHT;
  act(KEY_RIGHT);
  EXPECT_EQ(play.playerRow, 4);
  EXPECT_EQ(cellText(3, 4), "┤");
}

// One press of Up, given what is overhead and what he stands in. Row 7 means he climbed and row 8
// means he stayed or came back down; jumped tells those last two apart.
struct ClimbUpCase {
  const char *name;
  char above;
  char under;
  int row;     // the player's row afterwards (he starts on row 8)
  char after;  // underPlayer afterwards
  int plans;
  bool jumped;  // ticks ran
};

class ClimbUp : public ::testing::TestWithParam<ClimbUpCase> {};

TEST_P(ClimbUp, FirstMatchingRuleWins) {
  const ClimbUpCase &c = GetParam();
  resetEngine();
  std::string a = console::utf8FromCp437(std::string(1, c.above));
  // With a space under him the player's mark itself is drawn. Otherwise the rope, rail or vine is
  // drawn in his cell, and the drawing then holds no player mark.
  std::string u = c.under == ' ' ? "#" : console::utf8FromCp437(std::string(1, c.under));
  drawLevel({"   ", "   ", "   ", "   ", "   ", " " + a + " ", " " + u + " ", "═══"});
  // The player stands in the under-character on row 8.
  play.playerRow = 8;
  // Index 1 in the drawing is column 3. Row and column are set by hand because a drawing without a
  // player mark cannot supply them.
  play.playerCol = 3;
  play.underPlayer = c.under;
  act(KEY_UP);
  EXPECT_EQ(play.playerRow, c.row) << c.name;
  EXPECT_EQ(play.playerCol, 3) << c.name;
  EXPECT_EQ(play.underPlayer, c.after) << c.name;
  EXPECT_EQ(playRecord().plansTaken, c.plans) << c.name;
  EXPECT_EQ(!playRecord().ticks.empty(), c.jumped) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ClimbUp,
    ::testing::Values(ClimbUpCase{"off the top of a rope", ' ', ROPE, 7, ' ', 0, false},
                      ClimbUpCase{"not from a left rail", ROPE, RAIL_LEFT, 8, RAIL_LEFT, 0, false},
                      ClimbUpCase{"not from a right rail", ' ', RAIL_RIGHT, 8, RAIL_RIGHT, 0, false},
                      ClimbUpCase{"plan above a rope", PLAN, ROPE, 7, ' ', 1, false},
                      ClimbUpCase{"space above: jump", ' ', ' ', 8, ' ', 0, true},
                      ClimbUpCase{"rung overhead grabbed", ROPE, ' ', 7, ROPE, 0, false},
                      ClimbUpCase{"plan overhead: jump taking it", PLAN, ' ', 8, ' ', 1, true},
                      ClimbUpCase{"wall overhead", WALL_H, ' ', 8, ' ', 0, false},
                      ClimbUpCase{"vine: too slippery", ' ', VINE_LEFT, 8, VINE_LEFT, 0, false},
                      ClimbUpCase{"vine under a rung", ROPE, VINE_RIGHT, 8, VINE_RIGHT, 0, false},
                      ClimbUpCase{"up a ladder", ROPE, ROPE, 7, ROPE, 0, false},
                      ClimbUpCase{"rope under a wall", WALL_V, ROPE, 8, ROPE, 0, false},
                      // No climbing from a rail comes first: an enemy overhead does
                      // not catch him by this move.
                      ClimbUpCase{"rail under an enemy", ENEMY_GLYPH, RAIL_LEFT, 8, RAIL_LEFT, 0, false}));

TEST(ClimbUpContact, AnEnemyOverheadCatches) {
  resetEngine();
  drawLevel({"   ", " * ", " # ", "═══"});
  play.underPlayer = ROPE;  // held, so no jump rule comes first
  EXPECT_THROW(act(KEY_UP), Caught);
}

// One press of Down from row 4, with the tested character on row 5 and a blank row 6 above the
// floor. Row 5 is thus a plain step, and row 6 means he fell the rest of the way.
struct ClimbDownCase {
  const char *name;
  char under;
  char below;
  int row;  // afterwards; the player starts on row 4, the floor is row 7
  char after;
  int plans;
  int ticks;
};

class ClimbDown : public ::testing::TestWithParam<ClimbDownCase> {};

// The drop request must be cleared again by the time the action ends, whether or not the case
// caused a drop.
TEST_P(ClimbDown, FirstMatchingRuleWins) {
  const ClimbDownCase &c = GetParam();
  resetEngine();
  std::string b = console::utf8FromCp437(std::string(1, c.below));
  drawLevel({"   ", "   ", " # ", " " + b + " ", "   ", "═══"});
  play.underPlayer = c.under;
  act(KEY_DOWN);
  EXPECT_EQ(play.playerRow, c.row) << c.name;
  EXPECT_EQ(play.underPlayer, c.after) << c.name;
  EXPECT_EQ(playRecord().plansTaken, c.plans) << c.name;
  EXPECT_EQ(static_cast<int>(playRecord().ticks.size()), c.ticks) << c.name;
  EXPECT_FALSE(play.dropRequested) << c.name;
}

// Ticks count rows fallen, not rows climbed. Letting go of a rope falls from row 4 to row 6 in two
// ticks; stepping onto a vine moves to row 5 without a tick, then slides to row 6 in one.
INSTANTIATE_TEST_SUITE_P(
    Rules, ClimbDown,
    ::testing::Values(ClimbDownCase{"rope onto a plan: drops through", ROPE, PLAN, 6, ' ', 1, 2},
                      ClimbDownCase{"vine onto a plan", VINE_LEFT, PLAN, 6, ' ', 1, 2},
                      ClimbDownCase{"other vine onto a plan", VINE_RIGHT, PLAN, 6, ' ', 1, 2},
                      ClimbDownCase{"letting go of a rope", ROPE, ' ', 6, ' ', 0, 2},
                      ClimbDownCase{"off the foot of a vine", VINE_RIGHT, ' ', 6, ' ', 0, 2},
                      ClimbDownCase{"floor below: nothing", ' ', WALL_H, 4, ' ', 0, 0},
                      ClimbDownCase{"rail over a plan: nothing", RAIL_LEFT, PLAN, 4, RAIL_LEFT, 0, 0},
                      ClimbDownCase{"down a rung", ' ', ROPE, 5, ROPE, 0, 0},
                      ClimbDownCase{"onto a vine: slides off its foot", ' ', VINE_LEFT, 6, ' ', 0, 1}));

TEST(ClimbDownContact, AnEnemyBelowCatches) {
  resetEngine();
  drawLevel({"   ", " # ", " * ", "═══"});
  play.underPlayer = ROPE;
  EXPECT_THROW(act(KEY_DOWN), Caught);
  // Caught at once: the rope he hung in shows where his glyph was.
  EXPECT_EQ(cellText(3, 3), "─");
}

TEST(ClimbDownDrop, FromARopeNothingMovesBeforeTheSettleStep) {
  // The request set by Down is met by the same action's settle step: the
  // player takes the plan below the rope and drops into its cell and on
  // through the spaces under it.
  resetEngine();
  // Rope on row 2, plan on row 3, floor on row 6: he comes to rest on row 5 after three rows,
  // hence three ticks. The rope is whole again behind him and the plan's row is empty.
  drawLevel({"─#─", " ■ ", "   ", "   ", "═══"});
  play.underPlayer = ROPE;
  act(KEY_DOWN);
  EXPECT_EQ(play.playerRow, 5);
  EXPECT_EQ(playRecord().plansTaken, 1);
  EXPECT_EQ(test::rowText(2), "───");
  EXPECT_EQ(test::rowText(3), "");
  EXPECT_EQ(playRecord().ticks.size(), 3u);
}

}  // namespace
}  // namespace twf
