/*
 * Drives the editor through clearing a level, leaving the program and refusing a test play, with
 * scripted keys on a headless screen. A test queues keys and checks in order, and nothing is
 * handled until a run call plays the queue. Each then() block therefore sees the editor between
 * the keys queued before it and those queued after it. Expectations after the run look at the
 * state that is left.
 */
#include "editor/leave_commands.h"

#include <gtest/gtest.h>

#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "editor/state/editor_state.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/data_files.h"
#include "tests/support/key_script.h"

namespace twf::test {
namespace {

namespace hl = console::headless;

// All three texts are 48 columns wide, the questions padded with blanks, so that comparing columns
// 32 to 79 also shows that nothing of the text underneath is left.
const std::string COMMAND_LINE = "<L>oad a Level    <S>ave Level    <E>xit Creator";
const std::string CLEAR_QUESTION = "Are you sure you want to clear (Y/N)  ?         ";
const std::string EXIT_QUESTION = "Are you sure you want to exit (Y/N)  ?          ";

// The first string is screen row 2 and its first character column 2, which puts the player at row
// 3, column 4, the plan at column 8 and the enemies at columns 12, 16 and 20.
const std::vector<std::string> READY_LEVEL = {
    "",
    "  #   ■   *   *   *",
    "═══════════════════",
};

using LeaveCommandsTest = EditorTest;

TEST_F(LeaveCommandsTest, ClearRightAfterStartAsksNothing) {
  startEditor();
  // Were the question up, it would swallow the "=".
  keys({"c", "="});
  runUntilOutOfKeys();
  // The level holds code page 437 bytes, where 0xCD is ═; shownAt gives UTF-8 instead.
  EXPECT_EQ(levelCharAt(2, 2), '\xCD');
}

TEST_F(LeaveCommandsTest, ClearAfterDrawingAsksAndNoKeepsTheLevel) {
  startEditor();
  keys({"@", "c"});
  then([] {
    EXPECT_EQ(shownAt(1, 32, 48), CLEAR_QUESTION);
    EXPECT_EQ(fgAt(1, 32), 11);
    EXPECT_EQ(bgAt(1, 32), 0);
  });
  keys({"x", "?", "N"});  // keys other than y and n are ignored
  runUntilOutOfKeys();
  EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);
  EXPECT_EQ(levelCharAt(2, 2), '*');
  // Drawing the enemy at column 2 moved the cursor to column 3, where a plan would have landed.
  EXPECT_EQ(levelCharAt(2, 3), ' ');  // "?" placed no plan
  EXPECT_EQ(editor.enemyCount, 1);
  EXPECT_TRUE(editor.modified);
}

TEST_F(LeaveCommandsTest, YesClearsEverythingButThePath) {
  startEditor();
  setLevel(READY_LEVEL);
  editor.level.title = "Tower";
  editor.currentLevelText = "12";
  editor.pathPrefix = "sub/";
  editor.editRow = 9;
  editor.editCol = 30;
  keys({"c", "y"});
  runUntilOutOfKeys();
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(editor.level.rows[row - 1], std::string(79, ' ')) << row;
  }
  EXPECT_EQ(shownAt(3, 1, 80), std::string(80, ' '));
  // Columns 9 to 31 are where the title and the level number are shown, right up to the command
  // line at column 32.
  EXPECT_EQ(shownAt(1, 9, 23), std::string(23, ' '));
  EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);
  EXPECT_EQ(shownAt(24, 2, 8), "F1 ├─┤  ");
  EXPECT_EQ(editor.level.playerRow, 0);
  EXPECT_EQ(editor.enemyCount, 0);
  EXPECT_EQ(editor.level.enemyRow[1], 0);
  EXPECT_EQ(editor.level.planCount, 0);
  EXPECT_FALSE(editor.playerPlaced);
  EXPECT_FALSE(editor.modified);
  EXPECT_EQ(editor.editRow, 2);
  EXPECT_EQ(editor.editCol, 2);
  EXPECT_EQ(editor.level.title, "");
  EXPECT_EQ(editor.currentLevelText, "");
  EXPECT_EQ(editor.pathPrefix, "sub/");
}

TEST_F(LeaveCommandsTest, UpperCPlacesACornerAndNeverClears) {
  startEditor();
  // Commands such as e and t also answer to their capitals, but C is a drawing key: = fills column
  // 2 and C the cell after it.
  keys({"=", "C"});
  runUntilOutOfKeys();
  EXPECT_EQ(shownAt(2, 2, 2), "═╚");
  EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);
}

TEST_F(LeaveCommandsTest, LoadedLevelClearsWithoutAQuestion) {
  // The numbers are row and column pairs for the player and the three enemies, then the count of
  // plans.
  dir.write("level5.pic", levelFileBytes(READY_LEVEL, {3, 4, 3, 12, 3, 16, 3, 20, 1}, "(none)"));
  startEditor();
  keys({"l"});
  type("5\r");
  // Without this the test could pass on a level that never loaded, since the cleared state has
  // player row 0 too.
  then([] { EXPECT_EQ(editor.level.playerRow, 3); });
  keys({"c", "="});
  runUntilOutOfKeys();
  EXPECT_EQ(editor.level.playerRow, 0);
  EXPECT_EQ(levelCharAt(2, 2), '\xCD');
}

TEST_F(LeaveCommandsTest, AfterClearingTheSaveOffersNoNumberNorTitle) {
  startEditor();
  setLevel(READY_LEVEL);
  editor.level.title = "Tower";
  editor.currentLevelText = "12";
  keys({"c", "y"});
  runUntilOutOfKeys();
  // The clear emptied the level, so one is put back to save; the title and number stay as the
  // clear left them, and both prompts below must come up blank.
  setLevel(READY_LEVEL);
  keys({"s"});
  then([] { EXPECT_EQ(shownAt(1, 57, 3), "   "); });
  type("3\r");
  then([] { EXPECT_EQ(shownAt(1, 63, 5), "     "); });
  keys({KEY_ENTER});
  runUntilOutOfKeys();
  EXPECT_TRUE(dir.read("level3.pic").ends_with("\r\n(none)\r\n"));
}

TEST_F(LeaveCommandsTest, ExitNoBringsBackTheCommandLine) {
  startEditor();
  keys({"e"});
  then([] {
    EXPECT_EQ(shownAt(1, 32, 48), EXIT_QUESTION);
    EXPECT_EQ(fgAt(1, 32), 11);
  });
  keys({"q", "n"});
  runUntilOutOfKeys();
  EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);
}

TEST_F(LeaveCommandsTest, ExitMenuErasesOtherKeysAndTwoEndsTheProgram) {
  startEditor();
  setLevel(READY_LEVEL);
  keys({"E", "Y"});
  then([] {
    EXPECT_EQ(shownAt(5, 30, 22), " <1> Exit to Game Menu");
    EXPECT_EQ(shownAt(7, 30, 16), " <2> Exit to DOS");
    EXPECT_EQ(shownAt(16, 1, 23), "Please choose 1 or 2 : ");
    EXPECT_EQ(fgAt(16, 1), 15);
    EXPECT_EQ(shownAt(3, 1, 80), std::string(80, ' '));  // the level is gone
    EXPECT_EQ(console::screen().cursorRow, 16);
    EXPECT_EQ(console::screen().cursorCol, 23);
  });
  keys({"3"});
  then([] {
    // The prompt is 22 characters and a blank, so an answer goes to column 23; a wrong key must be
    // gone from there and the cursor back on that cell.
    EXPECT_EQ(shownAt(16, 23, 2), "  ");
    EXPECT_EQ(console::screen().cursorRow, 16);
    EXPECT_EQ(console::screen().cursorCol, 23);
  });
  keys({"2"});
  EXPECT_TRUE(runUntilOutOfKeys());
  EXPECT_EQ(nextProgram, "");
  EXPECT_EQ(exitStatus, 0);
}

// An extended key has no character: nothing of it may stay on the prompt.
TEST_F(LeaveCommandsTest, ExitMenuShowsNothingOfAnExtendedKey) {
  const std::string extended[] = {KEY_UP,     KEY_DOWN,      KEY_LEFT,
                                  KEY_RIGHT,  KEY_SHIFT_TAB, KEY_CTRL_HOME,
                                  KEY_DELETE, KEY_SHIFT_F2,  console::extendedKey(133)};  // F11
  startEditor();
  keys({"e", "y"});
  for (const std::string &key : extended) {
    keys({key});
    then([key] {
      EXPECT_EQ(shownAt(16, 1, 80), "Please choose 1 or 2 :" + std::string(58, ' '))
          << "scan code " << static_cast<int>(static_cast<unsigned char>(key[1]));
      EXPECT_EQ(console::screen().cursorRow, 16);
      EXPECT_EQ(console::screen().cursorCol, 23);
    });
  }
  keys({"2"});
  EXPECT_TRUE(runUntilOutOfKeys());
  EXPECT_EQ(exitStatus, 0);
}

TEST_F(LeaveCommandsTest, ExitMenuOneStartsTheGame) {
  // Choice 1 needs the game in the program directory; the next test sets the same directory
  // without it and gets the error screen.
  installProgram(dir, "twfgame");
  console::setProgramDirectory(dir.path());
  startEditor();
  keys({"e", "y", "1"});
  EXPECT_TRUE(runUntilOutOfKeys());
  EXPECT_EQ(nextProgram, dir.file("twfgame"));
}

TEST_F(LeaveCommandsTest, GameThatCannotBeStartedEndsWithTheErrorScreen) {
  console::setProgramDirectory(dir.path());
  startEditor();
  keys({"e", "y", "1"});
  EXPECT_TRUE(runUntilOutOfKeys());
  EXPECT_EQ(nextProgram, "");
  EXPECT_TRUE(screenShows("File not found"));
  EXPECT_EQ(exitStatus, 1);  // the error screen ends it failing
}

TEST_F(LeaveCommandsTest, TestWithoutAPlayerIsRefused) {
  startEditor();
  keys({"@"});
  // The refusal stays up for at least two seconds, so stopping after one catches it on the screen.
  stopAfter(1.0);
  keys({"t"});
  ASSERT_TRUE(runUntilStopped());
  EXPECT_EQ(shownAt(1, 32, 32), "You forgot to put your man in !!");
  // 30 is yellow, 14, plus 16 for blinking.
  EXPECT_EQ(fgAt(1, 32), 30);

  double pressed = 0;
  then([&] { pressed = hl::now(); });
  keys({"T"});
  then([&] {
    EXPECT_GE(hl::now() - pressed, 2.0);
    EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);
    EXPECT_EQ(shownAt(25, 2, 10), "  Shift F2");
  });
  runUntilOutOfKeys();
}

}  // namespace
}  // namespace twf::test
