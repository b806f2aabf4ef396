/*
 * Plays the level on the editing screen with the engine's player rules. testPlay sets the policy,
 * copies the player and plan count from the editor's level into the engine's play record, then
 * handles keys until Esc. While it runs, the editor's plan count follows the engine's; the count
 * and the editing cursor are restored from testPlayState at the end. The screen is left as play
 * made it, for the caller to redraw.
 */
#include "editor/testplay/play_in_editor.h"

#include <string>

#include "common/display.h"
#include "common/error_report.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "console/console.h"
#include "editor/state/editor_state.h"
#include "game/engine/cells.h"
#include "game/engine/play_loop.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "game/engine/player_moves.h"

namespace twf {

TestPlayState testPlayState;

namespace {

constexpr int PLAN_COUNT_COL = 35;
constexpr int TEST_SOUND_COL = 52;
constexpr int STEP_JUMPS_COL = 54;
constexpr int STATUS_TEXT_LENGTH = 77;
const std::string STATUS_TEXT = "Press ESC to exit Test Mode";

void waitTestStep() { waitSeconds(TEST_STEP_SECONDS); }

void useTestPlayPolicy() {
  // Starting from a default policy keeps settings of an earlier use from lingering in the fields
  // not set here.
  playPolicy = PlayPolicy{};
  playPolicy.tick = waitTestStep;
  playPolicy.redrawPause = waitTestStep;
  playPolicy.planTaken = testPlayStatus;
  playPolicy.caught = nullptr;
  playPolicy.insertPauses = false;
  playPolicy.lantern = false;
  playPolicy.jumpTakesOwnCellPlan = false;
  playPolicy.jumpStepKeys = true;
}

void drawSwitch(int col, const char *letter, bool lit) {
  drawCell(STATUS_ROW, col, letter, lit ? LIT_COLOR : DIM_COLOR);
}

void startTestPlay() {
  LevelData &level = editor.level;
  for (int k = 1; k <= MAX_ENEMIES; ++k) {
    // Enemies leave the screen and the engine's record, but editor.level keeps their positions,
    // from which the editing screen draws them again afterwards.
    if (level.enemyRow[k] > 0) drawCell(level.enemyRow[k], level.enemyCol[k], SPACE, display.tileColor);
    play.enemyRow[k] = 0;
    play.enemyCol[k] = 0;
    play.underEnemy[k] = SPACE;
  }
  testPlayState.savedCursorRow = editor.editRow;
  testPlayState.savedCursorCol = editor.editCol;
  play.playerRow = level.playerRow;
  play.playerCol = level.playerCol;
  drawInvisibleFrame();
  std::string status = STATUS_TEXT;
  // The padded text wipes the first 77 columns of the status row, so it has to come before the
  // plan count and the switch letters, which are drawn over it.
  status.resize(STATUS_TEXT_LENGTH, ' ');
  drawCell(STATUS_ROW, 1, status, display.textColor);
  play.underPlayer = SPACE;
  // Must be set before testPlayStatus, which copies plansLeft into the level's plan count. A stale
  // value would overwrite the count before it is saved below.
  play.plansLeft = level.planCount;
  // The first showing of the count is silent, as no plan has been collected yet.
  testPlayState.suppressTone = true;
  testPlayStatus();
  testPlayState.suppressTone = false;
  play.slideTone = 2400;
  testPlayState.savedPlanCount = level.planCount;
  drawCell(play.playerRow, play.playerCol, PLAYER_GLYPH, display.textColor);
  drawSwitch(TYPE_AHEAD_COL, "K", switches.typeAhead);
  drawSwitch(TEST_SOUND_COL, "S", !switches.soundOff);
  drawSwitch(STEP_JUMPS_COL, "T", switches.stepJumps);
}

// Switch keys flip their switch and end with the redraw step.
bool toggleTestSwitch(const std::string &key) {
  if (key == KEY_PAGE_UP) {
    switches.soundOff = !switches.soundOff;
    drawSwitch(TEST_SOUND_COL, "S", !switches.soundOff);
  } else if (key == KEY_HOME) {
    switches.typeAhead = !switches.typeAhead;
    drawSwitch(TYPE_AHEAD_COL, "K", switches.typeAhead);
  } else if (key == "t" || key == "T") {
    switches.stepJumps = !switches.stepJumps;
    drawSwitch(STEP_JUMPS_COL, "T", switches.stepJumps);
  } else {
    return false;
  }
  return true;
}

void endTestPlay() {
  // A level with 5 plans of which 2 were taken stands at 3 here and goes back to 5.
  editor.level.planCount = testPlayState.savedPlanCount;
  editor.editRow = testPlayState.savedCursorRow;
  editor.editCol = testPlayState.savedCursorCol;
}

}  // namespace

void testPlayStatus() {
  // plansLeft is the editor's own count while the test runs.
  editor.level.planCount = play.plansLeft;
  if (display.displayKind == "Color") {
    console::setColor(2, 1);
  } else {
    console::setColor(15, 0);
  }
  console::setCursor(STATUS_ROW, PLAN_COUNT_COL);
  console::writeText(std::string(1, PLAN) + " =" + console::numberOutput(play.plansLeft) + '\x0b');
  console::setColor(display.textColor, 0);
  if (!switches.soundOff && !testPlayState.suppressTone) {
    console::tone(86, 1);
    console::tone(140, 1);
  }
}

void testPlay() {
  useTestPlayPolicy();
  startTestPlay();
  settlePlayer();
  for (;;) {
    play.lastKey = waitForKey();
    // With type-ahead off, keys waiting behind the one just read are dropped, so they cannot act
    // as later moves.
    if (!switches.typeAhead) console::flushKeys();
    const std::string &key = play.lastKey;
    if (key == KEY_ESC) break;
    if (toggleTestSwitch(key)) {
      redrawStep();
      continue;
    }
    // Insert among them: it never pauses here.
    playerAction(key);
  }
  endTestPlay();
}

}  // namespace twf
