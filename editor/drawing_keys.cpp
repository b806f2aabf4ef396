/*
 * Carries out the level editor's keys: dispatchKey maps a key string to a cursor move, a drawing
 * step or a command from the file and leave modules. The drawing steps work on the shared editor
 * state at the cursor, first calling forgetCell to take the old glyph out of the plan, enemy and
 * player records, then writing the new glyph and moving on. wrapCursor brings the cursor back into
 * the editing area after such a step.
 */
#include "editor/drawing_keys.h"

#include <algorithm>
#include <iterator>

#include "common/display.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "common/level_file.h"
#include "console/console.h"
#include "editor/file_commands.h"
#include "editor/leave_commands.h"
#include "editor/state/editor_state.h"

namespace twf {
namespace {

// Function keys F1-F10 deliver these characters (set up by resetEditor).
const std::string LADDER_KEY = ";";
// From ";" to "D" the ten characters have the consecutive codes 59 to 68. dispatchKey compares
// only the string, so a typed "=" draws just as the function key does.
const std::string VINE_RIGHT_KEY = "<";
const std::string WALL_H_KEY = "=";
const std::string WALL_V_KEY = ">";
const std::string PLAN_KEY = "?";
const std::string ENEMY_KEY = "@";
const std::string CORNER_TL_KEY = "A";
const std::string CORNER_TR_KEY = "B";
const std::string CORNER_BL_KEY = "C";
const std::string CORNER_BR_KEY = "D";

bool isOneOf(const std::string &key, const char *lower, const char *upper) {
  return key == lower || key == upper;
}

void drawGlyphAtCursor(const std::string &glyphs, int fg) {
  console::setColor(fg, 0);
  console::setCursor(editor.editRow, editor.editCol);
  console::writeText(glyphs);
}

enum class Piece { Tile, Plan, Enemy, Player };

// A count loaded from a hand-made file may sit at the limit of what a level
// file holds; it stays there rather than being saved as a number no reader
// takes.
void countPlans(int change) {
  int &count = editor.level.planCount;
  count = std::clamp(count + change, LOWEST_LEVEL_NUMBER, HIGHEST_LEVEL_NUMBER);
}

// One cell; the cursor moves one column right.
Reentry placeMovingRight(char glyph, Piece piece) {
  // Must come before the new glyph is recorded: it reads the old glyph from the level, and run
  // later on a player cell it would wipe the position stored below.
  forgetCell();
  if (piece == Piece::Enemy) recordEnemy();
  int fg = piece == Piece::Enemy    ? display.enemyColor
           : piece == Piece::Player ? display.textColor
                                    : display.tileColor;
  drawGlyphAtCursor(std::string(1, glyph), fg);
  if (piece == Piece::Player) {
    editor.level.playerRow = editor.editRow;
    editor.level.playerCol = editor.editCol;
  }
  ++editor.editCol;
  // The column has already moved on, so the cell just drawn is one to the left; wrapping has to
  // wait until after this write, or the subtraction would miss the cell at the right edge.
  setLevelChar(editor.editRow, editor.editCol - 1, glyph);
  if (piece == Piece::Plan) countPlans(+1);
  wrapCursor();
  if (piece == Piece::Enemy) ++editor.enemyCount;
  if (piece == Piece::Player) editor.playerPlaced = true;
  return Reentry::None;
}

// One cell; the cursor moves one row down.
Reentry placeMovingDown(char glyph) {
  forgetCell();
  drawGlyphAtCursor(std::string(1, glyph), display.tileColor);
  setLevelChar(editor.editRow, editor.editCol, glyph);
  ++editor.editRow;
  wrapCursor();
  return Reentry::None;
}

// The cursor visits all three cells because forgetCell and releaseEnemy look only at the cursor's
// position. The caller must leave room for two more columns to the right; dispatchKey checks this.
Reentry placeLadder() {
  const int startCol = editor.editCol;
  for (int i = 0; i < 3; ++i) {
    editor.editCol = startCol + i;
    forgetCell();
  }
  editor.editCol = startCol;
  drawGlyphAtCursor(std::string{RAIL_LEFT, ROPE, RAIL_RIGHT}, display.tileColor);
  setLevelChar(editor.editRow, startCol, RAIL_LEFT);
  setLevelChar(editor.editRow, startCol + 1, ROPE);
  setLevelChar(editor.editRow, startCol + 2, RAIL_RIGHT);
  ++editor.editRow;
  wrapCursor();
  return Reentry::None;
}

// Erases the cell left of the cursor in the rows only; the next cursor
// blink shows it.
Reentry eraseLeft() {
  // From the first column this steps outside the area, and wrapCursor turns it into the last
  // column of the same row before anything is erased.
  --editor.editCol;
  wrapCursor();
  forgetCell();
  setLevelChar(editor.editRow, editor.editCol, SPACE);
  return Reentry::None;
}

Reentry moveTo(int row, int col) {
  editor.editRow = row;
  editor.editCol = col;
  return Reentry::None;
}

}  // namespace

// Each test matches exactly one step past an edge, so callers must wrap after every single step.
// Columns wrap round within the row, while the row stops at the last one, so drawing downwards
// there keeps overwriting the same cell.
void wrapCursor() {
  if (editor.editCol == LAST_EDIT_COL + 1) editor.editCol = FIRST_EDIT_COL;
  if (editor.editCol == FIRST_EDIT_COL - 1) editor.editCol = LAST_EDIT_COL;
  if (editor.editRow == LAST_EDIT_ROW + 1) editor.editRow = LAST_EDIT_ROW;
}

// Call it before overwriting the cell under the cursor, since the old glyph decides which record
// is undone. A player row of 0 stands for no player on the level, so the column can stay as it
// was.
void forgetCell() {
  editor.modified = true;
  char c = levelCharAt(editor.editRow, editor.editCol);
  if (c == PLAN) {
    countPlans(-1);
  } else if (c == ENEMY) {
    // A "*" that no slot holds can only come from a hand-made file; it is
    // overwritten without touching the count, which follows the slots.
    if (releaseEnemy()) --editor.enemyCount;
  } else if (c == PLAYER) {
    editor.playerPlaced = false;
    editor.level.playerRow = 0;
  }
}

// Slots count from 1, and a row of 0 marks a free one. With every slot taken nothing is stored;
// dispatchKey tests enemyCount before it lets an enemy be placed. The count itself is raised by
// placeMovingRight.
void recordEnemy() {
  for (int k = 1; k <= MAX_ENEMIES; ++k) {
    if (editor.level.enemyRow[k] == 0) {
      editor.level.enemyRow[k] = editor.editRow;
      editor.level.enemyCol[k] = editor.editCol;
      return;
    }
  }
}

// Frees the first slot that holds the cursor's position and reports whether there was one, so that
// forgetCell lowers the count only for an enemy that had a slot.
bool releaseEnemy() {
  for (int k = 1; k <= MAX_ENEMIES; ++k) {
    if (editor.level.enemyRow[k] == editor.editRow && editor.level.enemyCol[k] == editor.editCol) {
      editor.level.enemyRow[k] = 0;
      editor.level.enemyCol[k] = 0;
      return true;
    }
  }
  return false;
}

// Judges by the key alone: a key listed here may still place nothing when dispatchKey refuses it,
// as with an enemy key once MAX_ENEMIES is reached.
bool placesSomething(const std::string &key) {
  static const std::string PLACING[] = {
      WALL_H_KEY, WALL_V_KEY,   PLAN_KEY,       CORNER_TL_KEY, CORNER_TR_KEY, CORNER_BL_KEY, CORNER_BR_KEY,
      ENEMY_KEY,  KEY_SHIFT_F2, VINE_RIGHT_KEY, LADDER_KEY,    " ",           "r",           "R",
      "m",        "M"};
  return std::find(std::begin(PLACING), std::end(PLACING), key) != std::end(PLACING);
}

// The first matching test wins, so order matters: the tests for the edge columns must precede the
// plain left and right moves, which would otherwise leave the area. A key whose condition fails
// falls through to the end and does nothing.
Reentry dispatchKey(const std::string &key) {
  const int row = editor.editRow;
  const int col = editor.editCol;
  if (key == KEY_LEFT && col == FIRST_EDIT_COL) return moveTo(row, LAST_EDIT_COL);
  if (key == KEY_RIGHT && col == LAST_EDIT_COL) return moveTo(row, FIRST_EDIT_COL);
  if (key == KEY_RIGHT) return moveTo(row, col + 1);
  if (key == KEY_LEFT) return moveTo(row, col - 1);
  if (key == KEY_DOWN && row != LAST_EDIT_ROW) return moveTo(row + 1, col);
  if (key == KEY_UP && row != FIRST_EDIT_ROW) return moveTo(row - 1, col);
  if (isOneOf(key, "t", "T")) return testModeCommand();
  if (key == WALL_H_KEY) return placeMovingRight(WALL_H, Piece::Tile);
  if (key == WALL_V_KEY) return placeMovingDown(WALL_V);
  if (key == PLAN_KEY) return placeMovingRight(PLAN, Piece::Plan);
  if (key == CORNER_TL_KEY) return placeMovingRight(CORNER_TL, Piece::Tile);
  if (isOneOf(key, "r", "R")) return placeMovingRight(ROPE, Piece::Tile);
  if (key == CORNER_TR_KEY) return placeMovingRight(CORNER_TR, Piece::Tile);
  if (key == CORNER_BL_KEY) return placeMovingRight(CORNER_BL, Piece::Tile);
  if (key == CORNER_BR_KEY) return placeMovingRight(CORNER_BR, Piece::Tile);
  if (key == " ") return placeMovingRight(SPACE, Piece::Tile);
  if (isOneOf(key, "p", "P")) return enterPath();
  if (key == KEY_BACKSPACE) return eraseLeft();
  // An enemy cell is refused too, so pressing the key twice on one spot leaves its slot and the
  // cursor alone.
  if (key == ENEMY_KEY && editor.enemyCount < MAX_ENEMIES && levelCharAt(row, col) != ENEMY)
    return placeMovingRight(ENEMY, Piece::Enemy);
  if (key == KEY_SHIFT_F2) return placeMovingDown(VINE_LEFT);
  if (key == VINE_RIGHT_KEY) return placeMovingDown(VINE_RIGHT);
  // The ladder is three columns wide, so its left rail may stand no further right than two columns
  // before the edge.
  if (key == LADDER_KEY && col <= LAST_EDIT_COL - 2) return placeLadder();
  if ((key == "m" && editor.level.playerRow == 0) ||
      (key == "M" && row != LAST_EDIT_ROW && !editor.playerPlaced))
    return placeMovingRight(PLAYER, Piece::Player);
  if (isOneOf(key, "l", "L")) return loadLevelCommand();
  if (key == KEY_HOME) return moveTo(row, FIRST_EDIT_COL);
  if (key == KEY_END) return moveTo(row, LAST_EDIT_COL);
  if (key == KEY_CTRL_HOME) return moveTo(FIRST_EDIT_ROW, FIRST_EDIT_COL);
  if (key == KEY_CTRL_END) return moveTo(LAST_EDIT_ROW, FIRST_EDIT_COL);
  if (isOneOf(key, "c", "C")) return confirmClear();
  if (isOneOf(key, "s", "S")) return saveLevelCommand();
  if (isOneOf(key, "e", "E")) return confirmLeave();
  // Tab goes ten columns right, from 69 to 79 for instance, and from column 70 on jumps to the
  // last column. Backwards, column 12 leads to 2, and column 11 or less to the first column.
  if (key == KEY_TAB && col < 70) return moveTo(row, col + 10);
  if (key == KEY_TAB) return moveTo(row, LAST_EDIT_COL);
  if (key == KEY_SHIFT_TAB && col > 11) return moveTo(row, col - 10);
  if (key == KEY_SHIFT_TAB) return moveTo(row, FIRST_EDIT_COL);
  return Reentry::None;
}

}  // namespace twf
