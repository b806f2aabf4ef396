// Death and the end of a run: the game-over box and its shadow, the
// restart of a level with the repeat switch on, and the high-score check.
#include "game/flow/game_over.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/display.h"
#include "common/glyphs.h"
#include "common/level_file.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/cells.h"
#include "game/engine/play_state.h"
#include "game/flow/high_score_table.h"
#include "game/flow/level_loading.h"
#include "game/flow/run_state.h"
#include "game/flow/screens.h"
#include "tests/support/play_fixture.h"
#include "tests/support/temp_dir.h"

namespace twf {
namespace {

namespace hl = console::headless;
using test::cellText;
using test::drawLevel;
using test::levelData;
using test::resetEngine;
using test::rowText;
using test::TempDir;

void resetFlow() {
  resetEngine();
  runState = RunState{};
  highScores = HighScoreTable{};
  settings.pathPrefix.clear();
}

Screen gameOverLeavesFor() {
  try {
    gameOver();
  } catch (const LeavePlay &leave) {
    return leave.next;
  }
}

// A playfield that reaches under the box, with glyphs in its shadow.
std::vector<std::string> boxLevel() {
  std::vector<std::string> rows(14, std::string(60, ' '));
  rows[13] = std::string(60, '=');  // screen row 15, the shadow's row
  rows[13][38] = '#';               // column 40
  rows[10][50] = '*';               // row 12, column 52: the shadow's column
  rows[10][28] = '=';               // row 12, column 30: left of the box
  return rows;
}

TEST(GameOver, BoxOverThePlayfieldWithADarkShadow) {
  resetFlow();
  drawLevel(boxLevel());
  EXPECT_EQ(gameOverLeavesFor(), Screen::EndRun);
  EXPECT_EQ(rowText(10, 31, 51), "╔═══════════════════╗");
  EXPECT_EQ(rowText(11, 31, 51), "║                   ║");
  EXPECT_EQ(rowText(12, 31, 51), "║ G a m e   O v e r ║");
  EXPECT_EQ(rowText(13, 31, 51), "║                   ║");
  EXPECT_EQ(rowText(14, 31, 51), "╚═══════════════════╝");
  for (int row = 10; row <= 14; ++row)
    for (int col = 31; col <= 51; ++col)
      ASSERT_EQ(console::readCellColor(row, col), 15 + 16) << row << "," << col;
  // The shadow: one row below and one column right, characters kept.
  for (int col = 32; col <= 52; ++col) EXPECT_EQ(console::readCellColor(15, col), 8) << col;
  for (int row = 11; row <= 14; ++row) EXPECT_EQ(console::readCellColor(row, 52), 8) << row;
  EXPECT_EQ(cellText(15, 40), "#");
  EXPECT_EQ(cellText(15, 35), "=");
  EXPECT_EQ(cellText(12, 52), "*");
  EXPECT_EQ(console::readCellColor(10, 52), 3);  // above the shadow
  EXPECT_EQ(console::readCellColor(15, 31), 3);  // left of it
  EXPECT_EQ(cellText(12, 30), "=");              // the playfield around stays
  EXPECT_FALSE(console::screen().cursorVisible);
}

TEST(GameOver, FallingTonesThenTwoSeconds) {
  for (bool soundOff : {false, true}) {
    resetFlow();
    drawLevel(boxLevel());
    switches.soundOff = soundOff;
    double start = hl::now();
    gameOverLeavesFor();
    std::vector<double> tones;
    for (const auto &t : hl::tones()) tones.push_back(t.frequency);
    std::vector<double> falling;
    if (!soundOff)
      for (int f = 200; f >= 40; f -= 10) falling.push_back(f);
    EXPECT_EQ(tones, falling);
    double toneSeconds = soundOff ? 0 : 17 / 18.2;
    EXPECT_NEAR(hl::now() - start, toneSeconds + 2, 2 / 18.2);
  }
}

// ---- endRun and restartLevel ------------------------------------------------

// The level as loadLevel leaves it, then played on: plans taken, actors
// moved, the engine's lasting state changed.
void loadedAndPlayedOn(const TempDir &dir) {
  settings.pathPrefix = dir.path() + "/";
  runState.levelNumberText = "4";
  writeLevelFile(dir.file(levelFileName("4")),
                 levelData({"            ", " #  ■  ■  1 ", "════════════", "  2      3  ", "════════════"}));
  loadLevel();
  drawLevel({"            ", "        # *  ", "════════════", "     *   *  ", "════════════"});
  play.plansLeft = 0;
  play.underPlayer = ROPE;
  for (int k = 1; k <= 3; ++k) {
    play.underEnemy[k] = PLAN;
    play.enemyRow[k] = 5;
    play.enemyCol[k] = 4 + k;
  }
  play.enemyPhase = 1;
  play.wanderDir[2] = "GL";
  play.wanderDir[3] = "U";
  play.chaserFalling = true;
  runState.score = 300;
}

TEST(EndRun, WithRepeatOnTheLevelStartsAgainAsLoaded) {
  resetFlow();
  TempDir dir;
  loadedAndPlayedOn(dir);
  switches.repeatLevel = true;
  display.tileColor = 3;  // as the lantern left it in dark mode
  switches.darkMode = true;
  EXPECT_EQ(endRun(), Screen::PlayLevel);
  // Every plan is back, drawn in the tile colour; the actors' glyphs are
  // part of the picture as the file holds it.
  EXPECT_EQ(rowText(3), " #  ■  ■  *");
  EXPECT_EQ(console::readCellColor(3, 6), 3);
  EXPECT_EQ(play.plansLeft, 2);
  EXPECT_EQ(play.playerRow, 3);
  EXPECT_EQ(play.playerCol, 3);
  EXPECT_EQ(play.underPlayer, ' ');
  const int enemyCells[4][2] = {{0, 0}, {3, 12}, {5, 4}, {5, 11}};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(play.enemyRow[k], enemyCells[k][0]) << k;
    EXPECT_EQ(play.enemyCol[k], enemyCells[k][1]) << k;
    EXPECT_EQ(play.underEnemy[k], ' ') << k;
  }
  EXPECT_EQ(runState.score, -50);
  // What lives as long as the program carries on.
  EXPECT_EQ(play.enemyPhase, 1);
  EXPECT_EQ(play.wanderDir[2], "GL");
  EXPECT_EQ(play.wanderDir[3], "U");
  EXPECT_TRUE(play.chaserFalling);
  EXPECT_EQ(display.tileColor, 3);
  EXPECT_TRUE(switches.darkMode);
}

TEST(EndRun, WithRepeatOffGoesToTheScoreCheck) {
  resetFlow();
  TempDir dir;
  loadedAndPlayedOn(dir);
  EXPECT_EQ(endRun(), Screen::EndRunScoreCheck);
  EXPECT_EQ(runState.score, 300);
  EXPECT_EQ(play.plansLeft, 0);
}

struct ScoreCheckCase {
  double score;
  const char *fifthScore;
  Screen next;
};

class EndRunScoreCheck : public ::testing::TestWithParam<ScoreCheckCase> {};

TEST_P(EndRunScoreCheck, AQualifyingScoreOpensTheNewEntry) {
  const ScoreCheckCase &c = GetParam();
  resetFlow();
  runState.score = c.score;
  highScores.entries[5].scoreText = c.fifthScore;
  EXPECT_EQ(endRunScoreCheck(), c.next);
  EXPECT_EQ(runState.newScorePending, c.next == Screen::HighScores);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndRunScoreCheck,
                         ::testing::Values(ScoreCheckCase{0, " ", Screen::MainMenuHandler},
                                           ScoreCheckCase{0, " 0", Screen::MainMenuHandler},
                                           ScoreCheckCase{50, " ", Screen::HighScores},
                                           ScoreCheckCase{150, " 150", Screen::HighScores},
                                           ScoreCheckCase{100, " 150", Screen::MainMenuHandler},
                                           ScoreCheckCase{200, " 150", Screen::HighScores}));

}  // namespace
}  // namespace twf
