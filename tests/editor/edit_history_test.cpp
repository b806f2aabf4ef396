/*
 * Checks that undo and redo restore the level, its counts, its title and number, the screen and
 * the cursor. A snapshot of all that is taken with view() before and after a change and compared
 * again after each undo and redo. Keys and checks are queued in order with keys() and then(), and
 * nothing happens until runUntilOutOfKeys works through them. Values captured by a check are
 * therefore filled in only during that call. The later tests mix undo with drawing and saving,
 * drop undone changes after a new one, and go back over 200 keys.
 */
#include "editor/edit_history.h"

#include <gtest/gtest.h>

#include "common/keys.h"
#include "common/level_file.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "editor/editing_keys.h"
#include "editor/state/editor_state.h"
#include "tests/editor/editor_fixture.h"

namespace twf::test {
namespace {

namespace hl = console::headless;

// Everything a change can touch, and the screen as it shows the level
// (the cursor's cell as the level holds it, since the cursor blinks).
struct View {
  LevelData level;
  bool playerPlaced = false;
  int enemyCount = 0;
  std::string number;
  std::string screen;

  // Rows and enemy slots are compared from index 1. An enemy's column counts even if its slot is
  // free, while the player's column counts only if there is a player, since with row 0 it means
  // nothing.
  bool operator==(const View &other) const {
    for (int i = 1; i <= LEVEL_ROWS; ++i) {
      if (level.rows[i] != other.level.rows[i]) return false;
    }
    for (int k = 1; k <= 3; ++k) {
      if (level.enemyRow[k] != other.level.enemyRow[k] || level.enemyCol[k] != other.level.enemyCol[k])
        return false;
    }
    return level.playerRow == other.level.playerRow &&
           (level.playerRow == 0 || level.playerCol == other.level.playerCol) &&
           level.planCount == other.level.planCount && level.title == other.level.title &&
           playerPlaced == other.playerPlaced && enemyCount == other.enemyCount && number == other.number &&
           screen == other.screen;
  }
};

// Lets a failed comparison print a readable summary and the screen instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const View &v) {
  out << "player " << v.level.playerRow << "," << v.level.playerCol << " plans " << v.level.planCount
      << " enemies " << v.enemyCount << " title [" << v.level.title << "] number [" << v.number << "]\n";
  return out << v.screen;
}

View view() {
  View v;
  v.level = editor.level;
  v.playerPlaced = editor.playerPlaced;
  v.enemyCount = editor.enemyCount;
  v.number = editor.currentLevelText;
  // Starts at column 10 to leave out the cursor position shown at the left of row 1, which may
  // differ between two equal levels.
  std::string screen = hl::textAt(1, 10, 22) + "\n";
  for (int row = FIRST_EDIT_ROW; row <= LAST_EDIT_ROW; ++row) {
    std::string text = hl::textAt(row, 1, 80);
    // The text begins at column 1, so the index is the column less 1. This has to come before the
    // conversion to UTF-8, while one byte is still one column.
    if (row == editor.editRow) text[editor.editCol - 1] = levelCharAt(row, editor.editCol);
    screen += console::utf8FromCp437(text) + "\n";
  }
  v.screen = screen;
  return v;
}

// Builds a level with one piece of text and empty strings for the other rows: (5, 40, "*") gives
// rows[3] with 38 spaces and then the star. The column must be at least 2.
std::vector<std::string> rowsWithAt(int row, int col, const std::string &utf8) {
  std::vector<std::string> rows(LEVEL_ROWS);
  rows[row - 2] = std::string(col - 2, ' ') + utf8;
  return rows;
}

// Player at row 3, column 4; plan at column 8; enemies at columns 12, 16, 20.
const std::vector<std::string> READY_LEVEL = {"", "  #   ■   *   *   *", "═══════════════════"};

struct UndoCase {
  const char *name;
  std::vector<std::string> level;  // drawn before the change
  int row, col;                    // cursor before the change
  std::vector<std::string> change;
  int changedRow, changedCol;  // where undo and redo put the cursor; 0: where it was
};

// Undo and redo put the cursor on the first changed cell, reading from the top left. Clearing
// READY_LEVEL first changes the player's cell at (3, 4); loading level 7 into an empty level first
// changes (3, 2). Setting a title changes no cell, so its zeros mean that the cursor stays where
// the change left it.
const UndoCase UNDO_CASES[] = {
    {"PlacedWall", {}, 5, 40, {"="}, 5, 40},
    {"PlacedWallDown", {}, 5, 40, {">"}, 5, 40},
    {"PlacedLadder", {}, 5, 40, {";"}, 5, 40},
    {"PlacedEnemy", {}, 5, 40, {"@"}, 5, 40},
    {"PlacedPlayer", {}, 5, 40, {"m"}, 5, 40},
    {"PlanOverEnemy", rowsWithAt(5, 40, "*"), 5, 40, {"?"}, 5, 40},
    {"ErasedPlan", rowsWithAt(5, 40, "■"), 5, 40, {" "}, 5, 40},
    {"ErasedPlayer", rowsWithAt(5, 40, "#"), 5, 40, {" "}, 5, 40},
    {"BackspaceOverEnemy", rowsWithAt(5, 39, "*"), 5, 40, {KEY_BACKSPACE}, 5, 39},
    {"ClearedLevel", READY_LEVEL, 5, 40, {"c", "y"}, 3, 4},
    {"LoadedLevel", {}, 5, 40, {"l", "7", "\r"}, 3, 2},
    {"TitleSet", READY_LEVEL, 5, 40, {"s", "5", "\r", "A", "b", "c", "\r"}, 0, 0},
};

class UndoTest : public EditorTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoTest, UndoPutsTheLevelBackAndRedoTheChange) {
  const UndoCase &c = GetParam();
  // Used by the case that loads level 7. The numbers match the drawing: player at (3, 2), enemies
  // in columns 5, 8 and 11 of row 3, and one plan.
  dir.write("level7.pic", levelFileBytes({"", "#■ *  *  *"}, {3, 2, 3, 5, 3, 8, 3, 11, 1}, "Seven"));
  startEditor();
  if (!c.level.empty()) setLevel(c.level);
  editor.editRow = c.row;
  editor.editCol = c.col;
  View before, after;
  int afterRow = 0, afterCol = 0;
  then([&] { before = view(); });
  keys(c.change);
  then([&] {
    after = view();
    afterRow = editor.editRow;
    afterCol = editor.editCol;
  });
  // The checks below capture local variables by reference, which works because the queue is run
  // before this function returns.
  keys({KEY_UNDO});
  then([&] {
    EXPECT_EQ(view(), before);
    EXPECT_EQ(editor.editRow, c.changedRow ? c.changedRow : afterRow);
    EXPECT_EQ(editor.editCol, c.changedRow ? c.changedCol : afterCol);
  });
  keys({KEY_UNDO});  // nothing older: changes nothing
  then([&] { EXPECT_EQ(view(), before); });
  keys({KEY_REDO});
  then([&] {
    EXPECT_EQ(view(), after);
    EXPECT_EQ(editor.editRow, c.changedRow ? c.changedRow : afterRow);
    EXPECT_EQ(editor.editCol, c.changedRow ? c.changedCol : afterCol);
  });
  keys({KEY_REDO});  // nothing newer
  then([&] { EXPECT_EQ(view(), after); });
  runUntilOutOfKeys();
  // Guards the test itself: if the keys had changed nothing, an undo that does nothing would pass
  // every check above. It has to stand after the run, as both views are empty until then.
  EXPECT_NE(before, after);
}

INSTANTIATE_TEST_SUITE_P(Changes, UndoTest, ::testing::ValuesIn(UNDO_CASES),
                         [](const ::testing::TestParamInfo<UndoCase> &param) {
                           return std::string(param.param.name);
                         });

using EditHistoryTest = EditorTest;

// Undo and redo mixed with drawing; the saved file is the level the screen
// shows, with the enemy slots in the order the redone enemies had.
TEST_F(EditHistoryTest, LevelSavedAfterUndoAndRedoIsTheLevelShown) {
  startEditor();
  keys({KEY_DOWN, "m", "?", "?", KEY_UNDO});                       // one plan, at column 3
  keys({"@", "@", "@", KEY_UNDO, KEY_UNDO, KEY_REDO, KEY_RIGHT});  // enemies at columns 4 and 5
  keys({"@", "@", KEY_UNDO, KEY_REDO});                            // the third at column 6, a fourth refused
  keys({KEY_CTRL_HOME, "c", "y", KEY_UNDO});                       // cleared and back
  then([] {
    EXPECT_EQ(editor.level.planCount, 1);
    EXPECT_EQ(editor.enemyCount, 3);
    EXPECT_TRUE(editor.playerPlaced);
  });
  keys({"s", "9", "\r"});
  type("Mix\r");
  runUntilOutOfKeys();

  const std::vector<std::string> shown = {"", "#■***"};
  ASSERT_TRUE(dir.exists("level9.pic"));
  // The numbers are the player's cell (3, 2), the enemies' cells in slot order, columns 4, 5 and 6
  // of row 3, and the plan count 1.
  EXPECT_EQ(dir.read("level9.pic"), levelFileBytes(shown, {3, 2, 3, 4, 3, 5, 3, 6, 1}, "Mix"));
  for (int row = FIRST_EDIT_ROW; row <= LAST_EDIT_ROW; ++row) {
    std::string want = console::cp437(row - 2 < static_cast<int>(shown.size()) ? shown[row - 2] : "");
    want.resize(78, ' ');
    std::string onScreen = hl::textAt(row, 2, 78);
    // Here the text begins at column 2, so the index is the column less 2.
    if (row == editor.editRow) onScreen[editor.editCol - 2] = levelCharAt(row, editor.editCol);
    EXPECT_EQ(onScreen, want) << "row " << row;
  }
}

TEST_F(EditHistoryTest, ANewChangeForgetsWhatWasUndone) {
  startEditor();
  // The undo empties column 3, and the "r" then replaces the wall in column 2. If the redo still
  // had the undone wall, column 3 would hold "═" again instead of a space.
  keys({"=", "=", KEY_UNDO, KEY_LEFT, "r", KEY_REDO});
  runUntilOutOfKeys();
  EXPECT_EQ(console::utf8FromCp437(std::string{levelCharAt(2, 2), levelCharAt(2, 3)}), "─ ");
  EXPECT_EQ(editor.editCol, 3);
}

TEST_F(EditHistoryTest, UndoReachesBackToTheStartOfTheSession) {
  startEditor();
  View start;
  then([&] { start = view(); });
  // The keys stay on row 2, whose 78 columns they go round twice with 44 keys left over. One undo
  // for each key has to be enough to reach the start.
  for (int i = 0; i < 200; ++i) keys({i % 3 == 0 ? "?" : "="});
  for (int i = 0; i < 200; ++i) keys({KEY_UNDO});
  then([&] {
    EXPECT_EQ(view(), start);
    EXPECT_EQ(editor.editRow, 2);
    EXPECT_EQ(editor.editCol, 2);
  });
  runUntilOutOfKeys();
}

}  // namespace
}  // namespace twf::test
