#include "editor/editing_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>

#include "common/glyphs.h"
#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "editor/editor_loop.h"
#include "editor/state/editor_state.h"
#include "tests/editor/editor_fixture.h"

namespace twf::test {
namespace {

namespace hl = console::headless;

using EditingScreenTest = EditorTest;

TEST_F(EditingScreenTest, StartScreen) {
  startEditor();
  runUntilOutOfKeys();

  EXPECT_EQ(shownAt(1, 1, 8), " 1  1   ");
  EXPECT_EQ(fgAt(1, 1), 14);
  EXPECT_EQ(bgAt(1, 1), 4);
  EXPECT_EQ(shownAt(1, 9, 23), std::string(23, ' '));  // no title, no level number
  EXPECT_EQ(shownAt(1, 32, 48), "<L>oad a Level    <S>ave Level    <E>xit Creator");
  EXPECT_EQ(fgAt(1, 32), 0);
  EXPECT_EQ(bgAt(1, 32), 1);
  // The cursor blinks at row 2, column 2; the rest of the playfield is blank.
  EXPECT_EQ(shownAt(2, 1, 1) + shownAt(2, 3, 78), std::string(79, ' '));
  for (int row = 3; row <= 23; ++row) EXPECT_EQ(shownAt(row, 1, 80), std::string(80, ' ')) << row;
  EXPECT_EQ(editor.editRow, 2);
  EXPECT_EQ(editor.editCol, 2);
  EXPECT_FALSE(console::screen().cursorVisible);

  EXPECT_EQ(shownAt(24, 1, 80),
            " F1 ├─┤  F2 ▐   F3  ═   F4  ║   F5  ■   F6  *   F7  ╔   F8  ╗   F9  ╚   F10  ╝  ");
  struct Entry {
    int col, fg;
  };
  for (Entry e : {Entry{2, 2}, Entry{10, 15}, Entry{17, 2}, Entry{25, 15}, Entry{33, 2}, Entry{41, 15},
                  Entry{49, 2}, Entry{57, 15}, Entry{65, 2}, Entry{73, 15}}) {
    EXPECT_EQ(fgAt(24, e.col), e.fg) << e.col;
    EXPECT_EQ(bgAt(24, e.col), 1) << e.col;
  }
  std::string row25 = "  Shift F2 ▌    M  #    R  ─      C  Clear Screen         T  Test Screen    ";
  EXPECT_EQ(console::cp437(row25).size(), 76u);
  EXPECT_EQ(shownAt(25, 2, 76), row25);
  EXPECT_EQ(fgAt(25, 2), 2);
  EXPECT_EQ(bgAt(25, 77), 1);
}

TEST_F(EditingScreenTest, PositionDisplayFollowsTheCursorBeforeEveryKey) {
  startEditor();
  keys({KEY_CTRL_END, KEY_END});
  runUntilOutOfKeys();
  EXPECT_EQ(shownAt(1, 1, 8), " 22  78 ");
}

TEST_F(EditingScreenTest, CursorBlinksBetweenBlockAndTheRowCharacter) {
  startEditor();
  hl::typeKeys({"=", KEY_LEFT});       // "═" at row 2, column 2, and the cursor back on it
  std::set<std::pair<int, int>> seen;  // character and foreground at the cursor cell
  int polls = 0;
  hl::setKeySource([&]() -> std::string {
    seen.insert({console::readCell(2, 2), fgAt(2, 2)});
    if (++polls == 400) return KEY_RIGHT;
    if (polls > 400) throw OutOfKeys{};
    return "";
  });
  try {
    for (;;) editingTurn();
  } catch (const OutOfKeys &) {
  }
  std::set<std::pair<int, int>> expected = {{0xDB, 15}, {0xCD, 3}};
  EXPECT_EQ(seen, expected);
  // After the key the cell shows the level again.
  EXPECT_EQ(shownAt(2, 2, 1), "═");
  EXPECT_EQ(fgAt(2, 2), 3);
}

TEST_F(EditingScreenTest, BackspaceShowsTheErasedCellOnceTheCursorMovesOn) {
  startEditor();
  // A plan in tile colour, an enemy in enemy colour, then the enemy erased:
  // its space appears as the cursor blinks there, in the colour the cell had.
  keys({"?", "@", KEY_BACKSPACE, KEY_RIGHT});
  runUntilOutOfKeys();
  EXPECT_EQ(shownAt(2, 2, 2), "■ ");
  EXPECT_EQ(fgAt(2, 3), 4);
  EXPECT_EQ(levelCharAt(2, 3), ' ');
}

TEST_F(EditingScreenTest, MonochromeDrawsEnemiesInWhite) {
  hl::setMonochrome(true);
  startEditor();
  keys({"@", "?"});
  runUntilOutOfKeys();
  EXPECT_EQ(fgAt(2, 2), 15);
  EXPECT_EQ(fgAt(2, 3), 3);
}

TEST_F(EditingScreenTest, ProgramRunsUntilTheExitMenuEndsIt) {
  keys({"=", "e", "y", "2"});
  hl::RunResult result = hl::run([] { runEditor(); });
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.nextProgram, "");
  EXPECT_EQ(result.report, "");
  EXPECT_TRUE(script.empty());
}

// Without its message file the editor cannot report anything itself: the
// console's own report ends it.
TEST_F(EditingScreenTest, MissingMessageFileEndsWithTheConsolesReport) {
  std::filesystem::remove(dir.file("errors.doc"));
  hl::RunResult result = hl::run([] { runEditor(); });
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_NE(result.report.find("errors.doc"), std::string::npos) << result.report;
}

}  // namespace
}  // namespace twf::test
