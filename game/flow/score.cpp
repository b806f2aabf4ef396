/*
 * Draws the plan count and score on the status line and keeps the bookkeeping of 50 points per
 * drawing. showPlansAndScore adds them whenever it returns, even for the drawing that opens a
 * level. applyScoreStartRule therefore sets a low score to -50 first, while a score of 51 or more
 * keeps the gain in place of the previous level's last plan.
 */
#include "game/flow/score.h"

#include <string>

#include "common/display.h"
#include "common/glyphs.h"
#include "console/console.h"
#include "game/engine/cells.h"
#include "game/engine/play_state.h"
#include "game/flow/level_completion.h"
#include "game/flow/run_state.h"

namespace twf {

namespace {

constexpr int STATUS_ROW = 25;
constexpr int LEVEL_CAPTION_COL = 1;
constexpr int TITLE_CAPTION_COL = 13;

bool colourDisplay() { return display.displayKind == "Color"; }

std::string scoreField(double score) {
  std::string digits = std::to_string(console::roundHalfEven(score));
  // Pads on the left: 50 becomes four spaces and "50". A number wider than the field is kept
  // whole.
  if (digits.size() < SCORE_WIDTH) digits.insert(0, SCORE_WIDTH - digits.size(), ' ');
  return digits;
}

}  // namespace

void showPlansAndScore() {
  console::setCursor(STATUS_ROW, PLAN_COUNT_COL);
  if (colourDisplay()) {
    console::setColor(2, 1);
  } else {
    console::setColor(15, 0);
  }
  console::writeText(std::string(1, PLAN) + " =" + console::numberOutput(play.plansLeft));
  console::writeLine("\x0B");  // home, so that row 25 never scrolls
  console::setColor(display.textColor, 0);
  if (!switches.soundOff && !runState.suppressCollectSound) {
    console::tone(86, 1);
    console::tone(140, 1);
  }
  // completeLevel throws, so the last plan's 50 points are not added here.
  if (play.plansLeft == 0) completeLevel();
  runState.score += PLAN_POINTS;
  drawCell(STATUS_ROW, SCORE_COL, "Score : " + scoreField(runState.score), display.textColor);
}

void showStartOfPlayStatus() {
  runState.suppressCollectSound = true;
  showPlansAndScore();
  runState.suppressCollectSound = false;
  runState.levelFileOpening = false;
  drawCell(STATUS_ROW, LEVEL_CAPTION_COL, " Level " + runState.levelNumberText, colourDisplay() ? 9 : 15);
  drawCell(STATUS_ROW, TITLE_CAPTION_COL, runState.title, colourDisplay() ? 5 : 15);
}

void applyScoreStartRule() {
  if (runState.score < SCORE_START_LIMIT) runState.score = SCORE_START_VALUE;
}

void countLastPlanAtRunEnd() {
  // A pending plan turns 120 into 170 but leaves 40 alone, since the start rule would have reset
  // that. Clearing the flag stops a second count.
  if (runState.lastPlanPending && runState.score >= SCORE_START_LIMIT) runState.score += PLAN_POINTS;
  runState.lastPlanPending = false;
}

}  // namespace twf
