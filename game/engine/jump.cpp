#include "game/engine/jump.h"

#include <string>

#include "common/display.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "console/console.h"
#include "game/engine/cells.h"
#include "game/engine/play_loop.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "game/engine/player_moves.h"

namespace twf {

namespace {

constexpr int JUMP_TOP = 2;

// The player's own cell during a step: taken if it holds a plan (unless the
// policy says otherwise), shown with the player's glyph while the tick runs,
// then drawn back. Returns the character read there and, in stepKey, the key
// that advanced the step when jump steps wait for keys.
char showDuringTick(std::string &stepKey) {
  char h = cellAt(play.playerRow, play.playerCol);
  if (h == PLAN && playPolicy.jumpTakesOwnCellPlan) {
    collectPlan(play.playerRow, play.playerCol);
    h = SPACE;
  }
  drawCell(play.playerRow, play.playerCol, PLAYER_GLYPH, display.textColor);
  tickStep();
  stepKey.clear();
  if (playPolicy.jumpStepKeys && switches.stepJumps) stepKey = waitForKey();
  drawCell(play.playerRow, play.playerCol, h, display.tileColor);
  return h;
}

void sideStep(int dir) {
  jumpSideTest(dir);
  if (play.sideStepOK) {
    play.playerCol += dir;
    play.sideStepOK = false;
  }
}

void readSideKeys(const std::string &stepKey) {
  play.lastKey = (playPolicy.jumpStepKeys && switches.stepJumps) ? stepKey : console::pollKey();
  if (!play.sideBlocked && play.lastKey == KEY_LEFT) sideStep(-1);
  if (!play.sideBlocked && play.lastKey == KEY_RIGHT) sideStep(+1);
  if (play.lastKey == KEY_INSERT && playPolicy.insertPauses) pausePlay();
}

// Both loops end through endJump or settlePlayer; h is the last own-cell
// character a step read.
void runJump() {
  char h = SPACE;
  std::string stepKey;
  for (;;) {  // rising
    play.ascending = true;
    char c = cellAt(play.playerRow - 1, play.playerCol);
    if (c == PLAN) {
      collectPlan(play.playerRow - 1, play.playerCol);
    } else if (c != SPACE) {
      play.jumping = false;
      endJump(c, h);
      return;
    }
    h = showDuringTick(stepKey);
    play.playerRow -= 1;
    play.jumpHeight += 1;
    if (play.jumpHeight == JUMP_TOP) break;  // no key is read at the top
    readSideKeys(stepKey);
  }
  for (;;) {  // falling
    play.ascending = false;
    char c = cellAt(play.playerRow + 1, play.playerCol);
    if (c == PLAN) {
      collectPlan(play.playerRow + 1, play.playerCol);
    } else if (c != SPACE) {
      play.jumping = false;
      endJump(c, h);
      return;
    }
    h = showDuringTick(stepKey);
    if (play.underPlayer == SPACE) {
      play.playerRow += 1;
      play.jumpHeight -= 1;
    } else {
      // A side step has put the player into a rope or ladder: he hangs there.
      play.jumping = false;
      settlePlayer();
      return;
    }
    readSideKeys(stepKey);
  }
}

}  // namespace

void startJump() {
  if (cellAt(play.playerRow - 1, play.playerCol) == PLAN) collectPlan(play.playerRow - 1, play.playerCol);
  if (play.underPlayer != SPACE && play.underPlayer != PLAN) {
    redrawStep();  // no jump from a vine
    return;
  }
  play.jumpHeight = 0;
  play.playerRow -= 1;  // nothing is drawn yet
  play.jumping = true;
  runJump();
}

void jumpSideTest(int dir) {
  if (!switches.typeAhead) console::flushKeys();
  int col = play.playerCol + dir;
  char s = cellAt(play.playerRow, col);
  char d = cellAt(play.playerRow - 1, col);
  if (isWall(s) && d != SPACE && d != PLAN) {
    play.sideBlocked = true;
  } else if (isWall(s) && d == SPACE && play.ascending) {
    play.sideStepOK = true;  // onto the wall's top: into its cell now, out of it with the next step
    play.underPlayer = SPACE;
  } else if (isWall(s) && d == PLAN && play.ascending) {
    play.sideStepOK = true;
    play.underPlayer = SPACE;
    collectPlan(play.playerRow - 1, col);
  } else if (s == SPACE) {
    play.sideStepOK = true;
  } else if (s == WALL_H) {
    play.sideBlocked = true;
  } else if (s == ROPE || s == RAIL_LEFT || s == RAIL_RIGHT) {
    play.sideStepOK = true;
    play.underPlayer = s;
  } else if (s == PLAN) {
    collectPlan(play.playerRow, col);
    play.sideStepOK = true;
    play.underPlayer = SPACE;
  } else {
    play.sideBlocked = true;  // vines, enemies, other walls while falling
  }
}

void endJump(char stopCell, char lastOwnCell) {
  char t = cellAt(play.playerRow - 1, play.playerCol);
  play.sideBlocked = false;
  if (switches.darkMode && playPolicy.lantern) lightAroundPlayer();
  if (stopCell == WALL_H) {
    settlePlayer();
    return;
  }
  if (lastOwnCell == RAIL_LEFT || lastOwnCell == RAIL_RIGHT || lastOwnCell == ROPE || lastOwnCell == WALL_V) {
    play.underPlayer = SPACE;
  }
  if (play.jumpHeight < JUMP_TOP && t == ROPE) {
    play.playerRow -= 1;  // catches a rope or rung above him
    play.underPlayer = ROPE;
  }
  if (stopCell == ENEMY_GLYPH) caughtByEnemy();
  settlePlayer();
}

}  // namespace twf
