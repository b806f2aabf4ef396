/*
 * Moves the player by reading the characters on the screen around him. Each key move tests the
 * neighbouring cell, changes playerRow or playerCol together with underPlayer if the way is open,
 * and then redraws or hands over to a jump, fall or slide. Falls and slides run their own loops
 * with one tickStep per row, and a slide ends in settlePlayer, which decides whether gravity takes
 * over. underPlayer must hold the character he covers, because the screen no longer shows it.
 */
#include "game/engine/player_moves.h"

#include "common/display.h"
#include "common/glyphs.h"
#include "console/console.h"
#include "game/engine/cells.h"
#include "game/engine/jump.h"
#include "game/engine/play_loop.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"

namespace twf {

namespace {

bool isVine(char c) { return c == VINE_LEFT || c == VINE_RIGHT; }
bool isRail(char c) { return c == RAIL_LEFT || c == RAIL_RIGHT; }
// While enemiesCatch() is false an enemy glyph is only another character, which stepSideways then
// lets the player cover.
bool isEnemy(char c) { return c == ENEMY_GLYPH && enemiesCatch(); }

char above() { return cellAt(play.playerRow - 1, play.playerCol); }
char below() { return cellAt(play.playerRow + 1, play.playerCol); }

// What a player may step into from the side, besides a space.
bool enterableSideways(char c) {
  return c == ENEMY_GLYPH || c == PLAN || isVine(c) || c == ROPE || isRail(c);
}

// Holds the player up: he never falls from these.
bool holdsPlayer(char c) { return isVine(c) || isRail(c) || c == ROPE; }

}  // namespace

void stepSideways(int dir) {
  console::flushKeys();
  int col = play.playerCol + dir;
  char c = cellAt(play.playerRow, col);
  if (c == SPACE) {
    play.playerCol = col;
    play.underPlayer = c;
  } else if (enterableSideways(c)) {
    if (c == PLAN) {
      collectPlan(play.playerRow, col);
      // A taken plan counts as space from here on; otherwise underPlayer would put it back on the
      // screen when the player moves away.
      c = SPACE;
    }
    if (isEnemy(c)) caughtByEnemy();
    play.playerCol = col;
    play.underPlayer = c;
  }
  redrawStep();
}

void climbUp() {
  char up = above();
  char under = play.underPlayer;
  if (up == SPACE && under == ROPE) {
    // At the top of a rope he stands on space with the rope below, and settlePlayer lets him fall
    // only when both cells are space.
    play.playerRow -= 1;
    play.underPlayer = SPACE;
  } else if (isRail(under)) {
    // no climbing from a rail
  } else if (under == ROPE && up == PLAN) {
    collectPlan(play.playerRow - 1, play.playerCol);
    play.playerRow -= 1;
    play.underPlayer = SPACE;
  } else if (under != ROPE && up == SPACE) {
    startJump();
    return;
  } else if (up == ROPE && under == SPACE) {
    play.playerRow -= 1;
    play.underPlayer = ROPE;
  } else if (isEnemy(up)) {
    caughtByEnemy();
  } else if (up == PLAN && under == SPACE) {
    startJump();
    return;
  } else if (under != ROPE) {
    // nothing: a wall or a vine overhead, or standing in a vine
  } else if (up == ROPE) {
    // Rope to rope: the branch before this one has already taken every case where he is not on a
    // rope.
    play.playerRow -= 1;
    play.underPlayer = ROPE;
  }
  redrawStep();
}

void climbDown() {
  char b = below();
  char under = play.underPlayer;
  // settlePlayer takes a plan unasked only when nothing holds the player. On a rope or vine it
  // needs dropRequested as proof that Down was pressed.
  if ((under == ROPE || isVine(under)) && b == PLAN) {
    play.dropRequested = true;  // settlePlayer takes the plan and drops
  } else if (isEnemy(b)) {
    caughtByEnemy();
  } else if (under == ROPE && b == SPACE) {
    fallPlayer();
    return;
  } else if (isVine(under) && b == SPACE) {
    fallPlayer();
    return;
  } else if (b != ROPE && !isVine(b)) {
    // nothing below to climb into
  } else if (b == ROPE) {
    play.playerRow += 1;
    play.underPlayer = ROPE;
  } else {
    slideVine();
    return;
  }
  redrawStep();
}

void slideVine() {
  // Each pass is one row of the slide. With more vine below, the rules run
  // climbDown again, which always comes straight back here.
  for (;;) {
    // Must be read before the player is drawn over it, as the screen is the only record of this
    // cell.
    char v = below();
    play.playerRow += 1;
    drawCell(play.playerRow, play.playerCol, PLAYER_GLYPH, display.textColor);
    tickStep();
    // Lowered before it sounds, and silent on the last row: three rows of vine below the start
    // give 2300 and 2200, then no tone.
    play.slideTone -= SLIDE_TONE_STEP;
    drawCell(play.playerRow, play.playerCol, v, display.tileColor);
    char n = below();
    if (n == PLAN) {
      collectPlan(play.playerRow + 1, play.playerCol);
      play.underPlayer = SPACE;
      break;
    }
    if (!isVine(n)) {
      play.underPlayer = cellAt(play.playerRow, play.playerCol);
      break;
    }
    if (!switches.soundOff) console::tone(play.slideTone, SLIDE_TONE_TICKS);
    if (!switches.typeAhead) console::flushKeys();
  }
  play.slideTone = SLIDE_TONE_START;
  // Steps clear of the vine's end. If he stayed on the vine, settlePlayer would find him held and
  // not let him fall through the space below.
  if (below() == SPACE) {
    play.playerRow += 1;
    play.underPlayer = cellAt(play.playerRow, play.playerCol);
  }
  settlePlayer();
}

void settlePlayer() {
  drawCell(play.playerRow, play.playerCol, PLAYER_GLYPH, display.textColor);
  play.sideBlocked = false;
  if (isEnemy(play.underPlayer) || isEnemy(below())) caughtByEnemy();
  if (play.dropRequested && holdsPlayer(play.underPlayer) && !isRail(play.underPlayer) && below() == PLAN) {
    play.dropRequested = false;
    collectPlan(play.playerRow + 1, play.playerCol);
    fallPlayer();
    return;
  }
  if (!holdsPlayer(play.underPlayer) && below() == PLAN) {
    collectPlan(play.playerRow + 1, play.playerCol);
    fallPlayer();
    return;
  }
  // Gravity needs space both under and below him: a floor below or a rope in his own cell ends the
  // action here.
  if (play.underPlayer != SPACE || below() != SPACE) return;
  fallPlayer();
}

// Goes down one row before testing anything, so the caller must have made sure that the cell below
// can be entered.
void fallPlayer() {
  drawCell(play.playerRow, play.playerCol, play.underPlayer, display.tileColor);
  if (isEnemy(play.underPlayer)) caughtByEnemy();
  for (;;) {
    play.playerRow += 1;
    if (!switches.typeAhead) console::flushKeys();
    char h = cellAt(play.playerRow, play.playerCol);
    drawCell(play.playerRow, play.playerCol, PLAYER_GLYPH, display.textColor);
    tickStep();
    drawCell(play.playerRow, play.playerCol, h);  // the tick has left textColor set
    if (isEnemy(h) || isEnemy(below())) caughtByEnemy();
    char b = below();
    // A plan does not stop the fall. From row 5, with space in 6, a plan in 7, space in 8 and
    // floor in 9, he takes the plan and lands on row 8.
    if (b == PLAN) {
      collectPlan(play.playerRow + 1, play.playerCol);
      continue;
    }
    if (b == SPACE) continue;
    break;
  }
  play.underPlayer = cellAt(play.playerRow, play.playerCol);
  drawCell(play.playerRow, play.playerCol, PLAYER_GLYPH);
}

}  // namespace twf
