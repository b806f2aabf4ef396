#include "editor/edit_history.h"

#include <algorithm>
#include <vector>

#include "editor/leave_commands.h"
#include "editor/state/editor_state.h"

namespace twf {
namespace {

// Everything but the rows that a change can touch.
struct LevelFacts {
  int playerRow = 0, playerCol = 0;
  int enemyRow[4] = {0, 0, 0, 0};
  int enemyCol[4] = {0, 0, 0, 0};
  int planCount = 0;
  std::string title;
  bool playerPlaced = false;
  int enemyCount = 0;
  std::string currentLevelText;
  bool operator==(const LevelFacts &) const = default;
};

// Whole row texts, so that a row comes back exactly, length and all.
struct RowChange {
  int index = 0;  // 1-22
  std::string before, after;
};

struct Change {
  std::vector<RowChange> rows;
  LevelFacts before, after;
  int cursorRow = 0, cursorCol = 0;  // the cell to show; 0: where the cursor is
};

struct History {
  std::vector<Change> done;
  std::vector<Change> undone;
  bool newestJoinable = false;
};

History &history() {
  static History h;
  return h;
}

LevelFacts factsOf(const LevelData &level, bool playerPlaced, int enemyCount, const std::string &number) {
  LevelFacts f;
  f.playerRow = level.playerRow;
  f.playerCol = level.playerCol;
  for (int k = 0; k < 4; ++k) {
    f.enemyRow[k] = level.enemyRow[k];
    f.enemyCol[k] = level.enemyCol[k];
  }
  f.planCount = level.planCount;
  f.title = level.title;
  f.playerPlaced = playerPlaced;
  f.enemyCount = enemyCount;
  f.currentLevelText = number;
  return f;
}

LevelFacts currentFacts() {
  return factsOf(editor.level, editor.playerPlaced, editor.enemyCount, editor.currentLevelText);
}

void applyFacts(const LevelFacts &f) {
  LevelData &level = editor.level;
  level.playerRow = f.playerRow;
  level.playerCol = f.playerCol;
  for (int k = 0; k < 4; ++k) {
    level.enemyRow[k] = f.enemyRow[k];
    level.enemyCol[k] = f.enemyCol[k];
  }
  level.planCount = f.planCount;
  level.title = f.title;
  editor.playerPlaced = f.playerPlaced;
  editor.enemyCount = f.enemyCount;
  editor.currentLevelText = f.currentLevelText;
}

char charOf(const std::string &text, int position) {
  return position >= 1 && position <= static_cast<int>(text.size()) ? text[position - 1] : ' ';
}

// The first position where two row texts differ; 0 when only their
// lengths do.
int firstDifference(const std::string &a, const std::string &b) {
  int length = static_cast<int>(std::max(a.size(), b.size()));
  for (int p = 1; p <= length; ++p) {
    if (charOf(a, p) != charOf(b, p)) return p;
  }
  return 0;
}

// The cursor's cell when the change touched it, else the first cell that
// changed in reading order.
void aimCursor(Change &change, int cursorRow, int cursorCol) {
  change.cursorRow = change.cursorCol = 0;
  bool touchedCursor = std::any_of(change.rows.begin(), change.rows.end(), [&](const RowChange &row) {
    return row.index + 1 == cursorRow && charOf(row.before, cursorCol) != charOf(row.after, cursorCol);
  });
  if (touchedCursor) {
    change.cursorRow = cursorRow;
    change.cursorCol = cursorCol;
    return;
  }
  for (const RowChange &row : change.rows) {
    int p = firstDifference(row.before, row.after);
    if (p >= FIRST_EDIT_COL && p <= LAST_EDIT_COL) {
      change.cursorRow = row.index + 1;
      change.cursorCol = p;
      return;
    }
  }
}

void show(const Change &change) {
  if (change.cursorRow != 0) {
    editor.editRow = change.cursorRow;
    editor.editCol = change.cursorCol;
  }
  editor.modified = true;
  rebuildEditingScreen();
}

}  // namespace

LevelSnapshot takeSnapshot() {
  LevelSnapshot s;
  s.level = editor.level;
  s.playerPlaced = editor.playerPlaced;
  s.enemyCount = editor.enemyCount;
  s.currentLevelText = editor.currentLevelText;
  s.editRow = editor.editRow;
  s.editCol = editor.editCol;
  return s;
}

bool recordChange(const LevelSnapshot &before, bool joinNewest) {
  History &h = history();
  Change change;
  change.before = factsOf(before.level, before.playerPlaced, before.enemyCount, before.currentLevelText);
  change.after = currentFacts();
  for (int i = 1; i <= LEVEL_ROWS; ++i) {
    if (before.level.rows[i] != editor.level.rows[i])
      change.rows.push_back({i, before.level.rows[i], editor.level.rows[i]});
  }
  // The level number alone is no change of the level: a save that only
  // names the file is not undone.
  LevelFacts numberAside = change.after;
  numberAside.currentLevelText = change.before.currentLevelText;
  if (change.rows.empty() && numberAside == change.before) return false;
  h.undone.clear();
  if (joinNewest && h.newestJoinable && !h.done.empty()) {
    Change &newest = h.done.back();
    for (RowChange &row : change.rows) {
      bool merged = false;
      for (RowChange &had : newest.rows) {
        if (had.index == row.index) {
          had.after = row.after;
          merged = true;
        }
      }
      if (!merged) newest.rows.push_back(std::move(row));
    }
    newest.after = change.after;
    return true;
  }
  aimCursor(change, before.editRow, before.editCol);
  h.done.push_back(std::move(change));
  h.newestJoinable = true;
  return true;
}

namespace {

// Moves the newest change of one list to the other, the level as it was
// before it (undo) or after it (redo).
bool moveChange(std::vector<Change> &from, std::vector<Change> &to, bool undo) {
  history().newestJoinable = false;
  if (from.empty()) return false;
  Change change = std::move(from.back());
  from.pop_back();
  for (const RowChange &row : change.rows) editor.level.rows[row.index] = undo ? row.before : row.after;
  applyFacts(undo ? change.before : change.after);
  show(change);
  to.push_back(std::move(change));
  return true;
}

}  // namespace

bool undoChange() { return moveChange(history().done, history().undone, true); }
bool redoChange() { return moveChange(history().undone, history().done, false); }

void clearHistory() { history() = History{}; }

}  // namespace twf
