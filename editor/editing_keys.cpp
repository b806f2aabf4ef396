#include "editor/editing_keys.h"

#include <cstdlib>

#include "common/keys.h"
#include "common/level_file.h"
#include "editor/drawing_keys.h"
#include "editor/edit_history.h"
#include "editor/state/editor_state.h"

namespace twf {
namespace {

// A key of the table on another cell, the cursor left on that cell.
bool applyAt(int row, int col, const std::string &key, bool joinNewest) {
  LevelSnapshot before = takeSnapshot();
  editor.editRow = row;
  editor.editCol = col;
  before.editRow = row;
  before.editCol = col;
  dispatchKey(key);
  editor.editRow = row;
  editor.editCol = col;
  return recordChange(before, joinNewest);
}

// Draws along the straight line from the last pointer cell to (row, col),
// its first cell only when the drag has drawn nothing yet. Cells off the
// playfield are passed over.
void dragTo(int row, int col) {
  int r = editor.mouseRow, c = editor.mouseCol;
  const int dr = std::abs(row - r), dc = std::abs(col - c);
  const int sr = row > r ? 1 : -1, sc = col > c ? 1 : -1;
  int error = dc - dr;
  bool first = true;
  for (;;) {
    if ((!first || !editor.dragDrew) && onPlayfield(r, c)) {
      if (editor.lastPlacingKey.empty()) {
        editor.editRow = r;
        editor.editCol = c;
      } else {
        if (applyAt(r, c, editor.lastPlacingKey, editor.dragChanged)) editor.dragChanged = true;
      }
    }
    if (onPlayfield(r, c)) editor.dragDrew = true;
    first = false;
    if (r == row && c == col) break;
    int twice = 2 * error;
    if (twice > -dr) {
      error -= dr;
      c += sc;
    }
    if (twice < dc) {
      error += dc;
      r += sr;
    }
  }
  editor.mouseRow = row;
  editor.mouseCol = col;
}

}  // namespace

Reentry takeMouseEvent(const console::MouseEvent &event) {
  using console::MouseAction;
  const bool onField = onPlayfield(event.row, event.col);
  switch (event.action) {
    case MouseAction::Press:
      editor.mouseHeld = onField;
      if (!onField) break;
      editor.dragDrew = editor.dragChanged = false;
      editor.mouseRow = editor.editRow = event.row;
      editor.mouseCol = editor.editCol = event.col;
      break;
    case MouseAction::Drag:
    case MouseAction::Release:
      if (!editor.mouseHeld) break;
      if (event.row != editor.mouseRow || event.col != editor.mouseCol) dragTo(event.row, event.col);
      if (event.action == MouseAction::Release) editor.mouseHeld = false;
      break;
    case MouseAction::RightPress:
      if (onField) applyAt(event.row, event.col, " ", false);
      break;
    case MouseAction::WheelUp:
    case MouseAction::WheelDown:
      if (onField) dispatchKey(event.action == MouseAction::WheelUp ? KEY_UP : KEY_DOWN);
      break;
  }
  return Reentry::None;
}

Reentry takeKey(const std::string &key) {
  if (key == KEY_UNDO) {
    undoChange();
    return Reentry::None;
  }
  if (key == KEY_REDO) {
    redoChange();
    return Reentry::None;
  }
  console::MouseEvent event;
  if (console::readMouseKey(key, event)) return takeMouseEvent(event);
  LevelSnapshot before = takeSnapshot();
  Reentry reentry = Reentry::None;
  try {
    reentry = dispatchKey(key);
  } catch (...) {
    recordChange(before);  // a command that failed half way
    throw;
  }
  if (recordChange(before)) {
    editor.dragChanged = false;  // a drag going on draws a change of its own from here
    if (placesSomething(key)) editor.lastPlacingKey = key;
  }
  return reentry;
}

}  // namespace twf
