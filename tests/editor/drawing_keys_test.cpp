/*
 * Presses drawing and cursor keys in the level editor and checks what they do to the level, the
 * screen, the cursor and the counts of plans, enemies and players. A table-driven test sets up a
 * small level and a cursor position, hands one key to dispatchKey and compares the outcome; the
 * single tests after it cover count limits, enemy slots and repeated ladders. They share the
 * global editor state, so each calls startEditor before it sets the level or the cursor. A long
 * random run recounts the pieces after every key, to show that counters and slots still agree with
 * the rows. The last test queues its keys instead of dispatching them directly.
 */
#include "editor/drawing_keys.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "common/glyphs.h"
#include "common/keys.h"
#include "common/level_file.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "editor/state/editor_state.h"
#include "tests/editor/editor_fixture.h"

namespace twf::test {
namespace {

// Row and column are screen positions, so the first cell of the drawing area is (2, 2), not (0,
// 0).
struct Placed {
  int row, col;
  const char *utf8;  // placed from (row, col) to the right
};

// One key press: the level and cursor before it, and everything expected after it. The cell
// checked has its own position because a key may change a cell other than the one the cursor
// started on, as Backspace does.
struct KeyCase {
  const char *name;
  std::vector<Placed> before;
  int row, col;  // cursor before
  std::string key;
  int checkRow, checkCol;
  const char *cellAfter;  // UTF-8, read from (checkRow, checkCol) in rows
  // With -1 the screen is not compared at all, neither text nor colours; the level rows still are.
  int fg;                 // colour shown there afterwards; -1: not drawn
  int rowAfter, colAfter;
  int plans, enemies;
  bool player;
  bool modified;
};

// Three enemies and a player away from every case's cells.
const Placed THREE_ENEMIES = {10, 60, "* * *"};
const Placed PLAYER_ELSEWHERE = {12, 60, "#"};

// The expected values fix the drawing area as rows 2 to 23 and columns 2 to 79. A ladder is three
// cells wide, so in column 77 it just fits (77, 78, 79) and in column 78 it is refused. Tab moves
// by 10 and stops at the edge: 65 goes to 75, but 70 goes to 79 and not 80; Shift-Tab takes 12 to
// 2 and 11 also to 2. A refused key leaves the cursor, the counts and the modified flag as they
// were.
const KeyCase KEY_CASES[] = {
    {"LeftInColumn2Wraps", {}, 5, 2, KEY_LEFT, 5, 2, " ", -1, 5, 79, 0, 0, false, false},
    {"RightInColumn79Wraps", {}, 5, 79, KEY_RIGHT, 5, 79, " ", -1, 5, 2, 0, 0, false, false},
    {"Right", {}, 5, 40, KEY_RIGHT, 5, 40, " ", -1, 5, 41, 0, 0, false, false},
    {"Left", {}, 5, 40, KEY_LEFT, 5, 40, " ", -1, 5, 39, 0, 0, false, false},
    {"Down", {}, 5, 40, KEY_DOWN, 5, 40, " ", -1, 6, 40, 0, 0, false, false},
    {"DownOnRow23", {}, 23, 40, KEY_DOWN, 23, 40, " ", -1, 23, 40, 0, 0, false, false},
    {"Up", {}, 5, 40, KEY_UP, 5, 40, " ", -1, 4, 40, 0, 0, false, false},
    {"UpOnRow2", {}, 2, 40, KEY_UP, 2, 40, " ", -1, 2, 40, 0, 0, false, false},
    {"WallRight", {}, 5, 40, "=", 5, 40, "═", 3, 5, 41, 0, 0, false, true},
    {"WallInColumn79WrapsToColumn2", {}, 5, 79, "=", 5, 79, "═", 3, 5, 2, 0, 0, false, true},
    {"WallDown", {}, 5, 40, ">", 5, 40, "║", 3, 6, 40, 0, 0, false, true},
    {"WallDownOnRow23Stays", {}, 23, 40, ">", 23, 40, "║", 3, 23, 40, 0, 0, false, true},
    {"Plan", {}, 5, 40, "?", 5, 40, "■", 3, 5, 41, 1, 0, false, true},
    {"PlanOverPlanKeepsCount", {{5, 40, "■"}}, 5, 40, "?", 5, 40, "■", 3, 5, 41, 1, 0, false, true},
    {"CornerTopLeft", {}, 5, 40, "A", 5, 40, "╔", 3, 5, 41, 0, 0, false, true},
    {"RopeLower", {}, 5, 40, "r", 5, 40, "─", 3, 5, 41, 0, 0, false, true},
    {"RopeUpper", {}, 5, 40, "R", 5, 40, "─", 3, 5, 41, 0, 0, false, true},
    {"CornerTopRight", {}, 5, 40, "B", 5, 40, "╗", 3, 5, 41, 0, 0, false, true},
    {"UpperCIsCornerNotClear", {}, 5, 40, "C", 5, 40, "╚", 3, 5, 41, 0, 0, false, true},
    {"CornerBottomRight", {}, 5, 40, "D", 5, 40, "╝", 3, 5, 41, 0, 0, false, true},
    {"SpaceOverPlan", {{5, 40, "■"}}, 5, 40, " ", 5, 40, " ", 3, 5, 41, 0, 0, false, true},
    {"SpaceOverEnemy", {{5, 40, "*"}}, 5, 40, " ", 5, 40, " ", 3, 5, 41, 0, 0, false, true},
    {"SpaceOverPlayer", {{5, 40, "#"}}, 5, 40, " ", 5, 40, " ", 3, 5, 41, 0, 0, false, true},
    {"BackspaceErasesLeftUndrawn",
     {{5, 39, "■"}},
     5,
     40,
     KEY_BACKSPACE,
     5,
     39,
     " ",
     -1,
     5,
     39,
     0,
     0,
     false,
     true},
    {"BackspaceInColumn2ErasesColumn79",
     {{5, 79, "*"}},
     5,
     2,
     KEY_BACKSPACE,
     5,
     79,
     " ",
     -1,
     5,
     79,
     0,
     0,
     false,
     true},
    {"Enemy", {}, 5, 40, "@", 5, 40, "*", 4, 5, 41, 0, 1, false, true},
    {"EnemyOnEnemyIgnored", {{5, 40, "*"}}, 5, 40, "@", 5, 40, "*", -1, 5, 40, 0, 1, false, false},
    {"FourthEnemyIgnored", {THREE_ENEMIES}, 5, 40, "@", 5, 40, " ", -1, 5, 40, 0, 3, false, false},
    {"VineLeftDown", {}, 5, 40, KEY_SHIFT_F2, 5, 40, "▌", 3, 6, 40, 0, 0, false, true},
    {"VineRightDown", {}, 5, 40, "<", 5, 40, "▐", 3, 6, 40, 0, 0, false, true},
    {"LadderInColumn77", {}, 5, 77, ";", 5, 77, "├─┤", 3, 6, 77, 0, 0, false, true},
    {"LadderInColumn78Refused", {}, 5, 78, ";", 5, 78, "  ", -1, 5, 78, 0, 0, false, false},
    {"LadderForgetsAllThreeCells", {{5, 40, "■*#"}}, 5, 40, ";", 5, 40, "├─┤", 3, 6, 40, 0, 0, false, true},
    {"LowerMOnRow23", {}, 23, 40, "m", 23, 40, "#", 15, 23, 41, 0, 0, true, true},
    {"UpperMOnRow23Refused", {}, 23, 40, "M", 23, 40, " ", -1, 23, 40, 0, 0, false, false},
    {"UpperM", {}, 5, 40, "M", 5, 40, "#", 15, 5, 41, 0, 0, true, true},
    {"LowerMWithPlayerRefused", {PLAYER_ELSEWHERE}, 5, 40, "m", 5, 40, " ", -1, 5, 40, 0, 0, true, false},
    {"UpperMWithPlayerRefused", {PLAYER_ELSEWHERE}, 5, 40, "M", 5, 40, " ", -1, 5, 40, 0, 0, true, false},
    {"Home", {}, 5, 40, KEY_HOME, 5, 40, " ", -1, 5, 2, 0, 0, false, false},
    {"End", {}, 5, 40, KEY_END, 5, 40, " ", -1, 5, 79, 0, 0, false, false},
    {"CtrlHome", {}, 5, 40, KEY_CTRL_HOME, 5, 40, " ", -1, 2, 2, 0, 0, false, false},
    {"CtrlEndGoesToColumn2", {}, 5, 40, KEY_CTRL_END, 5, 40, " ", -1, 23, 2, 0, 0, false, false},
    {"TabFrom65", {}, 5, 65, KEY_TAB, 5, 65, " ", -1, 5, 75, 0, 0, false, false},
    {"TabFrom70", {}, 5, 70, KEY_TAB, 5, 70, " ", -1, 5, 79, 0, 0, false, false},
    {"ShiftTabFrom30", {}, 5, 30, KEY_SHIFT_TAB, 5, 30, " ", -1, 5, 20, 0, 0, false, false},
    {"ShiftTabFrom12", {}, 5, 12, KEY_SHIFT_TAB, 5, 12, " ", -1, 5, 2, 0, 0, false, false},
    {"ShiftTabFrom11", {}, 5, 11, KEY_SHIFT_TAB, 5, 11, " ", -1, 5, 2, 0, 0, false, false},
    {"UnknownKeyIgnored", {}, 5, 40, "x", 5, 40, " ", -1, 5, 40, 0, 0, false, false},
};

// Joins the editor fixture to the table, so each KeyCase runs as a test of its own with a freshly
// built fixture.
class KeyTableTest : public EditorTest, public ::testing::WithParamInterface<KeyCase> {};

// Builds a full set of blank rows and writes the pieces into them. Screen position (2, 2) is index
// [0][0], so {5, 40, "■"} lands in rows[3][38]. Nothing checks the range: a piece has to lie
// wholly within columns 2 to 79.
std::vector<std::string> rowsWith(const std::vector<Placed> &cells) {
  std::vector<std::string> rows(LEVEL_ROWS, std::string(78, ' '));
  for (const Placed &p : cells) {
    // In code page 437 a glyph is one byte, so a byte index is a column; in UTF-8 "■" alone takes
    // three bytes.
    std::string glyphs = console::cp437(p.utf8);
    for (std::size_t i = 0; i < glyphs.size(); ++i) rows[p.row - 2][p.col - 2 + i] = glyphs[i];
  }
  // Converted back only after the last piece is in place, since from here on byte positions no
  // longer match columns.
  for (std::string &row : rows) row = console::utf8FromCp437(row);
  return rows;
}

// Reads the level rows and not the screen, so a test can tell a piece that is stored from one that
// is merely shown.
std::string levelTextAt(int row, int col, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += levelCharAt(row, col + i);
  return console::utf8FromCp437(text);
}

TEST_P(KeyTableTest, AppliesItsRule) {
  const KeyCase &c = GetParam();
  startEditor();
  setLevel(rowsWith(c.before));
  // Cleared after the level is set up, so that the flag checked at the end tells about the key
  // alone.
  editor.modified = false;
  editor.editRow = c.row;
  editor.editCol = c.col;

  // No key in the table, not even a refused or unknown one, may ask for a re-entry.
  EXPECT_EQ(dispatchKey(c.key), Reentry::None);

  // The number of cells to compare comes from the expected text, counted in code page 437: 3 for
  // "├─┤", where the UTF-8 string has 9 bytes.
  int length = static_cast<int>(console::cp437(c.cellAfter).size());
  EXPECT_EQ(levelTextAt(c.checkRow, c.checkCol, length), c.cellAfter);
  if (c.fg >= 0) {
    EXPECT_EQ(shownAt(c.checkRow, c.checkCol, length), c.cellAfter);
    EXPECT_EQ(fgAt(c.checkRow, c.checkCol), c.fg);
    EXPECT_EQ(bgAt(c.checkRow, c.checkCol), 0);
  }
  EXPECT_EQ(editor.editRow, c.rowAfter);
  EXPECT_EQ(editor.editCol, c.colAfter);
  EXPECT_EQ(editor.level.planCount, c.plans);
  EXPECT_EQ(editor.enemyCount, c.enemies);
  // Row 0 means that the level has no player. The level's own record and the editor's flag are
  // kept separately, so both are checked against the same expectation.
  EXPECT_EQ(editor.level.playerRow != 0, c.player);
  EXPECT_EQ(editor.playerPlaced, c.player);
  EXPECT_EQ(editor.modified, c.modified);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTableTest, ::testing::ValuesIn(KEY_CASES),
                         [](const ::testing::TestParamInfo<KeyCase> &param) {
                           // The name becomes part of the test's name, so it must be unique in the
                           // table and hold only letters, digits and underscores.
                           return std::string(param.param.name);
                         });

using DrawingTest = EditorTest;

// The key table only checks that some player row is set; this checks that it is the cell where the
// key was pressed, not the one the cursor moved on to.
TEST_F(DrawingTest, PlayerCellIsRecorded) {
  startEditor();
  editor.editRow = 7;
  editor.editCol = 30;
  dispatchKey("M");
  EXPECT_EQ(editor.level.playerRow, 7);
  EXPECT_EQ(editor.level.playerCol, 30);
}

// A count from a hand-made file at the limit of what a file holds stays
// there; the plan is placed on an empty cell or erased all the same.
TEST_F(DrawingTest, PlanCountStopsAtTheLimitsOfALevelFile) {
  struct Case {
    int count;
    const char *key;
    int want;
  };
  // Each limit is tried from the limit itself, where the count must stay, and from one step before
  // it, where it must still change by one.
  const Case cases[] = {
      {HIGHEST_LEVEL_NUMBER, "?", HIGHEST_LEVEL_NUMBER},
      {HIGHEST_LEVEL_NUMBER - 1, "?", HIGHEST_LEVEL_NUMBER},
      {LOWEST_LEVEL_NUMBER, " ", LOWEST_LEVEL_NUMBER},
      {LOWEST_LEVEL_NUMBER + 1, " ", LOWEST_LEVEL_NUMBER},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " then [" + c.key + "]");
    startEditor();
    editor.editRow = 5;
    editor.editCol = 10;
    if (c.key[0] == ' ') dispatchKey("?");  // a plan to erase
    // Set after the plan to erase has been placed, because placing it changes the count.
    editor.level.planCount = c.count;
    // Placing that plan also moved the cursor on to column 11; without this the space would miss
    // it.
    editor.editCol = 10;
    dispatchKey(c.key);
    EXPECT_EQ(editor.level.planCount, c.want);
    EXPECT_EQ(levelCharAt(5, 10), c.key[0] == '?' ? PLAN : SPACE);
  }
}

// Slots count from 1 and fill in the order of placing: columns 10, 20 and 30 take slots 1, 2 and
// 3. Erasing the middle enemy sets the row of slot 2 to 0, which marks it free. The next enemy has
// to take that slot while slots 1 and 3 keep theirs, so enemies are not moved up to close the gap.
TEST_F(DrawingTest, ErasedEnemyFreesItsSlotForTheNext) {
  startEditor();
  editor.editRow = 4;
  for (int col : {10, 20, 30}) {
    editor.editCol = col;
    dispatchKey("@");
  }
  editor.editCol = 20;
  dispatchKey(" ");
  EXPECT_EQ(editor.level.enemyRow[2], 0);
  EXPECT_EQ(editor.enemyCount, 2);
  editor.editRow = 9;
  editor.editCol = 50;
  dispatchKey("@");
  EXPECT_EQ(editor.level.enemyRow[2], 9);
  EXPECT_EQ(editor.level.enemyCol[2], 50);
  EXPECT_EQ(editor.enemyCount, 3);
  EXPECT_EQ(editor.level.enemyCol[1], 10);
  EXPECT_EQ(editor.level.enemyCol[3], 30);
}

// A ladder key leaves the cursor one row lower in the same column. From the starting row 2, three
// presses fill rows 2, 3 and 4 and end on row 5.
TEST_F(DrawingTest, RepeatedLadderKeysBuildALadderDownwards) {
  startEditor();
  editor.editCol = 10;
  for (int i = 0; i < 3; ++i) dispatchKey(";");
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(shownAt(row, 10, 3), "├─┤") << row;
  EXPECT_EQ(editor.editRow, 5);
  EXPECT_EQ(editor.editCol, 10);
}

// A "*" that no enemy slot holds can only come from a hand-made file;
// overwriting it must not disturb the count of the slots.
TEST_F(DrawingTest, OverwritingAStrayEnemyKeepsTheCount) {
  startEditor();
  setLevel(rowsWith({{5, 40, "*"}}));
  // Empties the slot by hand but leaves the "*" in the rows. Counting down for it would take the
  // count from 0 to -1.
  editor.level.enemyRow[1] = 0;
  editor.level.enemyCol[1] = 0;
  editor.enemyCount = 0;
  editor.editRow = 5;
  editor.editCol = 40;
  dispatchKey("=");
  EXPECT_EQ(editor.enemyCount, 0);
}

// The relations between the rows and the counters hold after any sequence
// of drawing and cursor keys.
void expectBookkeepingHolds(int step) {
  // Recounts the pieces from the rows, then compares them with the counters and slots. A failed
  // assertion returns from this function only, so the caller has to look for the failure itself.
  int plans = 0;
  int stars = 0;
  int men = 0;
  for (int row = FIRST_EDIT_ROW; row <= LAST_EDIT_ROW; ++row) {
    for (int col = 1; col <= LEVEL_ROW_LENGTH; ++col) {
      char c = levelCharAt(row, col);
      plans += c == PLAN;
      stars += c == ENEMY;
      men += c == PLAYER;
    }
  }
  ASSERT_EQ(editor.level.planCount, plans) << "step " << step;
  int used = 0;
  for (int k = 1; k <= MAX_ENEMIES; ++k) {
    int row = editor.level.enemyRow[k];
    // Slots may be free in any order, so a free one is skipped rather than taken as the end of the
    // list.
    if (row == 0) continue;
    ++used;
    ASSERT_EQ(levelCharAt(row, editor.level.enemyCol[k]), ENEMY) << "step " << step << " slot " << k;
    for (int j = 1; j < k; ++j) {
      // No two slots may hold the same cell. Together with the check that there are as many stars
      // as used slots, this pairs each star with exactly one slot.
      ASSERT_FALSE(editor.level.enemyRow[j] == row && editor.level.enemyCol[j] == editor.level.enemyCol[k])
          << "step " << step;
    }
  }
  ASSERT_EQ(editor.enemyCount, used) << "step " << step;
  ASSERT_EQ(stars, used) << "step " << step;
  bool hasPlayer = editor.level.playerRow != 0;
  ASSERT_EQ(editor.playerPlaced, hasPlayer) << "step " << step;
  ASSERT_EQ(men, hasPlayer ? 1 : 0) << "step " << step;
  if (hasPlayer) {
    ASSERT_EQ(levelCharAt(editor.level.playerRow, editor.level.playerCol), PLAYER) << "step " << step;
  }
  ASSERT_GE(editor.editRow, FIRST_EDIT_ROW);
  ASSERT_LE(editor.editRow, LAST_EDIT_ROW);
  ASSERT_GE(editor.editCol, FIRST_EDIT_COL);
  ASSERT_LE(editor.editCol, LAST_EDIT_COL);
}

TEST_F(DrawingTest, BookkeepingHoldsAfterLongRandomSequences) {
  // Weighted towards the keys that place and erase counted pieces.
  const std::vector<std::string> keyPool = {
      "=",      ">",      "?",     "?",           "A",           "r",      "B",           "C",
      "D",      " ",      " ",     KEY_BACKSPACE, KEY_BACKSPACE, "@",      "@",           KEY_SHIFT_F2,
      "<",      ";",      ";",     "m",           "M",           KEY_LEFT, KEY_RIGHT,     KEY_UP,
      KEY_DOWN, KEY_HOME, KEY_END, KEY_CTRL_HOME, KEY_CTRL_END,  KEY_TAB,  KEY_SHIFT_TAB,
  };
  // Fixed seeds repeat the same keys on each run of a build, so the step number in a failure
  // message can be reached again.
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // Starts from a blank state, so that nothing from the previous seed's 20000 keys carries over.
    editor = EditorState{};
    startEditor();
    std::mt19937 random(seed);
    // Both bounds are included, hence the -1. Every entry is equally likely, so a key listed
    // twice, such as "?", comes up about 2 times in 31.
    std::uniform_int_distribution<std::size_t> pick(0, keyPool.size() - 1);
    for (int step = 0; step < 20000; ++step) {
      dispatchKey(keyPool[pick(random)]);
      expectBookkeepingHolds(step);
      // Stops at the first broken step; otherwise the same fault could be reported again for each
      // of the remaining steps.
      if (HasFatalFailure()) return;
    }
  }
}

// F9 and "C" both give "╚", F3 and "=" both give "═". The four pieces fill columns 2 to 5, and the
// cursor ends in column 6, clear of the cells compared.
TEST_F(DrawingTest, FunctionKeysAndTheirCharactersPlaceTheSameTile) {
  startEditor();
  keys({functionKey(9), "C", functionKey(3), "="});
  runUntilOutOfKeys();
  EXPECT_EQ(shownAt(2, 2, 4), "╚╚══");
  EXPECT_EQ(levelTextAt(2, 2, 4), "╚╚══");
}

}  // namespace
}  // namespace twf::test
