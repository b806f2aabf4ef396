// Starting a level: the number (drawn at random in random mode), the file,
// the actors' under-characters, the score start rule.
#include "game/flow/start_level.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/glyphs.h"
#include "common/level_file.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/play_state.h"
#include "game/flow/run_state.h"
#include "game/flow/screens.h"
#include "tests/support/play_fixture.h"
#include "tests/support/temp_dir.h"

namespace twf {
namespace {

using test::levelData;
using test::resetEngine;
using test::rowText;

// Runs startLevel against small level files written to a temporary directory, then checks the run
// state, the play state and the screen it leaves. SetUp writes levels 1, 2, 3 and 7, each with one
// player, one enemy and one plan, and a title made from its number. A test picks the level through
// runState, by number or by random mode; 4 has no file and serves the error case.
class StartLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEngine(false, 600);  // each start shows its title for three seconds
    runState = RunState{};
    // The prefix is joined to the file name as it stands, so it needs the closing slash.
    settings.pathPrefix = dir.path() + "/";
    for (int n : {1, 2, 3, 7}) {
      writeLevelFile(dir.file(levelFileName(std::to_string(n))),
                     levelData({"    ", " #1 ■", "════"}, "L" + std::to_string(n)));
    }
  }
  test::TempDir dir;
};

TEST_F(StartLevel, PreparesTheLevelAndLeavesTheFileOpeningForPlay) {
  runState.levelNumber = 7;
  runState.score = 0;
  // Leftovers from an earlier level; if they survived, a rope or plan would be drawn where an
  // actor first steps away.
  play.underPlayer = ROPE;
  play.underEnemy[2] = PLAN;
  EXPECT_EQ(startLevel(), Screen::PlayLevel);
  EXPECT_EQ(runState.levelNumberText, "7");
  EXPECT_EQ(runState.levelFileNameText, "level7.pic");
  EXPECT_EQ(runState.selectedLevelText, "7");
  EXPECT_TRUE(runState.levelFileOpening);  // play clears it
  EXPECT_EQ(play.underPlayer, ' ');
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(play.underEnemy[k], ' ') << k;
  EXPECT_EQ(runState.score, -50);
  EXPECT_EQ(runState.title, "L7");
  // The second string of the level lands on row 3, and the enemy's digit 1 shows as *.
  EXPECT_EQ(rowText(3), " #* ■");  // revealed as the file holds it
  EXPECT_EQ(play.plansLeft, 1);
}

TEST_F(StartLevel, AScoreFromFiftyOneOnIsKept) {
  runState.levelNumber = 1;
  runState.score = 120;
  startLevel();
  EXPECT_EQ(runState.score, 120);
}

TEST_F(StartLevel, RandomModeDrawsFromOneToTheHighest) {
  runState.randomMode = true;
  runState.highestLevelText = "3";
  // Level 7 has a file, so a start that ignored the draw would put 7 in the set and not stop with
  // an error.
  runState.levelNumber = 7;
  std::set<int> drawn;
  for (int seed = 1; seed <= 20; ++seed) {
    console::seedRandom(seed);
    startLevel();
    drawn.insert(runState.levelNumber);
  }
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));
}

// A highest level of 0 must still give a playable number; ten seeds each make a lucky 1 unlikely.
TEST_F(StartLevel, RandomModeWithHighestZeroOrOnePlaysLevelOne) {
  runState.randomMode = true;
  for (const char *highest : {"0", "1"}) {
    runState.highestLevelText = highest;
    for (int seed = 1; seed <= 10; ++seed) {
      console::seedRandom(seed);
      startLevel();
      EXPECT_EQ(runState.levelNumber, 1) << highest;
    }
  }
}

TEST_F(StartLevel, AMissingFileRaisesFiftyThreeWhileTheFileIsOpening) {
  runState.levelNumber = 4;
  try {
    startLevel();
    FAIL() << "no error";
  } catch (const console::ConsoleError &e) {
    EXPECT_EQ(e.number, 53);
  }
  // The error comes before play can clear the flag, so it still tells that the file was being
  // opened.
  EXPECT_TRUE(runState.levelFileOpening);
  EXPECT_EQ(runState.selectedLevelText, "4");
}

}  // namespace
}  // namespace twf
