#include "tools/playtest/careful_player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tools/level_fixture.h"

namespace twf {
namespace {

using test::TempDir;
using test::writeFixtureLevel;

// The enemies shut in a room of their own; the plans along a floor with a
// gap to jump.
const std::vector<std::string> PENNED = {"║                    ║",         //
                                         "║                    ║╔═════╗",  //
                                         "║                    ║║1 2 3║",  //
                                         "║ #   ■    ■  ■    ■ ║╚═════╝",  //
                                         "║══════════  ════════║"};

TEST(CarefulPlayer, ClearsALevelWhoseEnemiesCannotReachHim) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic", PENNED);
  for (int seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    PlaytestResult result = playCarefully(file, seed);
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_TRUE(result.cleared);
    EXPECT_FALSE(result.caught);
    EXPECT_EQ(result.plansLeft, 0);
    EXPECT_GT(result.seconds, 0);
  }
}

// A corridor too low to jump in: the chaser between the player and the plan
// comes for him, and there is nowhere to go.
TEST(CarefulPlayer, IsCaughtWhenThereIsNoWayPast) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic",
                                       {"╔══════════╗╔═══╗",  //
                                        "║#   1   ■ ║║2 3║",  //
                                        "╚══════════╝╚═══╝"});
  PlaytestOptions options;
  options.maxPasses = 400;
  PlaytestResult result = playCarefully(file, 1, options);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_TRUE(result.caught);
  EXPECT_FALSE(result.cleared);
  EXPECT_EQ(result.plansLeft, 1);
  // The chaser that caught him is where he was caught, or beside him.
  EXPECT_LE(std::abs(result.enemyRow[1] - result.row) + std::abs(result.enemyCol[1] - result.col), 1);
}

// A wanderer on the floor he must cross: he waits for it or dodges, and the
// same seed plays the same game.
TEST(CarefulPlayer, SameSeedPlaysTheSameGame) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic",
                                       {"║                          ║╔═══╗",  //
                                        "║                          ║║1 3║",  //
                                        "║ #   ■     2      ■    ■  ║╚═══╝",  //
                                        "╚══════════════════════════╝"});
  PlaytestResult first = playCarefully(file, 1);
  PlaytestResult again = playCarefully(file, 1);
  ASSERT_TRUE(first.error.empty()) << first.error;
  // Two runs that both fail alike would prove nothing.
  ASSERT_TRUE(first.cleared) << "caught " << first.caught << ", plans left " << first.plansLeft;
  EXPECT_TRUE(again.cleared);
  EXPECT_EQ(first.seconds, again.seconds);
  EXPECT_EQ(first.waits, again.waits);
  EXPECT_EQ(again.row, first.row);
  EXPECT_EQ(again.col, first.col);
}

// Two wanderers roam the floor he must cross, drawing at every ladder
// whether to climb it. A fair player does not know their coming draws: its
// look ahead guesses them, so it plays other games than the player that
// sees them, and still the same game for a seed.
TEST(CarefulPlayer, FairPlayerGuessesTheDrawsItCannotSee) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic",
                                       {"║                                ║╔═══╗",  //
                                        "║  ■        ■         ■      ■   ║║1  ║",  //
                                        "║═══├─┤══════├─┤══════├─┤════════║╚═══╝",  //
                                        "║   ├─┤      ├─┤      ├─┤        ║",       //
                                        "║   ├─┤  2   ├─┤   3  ├─┤        ║",       //
                                        "║ # ├─┤ ■    ├─┤    ■ ├─┤     ■  ║",       //
                                        "╚════════════════════════════════╝"});
  PlaytestOptions fair;
  fair.fair = true;
  bool differs = false;
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    PlaytestResult seeing = playCarefully(file, seed);
    PlaytestResult guessing = playCarefully(file, seed, fair);
    PlaytestResult again = playCarefully(file, seed, fair);
    ASSERT_TRUE(guessing.error.empty()) << guessing.error;
    EXPECT_EQ(guessing.seconds, again.seconds);
    EXPECT_EQ(guessing.waits, again.waits);
    EXPECT_EQ(guessing.cleared, again.cleared);
    differs = differs || seeing.cleared != guessing.cleared || seeing.seconds != guessing.seconds ||
              seeing.waits != guessing.waits;
  }
  EXPECT_TRUE(differs) << "the fair look ahead played every seed exactly as the one that sees the draws";
}

TEST(CarefulPlayer, FairPlayerClearsALevelWhoseEnemiesCannotReachHim) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic", PENNED);
  PlaytestOptions fair;
  fair.fair = true;
  for (int seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    PlaytestResult result = playCarefully(file, seed, fair);
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_TRUE(result.cleared);
    EXPECT_EQ(result.waits, 0);
  }
}

TEST(CarefulPlayer, RefusesALevelThatCannotBeCompleted) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic",
                                       {"╔══════════╗",  //
                                        "║ #  ■ ║■║ ║",  //
                                        "╚══════════╝"});
  EXPECT_EQ(playCarefully(file, 1).error, "the level cannot be completed");
  EXPECT_EQ(playCarefully(dir.file("missing.pic"), 1).error, "no such file");
}

}  // namespace
}  // namespace twf
