// Undo and redo: every change to the level since the editor started
// (cells placed or erased, a clear, a load, a title set), kept as the cells
// and facts it changed.
#pragma once

#include <string>

#include "common/level_file.h"

namespace twf {

// What a change can touch, taken before it happens.
struct LevelSnapshot {
  LevelData level;
  bool playerPlaced = false;
  int enemyCount = 0;
  std::string currentLevelText;
  int editRow = 0, editCol = 0;
};

LevelSnapshot takeSnapshot();

// Compares the editor with before; a difference becomes the newest change
// and the changes undone so far cannot be redone any more. Joined, the
// difference is added to the newest change instead (one drag of the mouse
// is one change). True when anything changed.
bool recordChange(const LevelSnapshot &before, bool joinNewest = false);

// Takes the newest change back (or puts the newest undone one back): the
// level, its counts, title and number as they were, the cursor on the
// changed cell, the screen redrawn. False when there is nothing to undo
// (redo).
bool undoChange();
bool redoChange();

// Forgets every change (a new editing session).
void clearHistory();

}  // namespace twf
