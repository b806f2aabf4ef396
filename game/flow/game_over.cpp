/*
 * Ends a run and picks what follows. gameOver paints over the playfield and leaves by throwing,
 * which unwinds whatever rule caught the player; endRun then either rebuilds the level and resumes
 * play or hands on to the score check. The steps pass nothing to each other directly but share
 * switches, runState and play.
 */
#include "game/flow/game_over.h"

#include <string>

#include "common/display.h"
#include "common/error_report.h"
#include "console/console.h"
#include "game/engine/play_state.h"
#include "game/flow/high_score_table.h"
#include "game/flow/level_loading.h"
#include "game/flow/run_state.h"
#include "game/flow/score.h"

namespace twf {

namespace {

// Must match the width of the strings in drawBox: 31 + 21 = 52 is the first column right of the
// box.
constexpr int BOX_WIDTH = 21;
constexpr int SHADOW_COLOR = 8;

void drawBox() {
  static const char *const lines[] = {"╔═══════════════════╗", "║                   ║",
                                      "║ G a m e   O v e r ║", "║                   ║",
                                      "╚═══════════════════╝"};
  for (int i = 0; i < 5; ++i) {
    console::setCursor(GAME_OVER_ROW + i, GAME_OVER_COL);
    console::writeText(console::cp437(lines[i]));
  }
}

// The cells one row below and one column right of the box turn dark grey
// and keep their characters.
void drawShadow() {
  console::setColor(SHADOW_COLOR, 0);
  const int shadowRow = GAME_OVER_ROW + 5;
  const int shadowCol = GAME_OVER_COL + BOX_WIDTH;
  // Row 15, columns 32 to 52; this includes the corner, so the loop below stops at row 14.
  for (int col = GAME_OVER_COL + 1; col <= shadowCol; ++col) {
    console::setCursor(shadowRow, col);
    console::writeText(std::string(1, static_cast<char>(console::readCell(shadowRow, col))));
  }
  for (int row = GAME_OVER_ROW + 1; row <= GAME_OVER_ROW + 4; ++row) {
    console::setCursor(row, shadowCol);
    console::writeText(std::string(1, static_cast<char>(console::readCell(row, shadowCol))));
  }
}

}  // namespace

void gameOver() {
  console::setColor(display.textColor, 1);
  console::showCursor(false);
  drawBox();
  drawShadow();
  if (!switches.soundOff) {
    // Seventeen falling tones, 200 down to 40.
    for (int f = 200; f >= 40; f -= 10) console::tone(f, 1);
  }
  waitSeconds(2);
  throw LeavePlay{Screen::EndRun};
}

Screen endRun() {
  if (switches.repeatLevel) {
    restartLevel();
    return Screen::PlayLevel;
  }
  return Screen::EndRunScoreCheck;
}

Screen endRunScoreCheck() {
  runState.levelFile.clear();  // the game goes on with the numbered levels
  double score = runState.score;
  if (scoreQualifies(score)) {
    runState.newScorePending = true;
    return Screen::HighScores;
  }
  return Screen::MainMenuHandler;
}

void restartLevel() {
  revealLevel();
  runState.score = 0;
  applyScoreStartRule();
  // The level has just been redrawn, so characters remembered from the old run must not be written
  // back onto it.
  play.underPlayer = ' ';
  for (int k = 1; k <= 3; ++k) play.underEnemy[k] = ' ';
  placeActorsAtLevelStart();
  clearActionState();
}

}  // namespace twf
