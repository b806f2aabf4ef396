/*
 * Drives play from the first screen to a hook that throws. Each pass of the main loop runs one
 * tick, polls one key and sends it to a leave hook, a switch, the pause or a player action.
 * Actions start by taking the player's glyph off the screen, and redrawStep puts it back before
 * settlePlayer. The switches, display colours and player position are shared with the other rules
 * through global records.
 */
#include "game/engine/play_loop.h"

#include <stdexcept>

#include "common/display.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "common/settings.h"
#include "console/console.h"
#include "game/engine/cells.h"
#include "game/engine/enemies.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "game/engine/player_moves.h"

namespace twf {

namespace {

constexpr double SECONDS_PER_DAY = 86400.0;

int switchColor(bool lit) { return lit ? LIT_COLOR : DIM_COLOR; }

// An empty hook ends in the same exception as one that returns, so control never gets back to a
// loop whose screen has been cleared.
[[noreturn]] void leaveBy(const std::function<void()> &hook) {
  if (hook) hook();
  throw std::logic_error("a leave-play hook returned");
}

void escapeToMainMenu() {
  console::setColor(display.textColor, 0);
  console::clearScreen();
  leaveBy(playPolicy.leaveToMainMenu);
}

void drawStartOfPlay() {
  if (playPolicy.startStatus) playPolicy.startStatus();
  // The dim text goes down first and the lit letters over it; K is its fourth character, so it
  // lands in column 45 + 3 = 48.
  drawCell(STATUS_ROW, STATUS_FLAGS_COL, STATUS_FLAGS_TEXT, DIM_COLOR);
  console::setColor(display.textColor, 0);
  console::flushKeys();
  for (int k = 1; k <= ENEMY_COUNT; ++k)
    drawCell(play.enemyRow[k], play.enemyCol[k], ENEMY_GLYPH, display.enemyColor);
  drawCell(play.playerRow, play.playerCol, PLAYER_GLYPH, BLINKING_WHITE);
  if (!switches.soundOff) drawCell(STATUS_ROW, SOUND_COL, "S", LIT_COLOR);
  if (switches.typeAhead) drawCell(STATUS_ROW, TYPE_AHEAD_COL, "K", LIT_COLOR);
  if (switches.repeatLevel) drawCell(STATUS_ROW, REPEAT_COL, "R", LIT_COLOR);
}

void waitFirstKey() {
  for (;;) {
    std::string key = waitForKey();
    if (key == KEY_ESC) escapeToMainMenu();
    // Switch keys keep the wait going; the first other key starts play and is then dropped, so
    // Left here moves nobody.
    if (!toggleSwitchKey(key)) return;
  }
}

void mainLoopPass() {
  tickStep();
  play.lastKey = console::pollKey();
  if (play.lastKey.empty()) return;
  // Drops the keys queued behind the one just read, so a held key does not run on.
  if (!switches.typeAhead) console::flushKeys();
  if (play.lastKey == KEY_ESC && switches.repeatLevel) {
    console::setColor(display.textColor, 0);
    console::clearScreen();
    leaveBy(playPolicy.leaveToEndRun);
  }
  if (play.lastKey == KEY_ESC) escapeToMainMenu();
  if (toggleSwitchKey(play.lastKey)) {
    redrawStep();
    return;
  }
  if (play.lastKey == KEY_INSERT && playPolicy.insertPauses) {
    pausePlay();
    redrawStep();
    return;
  }
  playerAction(play.lastKey);
}

}  // namespace

std::string waitForKey() {
  for (;;) {
    std::string key = console::pollKey();
    if (!key.empty()) return key;
  }
}

bool toggleSwitchKey(const std::string &key) {
  if (key == KEY_PAGE_UP) {
    switches.soundOff = !switches.soundOff;
    drawCell(STATUS_ROW, SOUND_COL, "S", switchColor(!switches.soundOff));
  } else if (key == KEY_HOME) {
    switches.typeAhead = !switches.typeAhead;
    drawCell(STATUS_ROW, TYPE_AHEAD_COL, "K", switchColor(switches.typeAhead));
  } else if (key == "r") {
    switches.repeatLevel = !switches.repeatLevel;
    drawCell(STATUS_ROW, REPEAT_COL, "R", switchColor(switches.repeatLevel));
  } else {
    return false;
  }
  return true;
}

void playerAction(const std::string &key) {
  // Takes the glyph off before the position changes; otherwise a copy of it would stay behind at
  // the old cell.
  drawCell(play.playerRow, play.playerCol, play.underPlayer, display.tileColor);
  console::setColor(display.textColor, 0);
  if (key == KEY_LEFT) {
    stepSideways(-1);
  } else if (key == KEY_RIGHT) {
    stepSideways(+1);
  } else if (key == KEY_UP) {
    climbUp();
  } else if (key == KEY_DOWN) {
    climbDown();
  } else {
    redrawStep();
  }
}

void playLevel() {
  drawStartOfPlay();
  waitFirstKey();
  settlePlayer();
  for (;;) mainLoopPass();
}

void redrawStep() {
  drawCell(play.playerRow, play.playerCol, PLAYER_GLYPH, display.textColor);
  if (switches.darkMode && playPolicy.lantern) lightAroundPlayer();
  if (playPolicy.redrawPause) playPolicy.redrawPause();
  settlePlayer();
}

void waitDelay() {
  // No delay is no wait: not even a look at the clock, which the console
  // may answer by resting until its next step.
  if (settings.delaySeconds <= 0) return;
  double start = console::clockSeconds();
  // The deadline may lie past midnight: from 86399.9 with a delay of 0.2 it is 86400.1, and a
  // clock reading of 0.2 counts as 86400.2 and ends the wait.
  double deadline = start + settings.delaySeconds;
  for (;;) {
    double t = console::clockSeconds();
    if (t < start) t += SECONDS_PER_DAY;  // the clock passed midnight
    if (t >= deadline) return;
  }
}

void pausePlay() {
  drawCell(STATUS_ROW, PAUSE_COL, "P", BLINKING_WHITE);
  // In a jump the cell may hold something other than the glyph, since each step draws its
  // character back before keys are read; that character returns after the pause.
  char shown = cellAt(play.playerRow, play.playerCol);
  drawCell(play.playerRow, play.playerCol, PLAYER_GLYPH, LIT_COLOR);
  waitForKey();
  if (shown == PLAYER_GLYPH) {
    drawCell(play.playerRow, play.playerCol, PLAYER_GLYPH, LIT_COLOR);
  } else {
    drawCell(play.playerRow, play.playerCol, shown, display.tileColor);
  }
  drawCell(STATUS_ROW, PAUSE_COL, "P", DIM_COLOR);
}

void lightAroundPlayer() {
  constexpr int LANTERN_COLOR = 3;
  display.tileColor = LANTERN_COLOR;
  console::setColor(LANTERN_COLOR, 0);
  // left, right, above, above-right, above-left, below, below-right, below-left
  static const int offsets[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {-1, 1}, {-1, -1}, {1, 0}, {1, 1}, {1, -1}};
  for (const auto &o : offsets) {
    int row = play.playerRow + o[0];
    int col = play.playerCol + o[1];
    // Never the frame, nor anything beyond it (the status line).
    if (row <= 1 || row >= 24 || col <= 1 || col >= console::SCREEN_COLS) continue;
    // Writing back the character just read changes its colour only, so the rules still see the
    // same level.
    drawCell(row, col, cellAt(row, col), LANTERN_COLOR);
  }
}

}  // namespace twf
