// The level editor's one state record: the level being drawn, the editing
// cursor and the bookkeeping that keeps player, enemies and plans in step
// with the picture.
#pragma once

#include <string>

#include "common/level_file.h"

namespace twf {

inline constexpr int FIRST_EDIT_ROW = 2;
inline constexpr int LAST_EDIT_ROW = 23;
inline constexpr int FIRST_EDIT_COL = 2;
inline constexpr int LAST_EDIT_COL = 79;
inline constexpr int MAX_ENEMIES = 3;

struct EditorState {
  LevelData level;  // rows[i] is shown on screen row i + 1, position p in column p
  int editRow = FIRST_EDIT_ROW;
  int editCol = FIRST_EDIT_COL;
  bool playerPlaced = false;
  int enemyCount = 0;
  bool modified = false;
  std::string currentLevelText;  // "" = none loaded or saved yet
  std::string pathPrefix;        // the editor's own, in front of level file names
  // A level file opened by its path (twfmake FILE.pic): saving writes it
  // back there. "" when levels go by number.
  std::string openedFile;
  bool checkingExistence = false;
  // The drawing key that last placed something: what a drag of the mouse
  // draws ("" until one has).
  std::string lastPlacingKey;
  // A drag of the mouse under way: the left button is held since a press
  // on the playfield; the pointer was last seen at mouseRow, mouseCol.
  bool mouseHeld = false;
  bool dragDrew = false;     // the drag has passed its first cell
  bool dragChanged = false;  // and changed the level: the change to join
  int mouseRow = 0, mouseCol = 0;
};

extern EditorState editor;

// The character of the level at a screen cell (a space beyond the row text).
char levelCharAt(int row, int col);
void setLevelChar(int row, int col, char c);

}  // namespace twf
