/*
 * Plays keys into the level selection box and checks the screen it returns, the texts and mode it
 * leaves in runState, and the cells it has drawn. The box is a ring of four stops, number, radio
 * buttons, highest level and Cancel, with Tab going forward and Shift+Tab back. Some tests queue
 * their keys before runLevelSelection; those that must look at the screen between keys install a
 * KeyScript first. The state they share is global, so each run begins with prepare.
 */
#include "game/flow/level_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/display.h"
#include "common/field_editor.h"
#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/flow/run_state.h"
#include "tests/support/key_script.h"

namespace twf {
namespace {

namespace hl = console::headless;

// Foreground 0 plus 16 times background 7, which is 112.
constexpr int BLACK_ON_WHITE = 0 + 16 * 7;
const std::string TAB = KEY_TAB;
const std::string BACK = KEY_SHIFT_TAB;
const std::string ENTER = KEY_ENTER;
const std::string ESC = KEY_ESC;

// A screen cell is a single CP437 byte, but its UTF-8 form may take several, so cells are
// converted before they are compared with box characters in the source.
std::string cell(int row, int col) { return console::utf8FromCp437(hl::textAt(row, col, 1)); }

class LevelSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override { prepare(); }
  void prepare() {
    hl::reset();
    hl::setIdleLimit(60);
    runState = RunState{};
    display = Display{};
    // The edit state, insert mode, cursor glyph and last key are globals; left over from one case,
    // they could change how the next one handles its keys.
    editFieldState = EditField{};
    insertMode = false;
    cursorGlyph.clear();
    lastKey.clear();
    boxFrame = BoxFrame{};
    console::setColor(15, 0);
    console::clearScreen();
  }
};

// Leaves at once with ESC, so what is checked is the first drawing. The text on row 2 has to
// survive, as the box begins at row 6.
TEST_F(LevelSelectionTest, DialogShowsTheRememberedSettings) {
  for (bool random : {false, true}) {
    SCOPED_TRACE(random);
    prepare();
    console::setCursor(2, 1);
    console::writeText("menu text above the box");
    runState.selectedLevelText = "12";
    runState.highestLevelText = "7";
    runState.randomMode = random;
    hl::typeKey(ESC);
    EXPECT_EQ(runLevelSelection(), Screen::MainMenuDraw);
    EXPECT_EQ(hl::textAt(2, 1, 23), "menu text above the box");
    // Columns 13 to 65 are 53 cells: two corners and 51 bars. The loop is needed because a bar
    // takes three bytes in UTF-8, which the repeat constructor of std::string cannot produce.
    EXPECT_EQ(
        console::utf8FromCp437(hl::textAt(6, 13, 53)), "╔" + [] {
          std::string s;
          for (int i = 0; i < 51; ++i) s += "═";
          return s;
        }() + "╗");
    EXPECT_EQ(cell(17, 13), "╚");
    EXPECT_EQ(cell(17, 65), "╝");
    EXPECT_EQ(cell(11, 13), "║");
    EXPECT_EQ(console::readCellColor(11, 20), BLACK_ON_WHITE);
    EXPECT_EQ(hl::textAt(9, 15, 19), "Play Level Number: ");
    EXPECT_EQ(console::readCellColor(9, 15), BLACK_ON_WHITE);
    EXPECT_EQ(cell(8, 34) + cell(8, 39) + cell(10, 34) + cell(10, 39), "┌┐└┘");
    EXPECT_EQ(cell(9, 34) + cell(9, 39), "││");
    EXPECT_EQ(cell(8, 48) + cell(8, 57) + cell(10, 48) + cell(10, 57), "┌┐└┘");
    EXPECT_EQ(hl::textAt(9, 50, 6), "Cancel");
    EXPECT_EQ(console::readCellColor(9, 50), BLACK_ON_WHITE);
    EXPECT_EQ(console::utf8FromCp437(hl::textAt(13, 15, 25)),
              random ? "Play Level Selection  ( )" : "Play Level Selection  (■)");
    EXPECT_EQ(console::utf8FromCp437(hl::textAt(15, 15, 49)),
              random ? "Play Random Level No  (■)   Highest Level  [7   ]"
                     : "Play Random Level No  ( )   Highest Level  [7   ]");
    // The remembered number stands out until the field is edited.
    EXPECT_EQ(hl::textAt(9, 35, 4), "12  ");
    // Only the two cells with digits stand out; column 37 has the field's ordinary colour already.
    EXPECT_EQ(console::readCellColor(9, 35), 15);
    EXPECT_EQ(console::readCellColor(9, 37), BLACK_ON_WHITE);
    EXPECT_EQ(console::readCellColor(15, 59), BLACK_ON_WHITE);
    EXPECT_EQ(console::readCellColor(13, 38), BLACK_ON_WHITE);
  }
}

// One run of the box: the state before, the keys, and the state after. levelNumber is compared
// only when a level starts, so the 0 in the menu cases says nothing.
struct SelectionCase {
  std::string name;
  std::string selected, highest;
  bool random;
  std::vector<std::string> keys;
  Screen result;
  std::string selectedAfter, highestAfter;
  bool randomAfter;
  int levelNumber;  // when the result is StartLevel
};

// Typed text is stored even when the box is left for the menu: 5 then ESC keeps "5". ENTER starts
// a level only if the field the mode needs is filled; otherwise the box comes up again with the
// number field in focus.
TEST_F(LevelSelectionTest, KeysMoveBetweenTheFourStopsAndFinish) {
  const Screen START = Screen::StartLevel;
  const Screen MENU = Screen::MainMenuDraw;
  // With a remembered 12, a first digit 3 replaces it, while a first key x is refused but ends
  // that state, so a 4 after it gives 124. In "random needs highest" Down selects random mode,
  // ENTER finds no highest level and starts over, two Tabs lead to that field, and 2 with ENTER
  // starts. levelNumber is still 5 there, as in the selected text; an empty text gives 0. On the
  // radio buttons either arrow flips the mode.
  const std::vector<SelectionCase> cases = {
      {"number and Enter", "", "", false, {"1", ENTER}, START, "1", "", false, 1},
      {"two digits", "", "", false, {"7", "5", ENTER}, START, "75", "", false, 75},
      {"fourth digit refused", "", "", false, {"1", "2", "3", "4", ENTER}, START, "123", "", false, 123},
      {"letters refused", "", "", false, {"a", "4", ENTER}, START, "4", "", false, 4},
      {"level 0", "", "", false, {"0", ENTER}, START, "0", "", false, 0},
      {"first digit replaces", "12", "", false, {"3", ENTER}, START, "3", "", false, 3},
      {"first Enter keeps", "12", "", false, {ENTER}, START, "12", "", false, 12},
      {"other first key edits behind", "12", "", false, {"x", "4", ENTER}, START, "124", "", false, 124},
      {"first Esc", "12", "", false, {ESC}, MENU, "12", "", false, 0},
      {"Esc in the edit", "", "", false, {"5", ESC}, MENU, "5", "", false, 0},
      {"empty Enter draws again", "", "", false, {ENTER, "8", ENTER}, START, "8", "", false, 8},
      {"Tab order to highest", "", "", false, {TAB, TAB, "9", ENTER, "4", ENTER}, START, "4", "9", false, 4},
      {"random level", "", "", false, {TAB, KEY_DOWN, TAB, "3", ENTER}, START, "", "3", true, 0},
      {"random needs highest",
       "5",
       "",
       false,
       {TAB, KEY_DOWN, ENTER, TAB, TAB, "2", ENTER},
       START,
       "5",
       "2",
       true,
       5},
      {"up and down toggle",
       "",
       "",
       false,
       {TAB, KEY_DOWN, KEY_UP, ENTER, "1", ENTER},
       START,
       "1",
       "",
       false,
       1},
      {"radio ignores others",
       "",
       "",
       false,
       {TAB, "5", KEY_LEFT, ENTER, "3", ENTER},
       START,
       "3",
       "",
       false,
       3},
      {"radio Esc", "", "", false, {TAB, KEY_DOWN, ESC}, MENU, "", "", true, 0},
      {"radio back to number", "", "", false, {TAB, BACK, "2", ENTER}, START, "2", "", false, 2},
      {"number back to Cancel", "", "", false, {BACK, ENTER}, MENU, "", "", false, 0},
      {"Esc on Cancel", "", "", false, {BACK, ESC}, MENU, "", "", false, 0},
      {"first-key back to Cancel", "12", "", false, {BACK, ENTER}, MENU, "12", "", false, 0},
      {"first-key Tab to radio", "12", "3", false, {TAB, KEY_DOWN, ENTER}, START, "12", "3", true, 12},
      {"Cancel Tab to number", "", "", false, {BACK, TAB, "6", ENTER}, START, "6", "", false, 6},
      {"Cancel back to highest", "", "", true, {BACK, "x", BACK, "8", ENTER}, START, "", "8", true, 0},
      {"highest Tab to Cancel", "", "", false, {TAB, TAB, TAB, ENTER}, MENU, "", "", false, 0},
      {"highest back to radio",
       "",
       "",
       false,
       {TAB, TAB, BACK, KEY_UP, TAB, "4", ENTER},
       START,
       "",
       "4",
       true,
       0},
      {"highest Esc", "", "7", true, {TAB, TAB, "1", ESC}, MENU, "", "1", true, 0},
      {"highest first digit", "", "45", true, {TAB, TAB, "7", ENTER}, START, "", "7", true, 0},
      {"highest other first key", "", "45", true, {TAB, TAB, "x", "6", ENTER}, START, "", "456", true, 0},
      {"highest first Enter", "", "45", true, {TAB, TAB, ENTER}, START, "", "45", true, 0},
      {"highest first Tab", "", "45", true, {TAB, TAB, TAB, ENTER}, MENU, "", "45", true, 0},
      {"highest first back", "3", "45", true, {TAB, TAB, BACK, KEY_DOWN, ENTER}, START, "3", "45", false, 3},
      // Down does nothing in the number field until the radio buttons were
      // left with Shift+Tab; then it moves on to them.
      {"Down stays in the field", "", "", false, {KEY_DOWN, "3", ENTER}, START, "3", "", false, 3},
      {"Down after radio",
       "",
       "",
       false,
       {TAB, BACK, KEY_DOWN, KEY_DOWN, TAB, "2", ENTER},
       START,
       "",
       "2",
       true,
       0},
  };
  for (const SelectionCase &c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    runState.selectedLevelText = c.selected;
    runState.highestLevelText = c.highest;
    runState.randomMode = c.random;
    hl::typeKeys(c.keys);
    EXPECT_EQ(runLevelSelection(), c.result);
    // Keys left in the queue would mean the box closed earlier than the case expects.
    EXPECT_FALSE(hl::keysPending());
    EXPECT_EQ(runState.selectedLevelText, c.selectedAfter);
    EXPECT_EQ(runState.highestLevelText, c.highestAfter);
    EXPECT_EQ(runState.randomMode, c.randomAfter);
    if (c.result == Screen::StartLevel) {
      EXPECT_EQ(runState.levelNumber, c.levelNumber);
      EXPECT_FALSE(console::screen().cursorVisible);
    }
  }
}

// The old digits must vanish from the screen too: 123 followed by 4 leaves a lone 4, not 423.
TEST_F(LevelSelectionTest, FirstDigitBlanksTheOldNumberAndEditingShowsItBlackOnWhite) {
  runState.selectedLevelText = "123";
  hl::typeKeys({"4", ESC});
  runLevelSelection();
  EXPECT_EQ(hl::textAt(9, 35, 4), "4   ");
  EXPECT_EQ(console::readCellColor(9, 35), BLACK_ON_WHITE);
  EXPECT_EQ(console::readCellColor(9, 36), BLACK_ON_WHITE);

  // Left is no digit, so 12 stays and only loses its highlight.
  prepare();
  runState.selectedLevelText = "12";
  hl::typeKeys({KEY_LEFT, ESC});
  runLevelSelection();
  EXPECT_EQ(hl::textAt(9, 35, 3), "12 ");
  EXPECT_EQ(console::readCellColor(9, 35), BLACK_ON_WHITE);

  // Two Tabs reach the highest level, where the first digit blanks 987 between the brackets in the
  // same way.
  prepare();
  runState.highestLevelText = "987";
  runState.randomMode = true;
  hl::typeKeys({TAB, TAB, "5", ESC});
  runLevelSelection();
  EXPECT_EQ(hl::textAt(15, 58, 6), "[5   ]");
}

TEST_F(LevelSelectionTest, CancelIsFramedDoubleWhileItHasTheFocus) {
  std::string doubled, single, cursorAt;
  // A callback sees the screen as the previous key left it: the first looks at Cancel in focus
  // after Shift+Tab, the second at Cancel after Tab has moved on. The strings are captured by
  // reference and compared once the box has closed.
  test::KeyScript script;
  script.when("Play Level Number", BACK)
      .when(
          "Play Level Number",
          [&] {
            doubled = cell(8, 48) + cell(8, 57) + cell(10, 48) + cell(10, 57) + cell(9, 48);
            const console::ScreenModel &s = console::screen();
            cursorAt = std::to_string(s.cursorRow) + "," + std::to_string(s.cursorCol) +
                       (s.cursorVisible ? " shown" : " hidden");
          },
          TAB)
      .when(
          "Play Level Number",
          [&] { single = cell(8, 48) + cell(8, 57) + cell(10, 48) + cell(10, 57) + cell(9, 48); }, ESC);
  script.install();
  EXPECT_EQ(runLevelSelection(), Screen::MainMenuDraw);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(doubled, "╔╗╚╝║");
  EXPECT_EQ(cursorAt, "9,50 shown");
  EXPECT_EQ(single, "┌┐└┘│");
  EXPECT_EQ(hl::textAt(9, 50, 6), "Cancel");
  EXPECT_EQ(console::readCellColor(8, 48), BLACK_ON_WHITE);
}

// Column 38 holds the marks, row 13 for the selected level and row 15 for the random one. Both
// cells are read at each step: Down takes the block from row 13 to row 15, and after Tab the
// square is back on row 15.
TEST_F(LevelSelectionTest, RadioCursorBlinksOnTheMarkedRow) {
  std::string before, after, marks;
  test::KeyScript script;
  script.when("Play Level Number", TAB)
      .when(
          "Play Level Number", [&] { before = cell(13, 38) + cell(15, 38); }, KEY_DOWN)
      .when(
          "Play Level Number", [&] { after = cell(13, 38) + cell(15, 38); }, TAB)
      .when(
          "Play Level Number", [&] { marks = cell(13, 38) + cell(15, 38); }, ESC);
  script.install();
  runLevelSelection();
  EXPECT_TRUE(script.finished());
  // The blinking block stands on the mark; the mark comes back under it.
  EXPECT_EQ(before, "█ ");
  EXPECT_EQ(after, " █");
  EXPECT_EQ(marks, " ■");
  EXPECT_TRUE(runState.randomMode);
}

}  // namespace
}  // namespace twf
