// The vine slide with its falling tone, and falls that take plans.
#include <gtest/gtest.h>

#include <vector>

#include "common/glyphs.h"
#include "common/keys.h"
#include "console/headless/headless.h"
#include "game/engine/play_state.h"
#include "tests/support/play_fixture.h"

namespace twf {
namespace {

using test::act;
using test::drawLevel;
using test::playRecord;
using test::resetEngine;
using test::rowText;

std::vector<double> toneFrequencies() {
  std::vector<double> out;
  for (const auto &t : console::headless::tones()) out.push_back(t.frequency);
  return out;
}

TEST(VineSlide, TonesFallByAHundredPerRowWithVineBelow) {
  resetEngine();
  drawLevel({" # ", " ▌ ", " ▐ ", " ▌ ", " ▐ ", "═══"});
  act(KEY_DOWN);
  EXPECT_EQ(toneFrequencies(), (std::vector<double>{2300, 2200, 2100}));
  for (const auto &t : console::headless::tones()) EXPECT_DOUBLE_EQ(t.ticks, 0.5);
  // He slides to the vine's foot without further keys and holds on there.
  EXPECT_EQ(play.playerRow, 6);
  EXPECT_EQ(play.underPlayer, VINE_RIGHT);
  EXPECT_EQ(play.slideTone, 2400);
  EXPECT_EQ(playRecord().ticks.size(), 4u);
  for (const auto &t : playRecord().ticks) EXPECT_TRUE(t.playerShown);
  EXPECT_EQ(rowText(3), " ▌");  // the vine is drawn back behind him
  EXPECT_EQ(rowText(6), " #");
}

TEST(VineSlide, SoundOffSlidesSilently) {
  resetEngine();
  switches.soundOff = true;
  drawLevel({" # ", " ▌ ", " ▐ ", " ▌ ", "═══"});
  act(KEY_DOWN);
  EXPECT_TRUE(console::headless::tones().empty());
  EXPECT_EQ(play.playerRow, 5);
}

struct SlideEndCase {
  const char *name;
  std::vector<std::string> rows;  // the player on row 2, the vine below him
  int row;                        // where he ends
  char under;
  int plans;
  int ticks;
};

class VineSlideEnd : public ::testing::TestWithParam<SlideEndCase> {};

TEST_P(VineSlideEnd, EndsAtTheFoot) {
  const SlideEndCase &c = GetParam();
  resetEngine();
  drawLevel(c.rows);
  act(KEY_DOWN);
  EXPECT_EQ(play.playerRow, c.row) << c.name;
  EXPECT_EQ(play.underPlayer, c.under) << c.name;
  EXPECT_EQ(playRecord().plansTaken, c.plans) << c.name;
  EXPECT_EQ(static_cast<int>(playRecord().ticks.size()), c.ticks) << c.name;
  EXPECT_EQ(play.slideTone, 2400) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, VineSlideEnd,
    ::testing::Values(
        // A space under the foot: he drops out of the vine and keeps falling.
        SlideEndCase{"space under the foot", {" # ", " ▌ ", " ▐ ", "   ", "   ", "═══"}, 6, ' ', 0, 3},
        // A plan under the foot: taken, and he ends up in its cell.
        SlideEndCase{"plan under the foot", {" # ", " ▌ ", " ▐ ", " ■ ", "═══"}, 5, ' ', 1, 2},
        // A plan and a space under it: in the plan's cell and on down.
        SlideEndCase{"plan then space", {" # ", " ▌ ", " ■ ", "   ", "═══"}, 5, ' ', 1, 2},
        // A rope under the foot holds him at the foot.
        SlideEndCase{"rope under the foot", {" # ", " ▐ ", " ▌ ", " ─ ", "═══"}, 4, VINE_LEFT, 0, 2}));

TEST(VineSlide, FromARopeOntoAVine) {
  resetEngine();
  drawLevel({"─#─", " ▐ ", " ▌ ", "═══"});
  play.underPlayer = ROPE;
  act(KEY_DOWN);
  EXPECT_EQ(play.playerRow, 4);
  EXPECT_EQ(toneFrequencies(), (std::vector<double>{2300}));
  EXPECT_EQ(rowText(2), "───");
}

TEST(VineSlide, FlushesKeysOnlyWithoutTypeAhead) {
  for (bool typeAhead : {true, false}) {
    resetEngine();
    switches.typeAhead = typeAhead;
    drawLevel({" # ", " ▌ ", " ▐ ", " ▌ ", "═══"});
    console::headless::typeKeys({"a", "b"});
    act(KEY_DOWN);
    EXPECT_EQ(console::pollKey().empty(), !typeAhead) << typeAhead;
  }
}

TEST(Fall, TakesThePlansOnTheWayAndLandsInTheLast) {
  resetEngine();
  drawLevel({" # ", "   ", " ■ ", "   ", " ■ ", "═══"});
  act("x");  // no move: the settle step finds nothing under him
  EXPECT_EQ(play.playerRow, 6);
  EXPECT_EQ(play.underPlayer, ' ');
  EXPECT_EQ(playRecord().plansTaken, 2);
  EXPECT_EQ(play.plansLeft, 0);
  std::vector<int> rows;
  for (const auto &t : playRecord().ticks) {
    rows.push_back(t.row);
    EXPECT_TRUE(t.playerShown);
  }
  EXPECT_EQ(rows, (std::vector<int>{3, 4, 5, 6}));
  for (int row = 2; row <= 5; ++row) EXPECT_EQ(rowText(row), "") << row;
  EXPECT_EQ(rowText(6), " #");
}

TEST(Fall, OntoARopeHolds) {
  resetEngine();
  drawLevel({" # ", "   ", " ─ ", "   ", "═══"});
  act("x");
  EXPECT_EQ(play.playerRow, 3);  // he lands on top of the rope
  EXPECT_EQ(rowText(4), " ─");
}

TEST(Fall, OntoAnEnemyIsCaught) {
  resetEngine();
  drawLevel({" # ", "   ", " * ", "═══"});
  EXPECT_THROW(act("x"), test::Caught);
}

TEST(Fall, FlushesKeysOnlyWithoutTypeAhead) {
  for (bool typeAhead : {true, false}) {
    resetEngine();
    switches.typeAhead = typeAhead;
    drawLevel({" # ", "   ", "   ", "═══"});
    console::headless::typeKeys({"a", "b"});
    act("x");
    EXPECT_EQ(console::pollKey().empty(), !typeAhead) << typeAhead;
  }
}

TEST(Settle, UnderCharacterOfAnEnemyCatches) {
  resetEngine();
  drawLevel({"   ", " # ", "═══"});
  play.underPlayer = '*';
  EXPECT_THROW(act("x"), test::Caught);
}

TEST(Settle, AnEnemyDirectlyBelowCatchesEvenAHangingPlayer) {
  for (char under : {' ', ROPE, VINE_LEFT, RAIL_LEFT}) {
    resetEngine();
    drawLevel({"   ", " # ", " * ", "═══"});
    play.underPlayer = under;
    EXPECT_THROW(act("x"), test::Caught) << int(static_cast<unsigned char>(under));
  }
}

TEST(Settle, StandingOverAPlanTakesItAndDrops) {
  resetEngine();
  drawLevel({" # ", " ■ ", "═══"});
  act("x");
  EXPECT_EQ(play.playerRow, 3);
  EXPECT_EQ(playRecord().plansTaken, 1);
}

}  // namespace
}  // namespace twf
