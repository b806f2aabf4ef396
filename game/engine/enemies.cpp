/*
 * Runs the clock tick in which enemies are drawn, moved and tested against the player. An enemy's
 * glyph covers a screen cell, so underEnemy keeps the character beneath it; a move puts that
 * character back, reads the new cell and leaves the drawing to drawEnemy. Contact shows up as the
 * player's glyph in underEnemy, which is why underCheck follows the moves. enemyTick takes the
 * chaser first, then enemies 2 and 3, with drawing and tests in between.
 */
#include "game/engine/enemies.h"

#include <string>

#include "common/display.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "console/console.h"
#include "game/engine/cells.h"
#include "game/engine/play_loop.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"

namespace twf {

namespace {

bool isVine(char c) { return c == VINE_LEFT || c == VINE_RIGHT; }

void drawEnemy(int k) { drawCell(play.enemyRow[k], play.enemyCol[k], ENEMY_GLYPH, display.enemyColor); }

// Writes the under-character back, moves, and reads the new one.
void moveEnemy(int k, int dRow, int dCol) {
  // The old cell is restored while row and column still point at it. The new cell has to be read
  // before drawEnemy runs, or the enemy would record its own glyph as the character beneath.
  drawCell(play.enemyRow[k], play.enemyCol[k], play.underEnemy[k], display.tileColor);
  play.enemyRow[k] += dRow;
  play.enemyCol[k] += dCol;
  play.underEnemy[k] = cellAt(play.enemyRow[k], play.enemyCol[k]);
}

char besideEnemy(int k, int dRow, int dCol) {
  return cellAt(play.enemyRow[k] + dRow, play.enemyCol[k] + dCol);
}

void catchIfPlayerAt(int row, int col) {
  if (play.playerRow == row && play.playerCol == col) caughtByEnemy();
}

// After the chaser's move: the player's glyph directly above or below any
// enemy.
void adjacencyCheck() {
  for (int k = 1; k <= ENEMY_COUNT; ++k) {
    if (besideEnemy(k, -1, 0) == PLAYER_GLYPH) caughtByEnemy();
    if (besideEnemy(k, +1, 0) == PLAYER_GLYPH) caughtByEnemy();
  }
}

// What precedes the chaser's contact tests and each wanderer step.
void afterChaser() {
  drawEnemy(CHASER);
  adjacencyCheck();
  underCheck(2);
}

// Drop A (plans let the chaser drop) and Drop B (only spaces do).
void chaserDrop(bool planLetsDrop) {
  // chaserFalling stays true after a successful drop, so chaserStep goes on dropping next time.
  // From row 10 with a space in row 11 the chaser ends in row 11; with a wall there it returns to
  // 10 and the flag clears.
  play.chaserFalling = true;
  drawCell(play.enemyRow[CHASER], play.enemyCol[CHASER], play.underEnemy[CHASER], display.tileColor);
  play.enemyRow[CHASER] += 1;
  char t = cellAt(play.enemyRow[CHASER], play.enemyCol[CHASER]);
  if (t == SPACE || (planLetsDrop && t == PLAN)) {
    play.underEnemy[CHASER] = t;
    underCheck(2);
  } else {
    play.chaserFalling = false;
    play.enemyRow[CHASER] -= 1;  // it stays where it was, under-character unchanged
  }
}

bool chaserDown() {
  char b = besideEnemy(CHASER, +1, 0);
  if (b != PLAN && !isVine(b) && b != ROPE) return false;
  moveEnemy(CHASER, +1, 0);
  underCheck(2);
  return true;
}

bool chaserUp() {
  char a = besideEnemy(CHASER, -1, 0);
  if (!(play.playerRow < play.enemyRow[CHASER] && play.underEnemy[CHASER] == ROPE &&
        (a == ROPE || a == PLAN || a == SPACE)))
    return false;
  moveEnemy(CHASER, -1, 0);
  underCheck(2);
  return true;
}

// The player's glyph is not in this list, so the chaser steps onto the player and the underCheck
// after the move reports the catch.
bool blocksChaser(char t) {
  return t == CORNER_BL || t == CORNER_TL || t == CORNER_BR || t == CORNER_TR || t == ENEMY_GLYPH ||
         t == WALL_V || t == WALL_H;
}

void chaserSide() {
  int dir;
  if (play.enemyCol[CHASER] < play.playerCol) {
    dir = +1;
  } else if (play.playerCol < play.enemyCol[CHASER]) {
    dir = -1;
  } else {
    return;
  }
  bool planLetsDrop = dir > 0;  // rightwards Drop A, leftwards Drop B
  char t = besideEnemy(CHASER, 0, dir);
  if (t == SPACE) {
    moveEnemy(CHASER, 0, dir);
    underCheck(2);
    // Stepping off an edge moves sideways and down in one step: from (10, 20) rightwards to (11,
    // 21).
    if (besideEnemy(CHASER, +1, 0) == SPACE) chaserDrop(planLetsDrop);
  } else if (!blocksChaser(t)) {
    moveEnemy(CHASER, 0, dir);
    underCheck(2);
  } else {
    chaserDrop(planLetsDrop);
  }
}

// The wanderer's blocks. Each returns true when the step must run again
// from Start in the same tick (a step sideways that turned down a vine).
struct Wanderer {
  int k;
  // Refers to play.wanderDir[k], so the intention lasts from one tick to the next and
  // pickWanderSide's result is seen at once.
  std::string &w;

  char &under() { return play.underEnemy[k]; }
  char below() { return besideEnemy(k, +1, 0); }

  bool start() {
    char b = below();
    // Falling comes before the stored intention and leaves it unchanged.
    if (b == PLAN || b == PLAYER_GLYPH || b == SPACE) return fall();
    // With "GL" above a rope, a draw of 0 sets "G" and steps right, a draw of 1 sets "D" and moves
    // down.
    if (!w.empty() && w[0] == 'G' && b == ROPE) return downChoice(ROPE);
    if (w == "G") pickWanderSide(k);
    if (w == "U") return up();
    if (w == "D") return down();
    if (w == "GR") return side(+1);
    if (w == "GL") return side(-1);
    return down();  // also the empty intention of a fresh program
  }

  bool down() {
    char t = below();
    if (t != PLAN) return downChoice(t);
    w = "D";
    return downGoCheck();
  }

  bool downChoice(char t) {
    if (!isVine(t) && t != ROPE) {
      w = "G";
      return up();
    }
    return downGoCheck();
  }

  bool downGoCheck() {
    if (w != "D") {
      if (evenDraw() == 0) {
        w = "G";
        return side(+1);
      }
      w = "D";
    }
    moveEnemy(k, +1, 0);
    return false;
  }

  bool up() {
    char t = besideEnemy(k, -1, 0);
    if (under() == ROPE && (t == PLAN || t == SPACE)) {
      w = "G";
      moveEnemy(k, -1, 0);
    } else if (t != ROPE || under() != ROPE) {
      w = "G";
    } else if (w == "U") {
      moveEnemy(k, -1, 0);
    } else if (evenDraw() == 1) {
      w = "G";
    } else {
      w = "U";
      moveEnemy(k, -1, 0);
    }
    return false;
  }

  static bool walkable(char t) {
    return t == PLAN || t == PLAYER_GLYPH || t == RAIL_RIGHT || t == ROPE || t == RAIL_LEFT || isVine(t) ||
           t == SPACE;
  }

  bool side(int dir) {
    char t = besideEnemy(k, 0, dir);
    if (!walkable(t)) {
      // Only the intention changes here; the step in the new direction waits for the next move.
      w = dir > 0 ? "GL" : "GR";  // turn about
      return false;
    }
    moveEnemy(k, 0, dir);
    if (t == ROPE) {
      w = "G";
      return down();
    }
    if (isVine(below()) && evenDraw() == 1) {
      // The repeated step finds "D" with a vine below and moves down without another draw.
      w = "D";
      return true;
    }
    return false;
  }

  bool fall() {
    moveEnemy(k, +1, 0);
    underCheck(k);
    return false;
  }
};

}  // namespace

int evenDraw() { return console::randomUnit() * 2 < 1 ? 0 : 1; }

void pickWanderSide(int k) { play.wanderDir[k] = evenDraw() == 1 ? "GR" : "GL"; }

void underCheck(int k) {
  if (play.underEnemy[CHASER] == PLAYER_GLYPH || play.underEnemy[k] == PLAYER_GLYPH) caughtByEnemy();
}

void chaserStep() {
  int row = play.enemyRow[CHASER];
  char u = play.underEnemy[CHASER];
  char b = besideEnemy(CHASER, +1, 0);
  bool toDown;
  if (row < play.playerRow && u != SPACE && isVine(b)) {
    toDown = true;
  } else if (b == PLAN) {
    toDown = true;
  } else if (b == SPACE || play.chaserFalling) {
    // A falling chaser with solid ground below also comes here: the drop fails, clears the flag
    // and uses up this step.
    chaserDrop(true);
    return;
  } else {
    toDown = row < play.playerRow;
  }
  if (toDown && chaserDown()) return;
  if (chaserUp()) return;
  chaserSide();
}

void wandererStep(int k) {
  Wanderer wanderer{k, play.wanderDir[k]};
  while (wanderer.start()) {
    // The same tick runs the step again: first what precedes it.
    if (k == 2) {
      afterChaser();
    } else {
      drawEnemy(CHASER);
      underCheck(3);
    }
  }
}

void enemyTick() {
  // During a jump the key is left in the queue for the jump's steering.
  if (!play.jumping) {
    std::string key = console::pollKey();
    if (key == KEY_INSERT && playPolicy.insertPauses) pausePlay();
  }
  waitDelay();
  for (int k = 1; k <= ENEMY_COUNT; ++k) drawEnemy(k);
  for (int k = ENEMY_COUNT; k >= 1; --k) catchIfPlayerAt(play.enemyRow[k], play.enemyCol[k]);
  // At phase 0 the call only raises it to 1; the next call finds 1, resets it and makes the moves.
  if (play.enemyPhase != 1) {
    play.enemyPhase += 1;
    console::setColor(display.textColor, 0);
    return;
  }
  play.enemyPhase = 0;
  chaserStep();
  afterChaser();
  wandererStep(2);
  underCheck(2);
  drawEnemy(2);
  console::setColor(display.textColor, 0);
  drawEnemy(CHASER);
  underCheck(3);
  wandererStep(3);
  underCheck(3);
  drawEnemy(3);
  console::setColor(display.textColor, 0);
}

}  // namespace twf
