/*
 * Checks that pointer events draw, erase and move the cursor on the playfield. The events are
 * encoded as key strings, so they share one queue with ordinary keys and are handled in the order
 * queued. A drag repeats the last drawing key, so a test that expects drawing first presses such a
 * key, which also draws at the starting cell (2, 2). Afterwards the level text, the cursor and the
 * counts are compared, not the screen.
 */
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

using console::MouseAction;
using console::mouseKey;

std::string press(int row, int col) { return mouseKey(MouseAction::Press, row, col); }
std::string drag(int row, int col) { return mouseKey(MouseAction::Drag, row, col); }
std::string release(int row, int col) { return mouseKey(MouseAction::Release, row, col); }

// The level's text from (row, col) on, as UTF-8.
std::string levelText(int row, int col, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += levelCharAt(row, col + i);
  return console::utf8FromCp437(text);
}

// Reads downwards, one cell per row, for drags that run down a column.
std::string levelColumn(int row, int col, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += levelCharAt(row + i, col);
  return console::utf8FromCp437(text);
}

struct MouseCase {
  const char *name;
  std::vector<std::string> before;  // keys first (the last drawing key is what a drag draws)
  std::vector<std::string> events;
  int row, col;  // where the level text is read
  bool down;     // read down a column instead of along a row
  const char *text;
  int cursorRow, cursorCol;
  // Includes the plan that the key itself placed: ? at (2, 2) and a drag over columns 10 to 13
  // make 5.
  int plans;
};

// Cells skipped between two events are filled in: after =, events at columns 10, 11, 14 and 15 of
// row 9 fill 10 to 15, and the text read from column 9 has a blank at either end. The drag through
// row 24 draws columns 10 and 11, loses 12 and 13 outside the playfield and draws 14 on its
// return. In the first wheel case the cursor starts at row 5 and goes 4, 3, 4, 3; the pointer's
// own row 12 plays no part.
const MouseCase MOUSE_CASES[] = {
    {"ClickPutsTheCursorOnly", {}, {press(9, 30), release(9, 30)}, 9, 29, false, "   ", 9, 30, 0},
    {"ClickOffThePlayfieldDoesNothing",
     {},
     {press(1, 30), release(1, 30), press(24, 5)},
     2,
     2,
     false,
     " ",
     2,
     2,
     0},
    {"ClickInColumn80DoesNothing", {}, {press(9, 80)}, 9, 79, false, " ", 2, 2, 0},
    {"DragDrawsEveryCellOnTheWay",
     {"="},
     {press(9, 10), drag(9, 11), drag(9, 14), release(9, 15)},
     9,
     9,
     false,
     " ══════ ",
     9,
     15,
     0},
    {"DragDownARow", {"r"}, {press(5, 20), drag(8, 20), release(8, 20)}, 4, 20, true, " ────  ", 8, 20, 0},
    {"DragOfPlansCountsThem",
     {"?"},
     {press(9, 10), drag(9, 13), release(9, 13)},
     9,
     10,
     false,
     "■■■■",
     9,
     13,
     5},
    {"ReleaseWhereThePressWasDrawsNothing",
     {"="},
     {press(9, 10), release(9, 10)},
     9,
     10,
     false,
     " ",
     9,
     10,
     0},
    {"DragLeavingThePlayfieldSkipsItsCells",
     {"="},
     {press(23, 10), drag(24, 12), drag(23, 14), release(23, 14)},
     23,
     9,
     false,
     " ══  ═ ",
     23,
     14,
     0},
    {"DragWithNothingPlacedOnlyMovesTheCursor",
     {},
     {press(9, 10), drag(9, 14), release(9, 14)},
     9,
     10,
     false,
     "     ",
     9,
     14,
     0},
    {"PressOffThePlayfieldStartsNoDrag",
     {"="},
     {press(1, 10), drag(9, 10), release(9, 12)},
     9,
     10,
     false,
     "   ",
     2,
     3,
     0},
    {"RightClickErases", {"?"}, {mouseKey(MouseAction::RightPress, 2, 2)}, 2, 2, false, " ", 2, 2, 0},
    {"WheelMovesTheCursor",
     {KEY_DOWN, KEY_DOWN, KEY_DOWN},
     {mouseKey(MouseAction::WheelUp, 12, 40), mouseKey(MouseAction::WheelUp, 12, 40),
      mouseKey(MouseAction::WheelDown, 12, 40), mouseKey(MouseAction::WheelUp, 12, 40)},
     2,
     2,
     false,
     " ",
     3,
     2,
     0},
    {"WheelOffThePlayfieldDoesNothing",
     {KEY_DOWN},
     {mouseKey(MouseAction::WheelUp, 25, 40)},
     2,
     2,
     false,
     " ",
     3,
     2,
     0},
};

class MouseTest : public EditorTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseTest, DrawsAndMovesAsThePointerGoes) {
  const MouseCase &c = GetParam();
  startEditor();
  keys(c.before);
  keys(c.events);
  runUntilOutOfKeys();
  // Cells are counted in code page 437, one byte each; ■■■■ is 4 cells but 12 bytes of UTF-8.
  int length = static_cast<int>(console::cp437(c.text).size());
  EXPECT_EQ(c.down ? levelColumn(c.row, c.col, length) : levelText(c.row, c.col, length), c.text);
  EXPECT_EQ(editor.editRow, c.cursorRow);
  EXPECT_EQ(editor.editCol, c.cursorCol);
  EXPECT_EQ(editor.level.planCount, c.plans);
}

INSTANTIATE_TEST_SUITE_P(Pointer, MouseTest, ::testing::ValuesIn(MOUSE_CASES),
                         [](const ::testing::TestParamInfo<MouseCase> &param) {
                           // GoogleTest builds the test's name from this, so each case needs its
                           // own name, without spaces or punctuation.
                           return std::string(param.param.name);
                         });

using MouseDrawingTest = EditorTest;

TEST_F(MouseDrawingTest, OneUndoTakesAWholeDragBack) {
  startEditor();
  keys({"=", press(9, 10), drag(9, 12), drag(10, 14), release(11, 14), KEY_UNDO});
  runUntilOutOfKeys();
  EXPECT_EQ(levelText(2, 2, 1), "═");
  for (int row = 9; row <= 11; ++row) EXPECT_EQ(levelText(row, 10, 6), "      ") << "row " << row;
  // The undo leaves the cursor where the press had set it, not where it was before the press.
  EXPECT_EQ(editor.editRow, 9);
  EXPECT_EQ(editor.editCol, 10);
}

TEST_F(MouseDrawingTest, DraggedEnemiesStopAtThree) {
  startEditor();
  keys({"@", press(9, 10), drag(9, 15), release(9, 15)});
  runUntilOutOfKeys();
  // The @ key already placed one enemy at (2, 2), so the drag has room for two.
  EXPECT_EQ(levelText(9, 10, 6), "**    ");
  EXPECT_EQ(editor.enemyCount, 3);
}

// A pointer event that comes while a command asks something is dropped:
// the load prompt sees only the keys.
TEST_F(MouseDrawingTest, PointerEventsDuringACommandAreDropped) {
  startEditor();
  keys({"l", press(9, 30), "\x1b", "="});
  runUntilOutOfKeys();
  // Had the press been kept, the cursor would have moved to (9, 30) and the = would be there.
  EXPECT_EQ(levelText(2, 2, 1), "═");
  EXPECT_EQ(levelText(9, 30, 1), " ");
}

}  // namespace
}  // namespace twf::test
