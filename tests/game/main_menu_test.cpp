// The main menu: its screen, the keys it ignores, the hand-over to the level
// editor, and the exit confirmation with its banner.
#include "game/shell/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/keys.h"
#include "tests/support/game_harness.h"

namespace twf {
namespace {

namespace hl = console::headless;
using test::GameTest;
using test::KeyScript;

using test::MENU_PROMPT;
// Serves both as the text the scripts wait for and as the expected content of row 9.
const std::string CONFIRM_TEXT = "Please confirm by pressing Y, or N to return to the menu....";

constexpr int BLINK = 128;  // readCellColor's blink flag

// Returns a copy, since a snapshot has to stay as it was while the game goes on writing to the
// screen. The rows lie one after another in memory, so one range covers them all.
std::vector<console::Cell> allCells() {
  const auto &cells = console::screen().cells;
  return std::vector<console::Cell>(&cells[0][0], &cells[0][0] + console::SCREEN_ROWS * console::SCREEN_COLS);
}

// Fills text up to a full 80-column row. The text must not be longer than 80 characters, because
// the unsigned subtraction would wrap round.
std::string padded(const std::string &text) { return text + std::string(80 - text.size(), ' '); }

struct Placed {
  int row, col;
  std::string textUtf8;
  int color;  // readCellColor of every character
};

// Converts to code page 437 first, so that the size counts columns: "═" takes three bytes in UTF-8
// but one cell on the screen.
void expectPlaced(const Placed &p) {
  SCOPED_TRACE(p.textUtf8);
  std::string text = console::cp437(p.textUtf8);
  EXPECT_EQ(hl::textAt(p.row, p.col, static_cast<int>(text.size())), text);
  // ASSERT leaves this helper at the first wrong column, so a line in the wrong colour gives one
  // failure and not one for each character. The caller carries on.
  for (int i = 0; i < static_cast<int>(text.size()); ++i)
    ASSERT_EQ(console::readCellColor(p.row, p.col + i), p.color) << "column " << p.col + i;
}

// The count constructor of std::string repeats a single byte, which cannot build a run of a
// multi-byte character such as "═".
std::string repeated(const std::string &utf8, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += utf8;
  return out;
}

class MainMenuTest : public GameTest {
 protected:
  // The script has to be in place before the game starts, because runStartGame returns only when
  // the run is over.
  hl::RunResult runWith(KeyScript &script) {
    script.install();
    return test::runStartGame();
  }
};

// Meant to be called from a script callback while the menu waits for a key, as the next screen
// replaces what it checks.
void expectMenuScreen() {
  const Placed placed[] = {
      {2, 25, "*** Tarnwickfell Main Menu ***", 14 + 16 * 1},
      {7, 27, " 1  -  Play Level(s)", 15},
      {9, 27, " 2  -  Change delay time", 15},
      {11, 27, " 3  -  Go to level creator", 15},
      {13, 27, " 4  -  High Scores", 15},
      {15, 27, " 5  -  Exit To DOS", 15},
      {19, 1, "Please choose 1 - 5 :", 9},
      {24, 1, repeated("═", 79), 15},
      {25, 1, " Version Number : 1.1", 15},
  };
  for (const Placed &p : placed) expectPlaced(p);
  // The version line is 78 characters: a credit text ends in column 78.
  std::string row25 = hl::rowText(25);
  // Index 77 is column 78. The version text fills the first 21 columns and the credit the last 13
  // of the 78, which leaves 44 blanks between them.
  EXPECT_NE(row25[77], ' ');
  EXPECT_EQ(row25.substr(78), "  ");
  EXPECT_EQ(row25.substr(21, 78 - 21 - 13), std::string(78 - 21 - 13, ' ')) << "the credit is 13 characters";
  // Everything else is blank, 15 on 0.
  const int blankRows[] = {1, 3, 4, 5, 6, 8, 10, 12, 14, 16, 17, 18, 20, 21, 22, 23};
  for (int row : blankRows) {
    EXPECT_EQ(hl::rowText(row), padded("")) << "row " << row;
    EXPECT_EQ(console::readCellColor(row, 40), 15) << "row " << row;
  }
  // The prompt is 21 characters long, so the other 59 columns of its row must be blank.
  EXPECT_EQ(hl::rowText(19).substr(21), std::string(59, ' '));
  EXPECT_EQ(hl::rowText(24)[79], ' ');
  EXPECT_TRUE(console::screen().cursorVisible);
  EXPECT_EQ(console::screen().cursorRow, MAIN_MENU_PROMPT_ROW);
  EXPECT_EQ(console::screen().cursorCol, MAIN_MENU_PROMPT_COL);
}

TEST_F(MainMenuTest, ScreenLayout) {
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "mono" : "colour");
    test::resetGame(dir, mono);
    // A score left from an earlier game, which must be 0 again once the menu is up.
    runState.score = 750;
    // Shows that the callback ran; without it the test could pass with the menu never checked.
    bool looked = false;
    KeyScript script;
    script
        .when(
            MENU_PROMPT,
            [&] {
              looked = true;
              expectMenuScreen();
              EXPECT_EQ(runState.score, 0);
            },
            "5")
        .when("Please confirm", "y");
    EXPECT_EQ(runWith(script).exitStatus, 0);
    EXPECT_TRUE(looked);
  }
}

TEST_F(MainMenuTest, KeysOutsideTheChoicesChangeNothing) {
  // Includes digits just outside 1 to 5 and the capital "P", since only the small "p" is a choice.
  const std::string ignored[] = {"6",       "0",      "P",       "9",      "q",
                                 " ",       "/",      KEY_ENTER, KEY_ESC,  KEY_UP,
                                 KEY_DOWN,  KEY_LEFT, KEY_RIGHT, KEY_HOME, console::extendedKey(59),
                                 KEY_INSERT};
  // Filled by the first step and read by the later ones, which hold a reference to it.
  std::vector<console::Cell> first;
  int checks = 0;
  KeyScript script;
  script.when(
      MENU_PROMPT, [&] { first = allCells(); }, ignored[0]);
  // Step i checks the screen before it presses key i, so it judges the effect of key i - 1. The
  // last ignored key is judged by the step that presses "5".
  for (std::size_t i = 1; i < std::size(ignored); ++i) {
    script.when(
        MENU_PROMPT,
        [&, i] {
          SCOPED_TRACE(i);
          EXPECT_TRUE(allCells() == first) << hl::screenDump();
          EXPECT_EQ(console::screen().cursorRow, MAIN_MENU_PROMPT_ROW);
          EXPECT_EQ(console::screen().cursorCol, MAIN_MENU_PROMPT_COL);
          ++checks;
        },
        ignored[i]);
  }
  script
      .when(
          MENU_PROMPT, [&] { EXPECT_TRUE(allCells() == first); }, "5")
      .when("Please confirm", "y");
  EXPECT_EQ(runWith(script).exitStatus, 0);
  EXPECT_TRUE(script.finished());
  // The first of the 16 keys only goes with the snapshot, so 15 comparisons are counted.
  EXPECT_EQ(checks, static_cast<int>(std::size(ignored)) - 1);
}

// The heading's colour is 2 + 16 + 128 = 146, with the blink flag included. The rows listed are
// those that held menu text or lie around the two lines, so remains of the menu would show.
void expectConfirmScreen() {
  expectPlaced({5, 1, "Exit to DOS...", 2 + 16 * 1 + BLINK});
  expectPlaced({9, 1, CONFIRM_TEXT, 6});
  for (int row : {1, 2, 3, 4, 6, 7, 8, 10, 19, 24, 25})
    EXPECT_EQ(hl::rowText(row), padded("")) << "row " << row;
  EXPECT_FALSE(console::screen().cursorVisible);
}

TEST_F(MainMenuTest, ExitConfirmationIgnoresOtherKeys) {
  KeyScript script;
  script.when(MENU_PROMPT, "5");
  // Each step checks the screen before its key, so the final "Y" step also covers what Down did.
  // Enter and Esc neither confirm nor cancel here.
  for (const std::string &key :
       {std::string("x"), std::string("5"), KEY_ENTER, KEY_ESC, std::string("1"), KEY_DOWN})
    script.when(
        CONFIRM_TEXT, [] { expectConfirmScreen(); }, key);
  script.when(
      CONFIRM_TEXT, [] { expectConfirmScreen(); }, "Y");
  hl::RunResult result = runWith(script);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(MainMenuTest, YesLeavesTheBannerAndEnds) {
  for (const std::string yes : {"y", "Y"}) {
    SCOPED_TRACE(yes);
    test::resetGame(dir);
    KeyScript script;
    script.when(MENU_PROMPT, "5").when(CONFIRM_TEXT, yes);
    hl::RunResult result = runWith(script);
    EXPECT_EQ(result.exitStatus, 0);
    // An empty program name means that nothing is to be started after the game, unlike the
    // hand-over to the level editor.
    EXPECT_EQ(result.nextProgram, "");
    EXPECT_EQ(result.report, "");
    std::string banner = hl::rowText(1);
    EXPECT_EQ(banner.substr(0, 13), "Tarnwickfell!");
    EXPECT_NE(banner[77], ' ') << "the banner line is 78 characters";
    EXPECT_EQ(banner.substr(78), "  ");
    EXPECT_EQ(console::readCellColor(1, 1), 6);
    EXPECT_EQ(hl::rowText(2), padded(""));
    // This line fills all 80 columns, where the one in the menu stops at 79.
    expectPlaced({3, 1, repeated("═", 80), 6});
    for (int row = 4; row <= 25; ++row) EXPECT_EQ(hl::rowText(row), padded("")) << "row " << row;
    EXPECT_EQ(console::readCellColor(10, 10), 6);
    // The cursor is left below the banner and its line, at the start of row 6.
    EXPECT_EQ(console::screen().cursorRow, 6);
    EXPECT_EQ(console::screen().cursorCol, 1);
  }
}

TEST_F(MainMenuTest, NoGoesBackThroughTheHandlerEntry) {
  for (const std::string no : {"n", "N"}) {
    SCOPED_TRACE(no);
    test::resetGame(dir);
    int menus = 0;
    KeyScript script;
    script
        .when(
            MENU_PROMPT, [&] { ++menus; }, "5")
        .when(
            CONFIRM_TEXT,
            [] {
              // Take the handler away: the handler entry must put it back.
              console::onError({});
            },
            no)
        .when(
            MENU_PROMPT,
            [&] {
              ++menus;
              // The confirmation had hidden the cursor, so this also checks that the way back
              // shows it again.
              expectMenuScreen();
              EXPECT_TRUE(console::errorHandlerInstalled());
            },
            "5")
        .when(CONFIRM_TEXT, "y");
    EXPECT_EQ(runWith(script).exitStatus, 0);
    EXPECT_EQ(menus, 2);
  }
}

// Calls runMainMenu directly, so the returned screen is checked without being entered. The "p"
// leads to the path dialog although the menu does not show it.
TEST_F(MainMenuTest, EachChoiceLeadsToItsScreen) {
  const std::pair<std::string, Screen> cases[] = {
      {"1", Screen::LevelSelection}, {"2", Screen::ChangeDelay}, {"3", Screen::RunEditor},
      {"4", Screen::HighScores},     {"5", Screen::ConfirmExit}, {"p", Screen::ChangePath},
  };
  for (const auto &[key, screen] : cases) {
    SCOPED_TRACE(key);
    test::resetGame(dir);
    // Ignored keys first: only the choice ends the key loop.
    hl::typeKeys({"6", "P", KEY_UP, key, "5"});
    EXPECT_EQ(runMainMenu(), screen);
    EXPECT_EQ(lastKey, key);
    EXPECT_EQ(console::pollKey(), "5") << "the key after the choice stays unread";
  }
}

// A direct call must leave the cursor's visibility alone; in a whole game the menu is expected to
// have it shown.
TEST_F(MainMenuTest, DrawEntryLeavesTheCursorAsItWas) {
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    test::resetGame(dir);
    console::showCursor(visible);
    hl::typeKeys({"7", "5"});
    EXPECT_EQ(runMainMenu(), Screen::ConfirmExit);
    EXPECT_EQ(console::screen().cursorVisible, visible);
    EXPECT_EQ(lastKey, "5");
    EXPECT_FALSE(hl::keysPending());
  }
}

TEST_F(MainMenuTest, LowerCasePOpensThePathDialogAndRedrawsTheMenu) {
  // With an empty prefix to begin with, any path that a bare Enter stored would be noticed.
  settings.pathPrefix = "";
  int menus = 0;
  KeyScript script;
  script
      .when(
          MENU_PROMPT, [&] { ++menus; }, "p")
      .when("Please enter new path, or ENTER for no change.", KEY_ENTER)
      .when(
          MENU_PROMPT,
          [&] {
            ++menus;
            EXPECT_EQ(settings.pathPrefix, "");
            // The dialog is drawn over the menu, so its title would still be there if the menu
            // were not drawn again.
            EXPECT_FALSE(test::screenShows("Change Current Path"));
            expectPlaced({2, 25, "*** Tarnwickfell Main Menu ***", 14 + 16 * 1});
          },
          "5")
      .when(CONFIRM_TEXT, "y");
  EXPECT_EQ(runWith(script).exitStatus, 0);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(menus, 2);
}

TEST_F(MainMenuTest, ChoiceThreeHandsOverToTheLevelEditor) {
  // The editor has to exist in the game's directory, or choice 3 ends in the error screen.
  test::installProgram(dir, "twfmake");
  std::string shown;
  KeyScript script;
  script.when(MENU_PROMPT, "3");
  hl::RunResult result = runWith(script);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.nextProgram, dir.file("twfmake"));
  expectPlaced({1, 1, "Loading level creator....", 2 + 16 * 1 + BLINK});
  // The message is 25 characters long, which leaves 55 blanks.
  EXPECT_EQ(hl::rowText(1).substr(25), std::string(55, ' '));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(hl::rowText(row), padded("")) << "row " << row;
  EXPECT_FALSE(console::screen().cursorVisible);
}

// Nothing installs twfmake here, so the hand-over fails: the run ends with status 1 and names no
// next program.
TEST_F(MainMenuTest, MissingLevelEditorShowsTheErrorScreen) {
  KeyScript script;
  // The message comes from the table read at start, not from the file.
  script.when(
      MENU_PROMPT, [&] { std::filesystem::remove(dir.file("errors.doc")); }, "3");
  hl::RunResult result = runWith(script);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.nextProgram, "");
  EXPECT_EQ(result.report, "");
  EXPECT_EQ(hl::rowText(1), padded("Error :"));
  EXPECT_EQ(hl::rowText(3), padded("File not found"));
  EXPECT_EQ(console::screen().cursorRow, 10);
}

}  // namespace
}  // namespace twf
