/*
 * Keeps the level on the console screen itself: a character written through drawCell is at once
 * what cellAt reads back, and collectPlan uses the same path to blank a plan.
 */
#include "game/engine/cells.h"

#include "common/glyphs.h"
#include "console/console.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"

namespace twf {

namespace {
constexpr int LAST_PLAYFIELD_FRAME_ROW = 24;
const std::string LINE_END_HOME(1, '\x0B');
}  // namespace

char cellAt(int row, int col) {
  // The row is tested first, so a corner outside such as (0, 0) reads as WALL_H; the status line
  // in row 25 does too.
  if (row < 1 || row > LAST_PLAYFIELD_FRAME_ROW) return WALL_H;
  if (col < 1 || col > console::SCREEN_COLS) return WALL_V;
  return static_cast<char>(console::readCell(row, col));
}

void drawCell(int row, int col, const std::string &text, int colour) {
  console::setCursor(row, col);
  if (colour != KEEP_COLOR) console::setColor(colour, 0);
  console::writeText(text);
  console::writeLine(LINE_END_HOME);
}

void drawCell(int row, int col, char ch, int colour) { drawCell(row, col, std::string(1, ch), colour); }

void drawInvisibleFrame() {
  console::setColor(0, 0);
  for (int row = 1; row < LAST_PLAYFIELD_FRAME_ROW; ++row) {
    console::setCursor(row, 1);
    console::writeText(std::string(1, WALL_V));
    console::setCursor(row, console::SCREEN_COLS);
    console::writeText(std::string(1, WALL_V));
  }
  console::setCursor(LAST_PLAYFIELD_FRAME_ROW, 1);
  console::writeText(std::string(console::SCREEN_COLS - 1, WALL_H) + LINE_END_HOME);
  console::setCursor(1, 1);
  console::writeText(std::string(console::SCREEN_COLS, WALL_H));
}

void collectPlan(int row, int col) {
  // The count drops and the cell is blanked before the hook, which may throw and so has to come
  // last.
  play.plansLeft -= 1;
  drawCell(row, col, SPACE);
  if (playPolicy.planTaken) playPolicy.planTaken();
}

}  // namespace twf
