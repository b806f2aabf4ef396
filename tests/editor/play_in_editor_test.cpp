#include "editor/testplay/play_in_editor.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/keys.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "editor/state/editor_state.h"
#include "game/engine/play_state.h"
#include "tests/editor/editor_fixture.h"

namespace twf::test {
namespace {

namespace hl = console::headless;

// Player at row 3, column 4 on a floor; plans at columns 7 and 9; enemies
// at columns 16, 19 and 22.
const std::vector<std::string> FLOOR_LEVEL = {
    "",
    "  #  ■ ■      *  *  *",
    "══════════════════════════",
};

// Open air above a floor on row 10; the player at row 9, column 20.
std::vector<std::string> jumpLevel() {
  std::vector<std::string> rows(7, "");
  rows.push_back(std::string(18, ' ') + "#");
  std::string floor;
  for (int i = 0; i < 40; ++i) floor += "═";
  rows.push_back(floor);
  return rows;
}

constexpr double KEY_GAP = 1.0;  // longer than any move of these levels

struct Snapshot {
  console::ScreenModel screen;
  LevelData level;
  int editRow, editCol, enemyCount;
  bool playerPlaced, modified;
  std::string currentLevelText, title;
};

Snapshot snapshot() {
  return {console::screen(),   editor.level,    editor.editRow,          editor.editCol,    editor.enemyCount,
          editor.playerPlaced, editor.modified, editor.currentLevelText, editor.level.title};
}

// The first cell that differs, or "" when the screens are the same.
std::string firstDifference(const console::ScreenModel &a, const console::ScreenModel &b) {
  for (int row = 0; row < console::SCREEN_ROWS; ++row) {
    for (int col = 0; col < console::SCREEN_COLS; ++col) {
      const console::Cell &x = a.cells[row][col];
      const console::Cell &y = b.cells[row][col];
      if (x == y) continue;
      std::ostringstream out;
      out << "row " << row + 1 << " column " << col + 1 << ": " << int(x.ch) << "/" << int(x.fg) << "/"
          << int(x.bg) << " became " << int(y.ch) << "/" << int(y.fg) << "/" << int(y.bg);
      return out.str();
    }
  }
  return "";
}

void expectSameRows(const LevelData &a, const LevelData &b) {
  for (int i = 1; i <= LEVEL_ROWS; ++i) EXPECT_EQ(a.rows[i], b.rows[i]) << "row " << i + 1;
  EXPECT_EQ(a.playerRow, b.playerRow);
  EXPECT_EQ(a.playerCol, b.playerCol);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(a.enemyRow[k], b.enemyRow[k]) << k;
    EXPECT_EQ(a.enemyCol[k], b.enemyCol[k]) << k;
  }
  EXPECT_EQ(a.planCount, b.planCount);
}

// Where "#" is shown on the playfield; (0, 0) when nowhere, (-1, -1) when
// more than once.
std::pair<int, int> playerShownAt() {
  std::pair<int, int> at{0, 0};
  for (int row = 2; row <= 23; ++row) {
    for (int col = 2; col <= 79; ++col) {
      if (console::readCell(row, col) != '#') continue;
      if (at.first != 0) return {-1, -1};
      at = {row, col};
    }
  }
  return at;
}

using TestPlayTest = EditorTest;

TEST_F(TestPlayTest, StartHidesTheEnemiesAndShowsTheTestStatus) {
  startEditor();
  setLevel(FLOOR_LEVEL);
  hl::clearTones();
  keys({"t"});
  then([] {
    for (int col : {16, 19, 22}) EXPECT_EQ(console::readCell(3, col), ' ') << col;
    EXPECT_EQ(levelCharAt(3, 16), '*');  // the rows keep them
    // The frame, invisible, lies over the command line and the key legend.
    EXPECT_EQ(shownAt(1, 1, 80), [] {
      std::string wall;
      for (int i = 0; i < 80; ++i) wall += "═";
      return wall;
    }());
    EXPECT_EQ(fgAt(1, 40), 0);
    EXPECT_EQ(bgAt(1, 40), 0);
    for (int row = 2; row <= 23; ++row) {
      EXPECT_EQ(shownAt(row, 1, 1), "║") << row;
      EXPECT_EQ(shownAt(row, 80, 1), "║") << row;
      EXPECT_EQ(fgAt(row, 80), 0) << row;
    }
    EXPECT_EQ(shownAt(24, 1, 3), "═══");
    EXPECT_EQ(shownAt(24, 79, 2), "═ ");
    EXPECT_EQ(fgAt(24, 10), 0);

    EXPECT_EQ(shownAt(25, 1, 34), "Press ESC to exit Test Mode       ");
    EXPECT_EQ(fgAt(25, 1), 15);
    EXPECT_EQ(shownAt(25, 35, 6), "■ = 2 ");
    EXPECT_EQ(fgAt(25, 35), 2);
    EXPECT_EQ(bgAt(25, 35), 1);
    EXPECT_EQ(shownAt(25, 41, 37), "       K   S T                       ");
    EXPECT_EQ(fgAt(25, 48), 15);
    EXPECT_EQ(fgAt(25, 52), 15);
    EXPECT_EQ(fgAt(25, 54), 7);

    EXPECT_EQ(console::readCell(3, 4), '#');
    EXPECT_EQ(fgAt(3, 4), 15);  // steady, not the game's blinking start
    EXPECT_TRUE(hl::tones().empty());
  });
  spacedKeys({KEY_ESC}, KEY_GAP);
  runUntilOutOfKeys();
}

TEST_F(TestPlayTest, MonochromeStatusIsWhiteOnBlack) {
  hl::setMonochrome(true);
  startEditor();
  setLevel(FLOOR_LEVEL);
  keys({"t"});
  then([] {
    EXPECT_EQ(shownAt(25, 35, 6), "■ = 2 ");
    EXPECT_EQ(fgAt(25, 35), 15);
    EXPECT_EQ(bgAt(25, 35), 0);
  });
  spacedKeys({KEY_ESC}, KEY_GAP);
  runUntilOutOfKeys();
  EXPECT_EQ(fgAt(3, 16), 15);  // the enemies drawn again, in the monochrome colour
}

TEST_F(TestPlayTest, EscBringsBackTheLevelExactlyAsBefore) {
  startEditor();
  editor.level.title = "Tower";
  editor.currentLevelText = "12";
  editor.editRow = 10;
  editor.editCol = 30;
  setLevel(FLOOR_LEVEL);
  Snapshot before;
  then([&] { before = snapshot(); });
  keys({"T"});
  spacedKeys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, KEY_GAP);
  then([] {
    EXPECT_EQ(console::readCell(3, 7), '#');
    EXPECT_EQ(shownAt(25, 35, 6), "■ = 1 ");
    EXPECT_EQ(editor.level.planCount, 1);
  });
  spacedKeys({KEY_ESC}, KEY_GAP);
  then([&] {
    Snapshot after = snapshot();
    EXPECT_EQ(firstDifference(before.screen, after.screen), "");
    expectSameRows(before.level, after.level);
    EXPECT_EQ(after.editRow, 10);
    EXPECT_EQ(after.editCol, 30);
    EXPECT_EQ(after.enemyCount, 3);
    EXPECT_TRUE(after.playerPlaced);
    EXPECT_EQ(after.modified, before.modified);
    EXPECT_EQ(after.currentLevelText, "12");
    EXPECT_EQ(after.title, "Tower");
    EXPECT_EQ(shownAt(1, 10, 5), "Tower");
    EXPECT_EQ(shownAt(1, 27, 3), "L12");
    EXPECT_EQ(shownAt(3, 7, 1), "■");  // the plan is back
  });
  // Editing goes on where the cursor was.
  keys({"="});
  runUntilOutOfKeys();
  EXPECT_EQ(levelCharAt(10, 30), '\xCD');
}

TEST_F(TestPlayTest, TakingTheLastPlanEndsNothing) {
  startEditor();
  setLevel(FLOOR_LEVEL);
  keys({"t"});
  then([] { hl::clearTones(); });
  spacedKeys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, KEY_GAP);
  then([] {
    ASSERT_EQ(hl::tones().size(), 2u);
    EXPECT_EQ(hl::tones()[0].frequency, 86);
    EXPECT_EQ(hl::tones()[1].frequency, 140);
    EXPECT_EQ(console::readCell(3, 6), ' ');
  });
  spacedKeys({KEY_RIGHT, KEY_RIGHT}, KEY_GAP);
  then([] {
    EXPECT_EQ(shownAt(25, 35, 6), "■ = 0 ");
    EXPECT_EQ(editor.level.planCount, 0);
    EXPECT_EQ(hl::tones().size(), 4u);
  });
  spacedKeys({KEY_RIGHT}, KEY_GAP);
  then([] {
    EXPECT_EQ(playerShownAt(), std::make_pair(3, 10));
    EXPECT_EQ(shownAt(1, 32, 3), "═══");  // still playing
  });
  spacedKeys({KEY_ESC}, KEY_GAP);
  runUntilOutOfKeys();
  EXPECT_EQ(editor.level.planCount, 2);
  EXPECT_EQ(shownAt(3, 7, 3), "■ ■");
}

TEST_F(TestPlayTest, LevelWithOnlyAPlayerCanBePlayed) {
  startEditor();
  setLevel({"", "  #", "═════"});
  keys({"t"});
  then([] { EXPECT_EQ(shownAt(25, 35, 6), "■ = 0 "); });
  spacedKeys({KEY_RIGHT}, KEY_GAP);
  then([] { EXPECT_EQ(playerShownAt(), std::make_pair(3, 5)); });
  spacedKeys({KEY_ESC}, KEY_GAP);
  runUntilOutOfKeys();
  EXPECT_EQ(shownAt(1, 32, 5), "<L>oa");
}

TEST_F(TestPlayTest, SoundSwitchSilencesThePlans) {
  startEditor();
  setLevel(FLOOR_LEVEL);
  keys({"t"});
  spacedKeys({KEY_PAGE_UP}, KEY_GAP);
  then([] {
    EXPECT_EQ(fgAt(25, 52), 7);
    EXPECT_TRUE(switches.soundOff);
    hl::clearTones();
  });
  spacedKeys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, KEY_GAP);
  then([] {
    EXPECT_EQ(shownAt(25, 35, 6), "■ = 1 ");
    EXPECT_TRUE(hl::tones().empty());
  });
  spacedKeys({KEY_ESC}, KEY_GAP);
  runUntilOutOfKeys();
}

struct SwitchCase {
  const char *name;
  std::string key;
  int col;
  bool (*isOn)();
  bool onAtStart;
};

const SwitchCase SWITCH_CASES[] = {
    {"TypeAheadOnHome", KEY_HOME, 48, [] { return switches.typeAhead; }, true},
    {"SoundOnPageUp", KEY_PAGE_UP, 52, [] { return !switches.soundOff; }, true},
    {"StepJumpsOnLowerT", "t", 54, [] { return switches.stepJumps; }, false},
    {"StepJumpsOnUpperT", "T", 54, [] { return switches.stepJumps; }, false},
};

class TestPlaySwitchTest : public EditorTest, public ::testing::WithParamInterface<SwitchCase> {};

// Each switch flips, shows lit (15) or dim (7), and keeps its value for the
// next test in the same run.
TEST_P(TestPlaySwitchTest, FlipsAndLastsIntoTheNextTest) {
  const SwitchCase &c = GetParam();
  startEditor();
  setLevel(FLOOR_LEVEL);
  auto shade = [](bool on) { return on ? 15 : 7; };
  keys({"t"});
  then([&] {
    EXPECT_EQ(c.isOn(), c.onAtStart);
    EXPECT_EQ(fgAt(25, c.col), shade(c.onAtStart));
  });
  spacedKeys({c.key}, KEY_GAP);
  then([&] {
    EXPECT_EQ(c.isOn(), !c.onAtStart);
    EXPECT_EQ(fgAt(25, c.col), shade(!c.onAtStart));
    EXPECT_EQ(playerShownAt(), std::make_pair(3, 4));
  });
  spacedKeys({KEY_ESC}, KEY_GAP);
  keys({"t"});
  then([&] { EXPECT_EQ(fgAt(25, c.col), shade(!c.onAtStart)); });
  spacedKeys({KEY_ESC}, KEY_GAP);
  runUntilOutOfKeys();
}

INSTANTIATE_TEST_SUITE_P(Switches, TestPlaySwitchTest, ::testing::ValuesIn(SWITCH_CASES),
                         [](const ::testing::TestParamInfo<SwitchCase> &param) {
                           return std::string(param.param.name);
                         });

// Each row of a fall costs one fixed step, whatever the game's delay says;
// a move costs one step before the player settles; standing still, nothing
// moves.
TEST_F(TestPlayTest, FixedStepsPaceFallsAndMoves) {
  settings.delaySeconds = 0.99f;
  startEditor();
  std::vector<std::string> rows(10, "");
  rows[0] = "  #";
  rows[10 - 1] = "══════";
  setLevel(rows);  // the player at row 2, the floor on row 11
  double pressed = 0;
  then([&] { pressed = hl::now(); });
  keys({"t"});
  console::ScreenModel landed;
  then([&] {
    EXPECT_EQ(playerShownAt(), std::make_pair(10, 4));
    double elapsed = hl::now() - pressed;
    // Eight rows of 0.1 s on the 18.2 Hz clock (two clock steps each).
    EXPECT_GT(elapsed, 8 * 0.1 - 0.06);
    EXPECT_LT(elapsed, 8 * 0.11 + 0.01);
    landed = console::screen();
  });
  thenAfter(20.0, [&] {
    EXPECT_EQ(firstDifference(landed, console::screen()), "");
    pressed = hl::now();
  });
  keys({KEY_RIGHT});
  thenAfter(0.5, [&] { EXPECT_EQ(playerShownAt(), std::make_pair(10, 5)); });
  spacedKeys({KEY_ESC}, KEY_GAP);
  runUntilOutOfKeys();
}

TEST_F(TestPlayTest, MoveWaitsOneStepBeforeTheNextKey) {
  settings.delaySeconds = 0.99f;
  startEditor();
  setLevel(FLOOR_LEVEL);
  keys({"t"});
  double pressed = 0;
  thenAfter(KEY_GAP, [&] { pressed = hl::now(); });
  keys({KEY_RIGHT});
  // Just after the key, so that the move's own emptying of the keyboard
  // does not count as a poll.
  thenAfter(0.001, [&] {
    // The next poll of the keyboard comes one step after the key.
    double elapsed = hl::now() - pressed;
    EXPECT_GT(elapsed, 0.05);
    EXPECT_LT(elapsed, 0.12);
  });
  spacedKeys({KEY_ESC}, KEY_GAP);
  runUntilOutOfKeys();
}

TEST_F(TestPlayTest, InsertNeverPauses) {
  startEditor();
  setLevel(FLOOR_LEVEL);
  keys({"t"});
  spacedKeys({KEY_INSERT, KEY_RIGHT}, KEY_GAP);
  then([] {
    // A pause would have taken the Right to end it.
    EXPECT_EQ(playerShownAt(), std::make_pair(3, 5));
    EXPECT_EQ(console::readCell(25, 50), ' ');
  });
  spacedKeys({KEY_ESC}, KEY_GAP);
  runUntilOutOfKeys();
}

TEST_F(TestPlayTest, InsertDoesNotPauseAJump) {
  startEditor();
  setLevel(jumpLevel());
  keys({"t"});
  spacedKeys({KEY_UP}, KEY_GAP);
  spacedKeys({KEY_INSERT}, 0.15);  // while the player rises
  thenAfter(2.0, [] {
    EXPECT_EQ(playerShownAt(), std::make_pair(9, 20));
    EXPECT_EQ(console::readCell(25, 50), ' ');
  });
  spacedKeys({KEY_ESC}, KEY_GAP);
  runUntilOutOfKeys();
}

// A plan three rows above the player is taken at the top of a jump that
// runs by itself.
TEST_F(TestPlayTest, JumpRunsByItselfWithTheSwitchOff) {
  startEditor();
  std::vector<std::string> rows = jumpLevel();
  rows[4] = std::string(18, ' ') + "■";
  setLevel(rows);
  keys({"t"});
  spacedKeys({KEY_UP}, KEY_GAP);
  thenAfter(2.0, [] {
    EXPECT_EQ(shownAt(6, 20, 1), " ");
    EXPECT_EQ(shownAt(25, 35, 6), "■ = 0 ");
    EXPECT_EQ(playerShownAt(), std::make_pair(9, 20));
  });
  spacedKeys({KEY_ESC}, KEY_GAP);
  runUntilOutOfKeys();
  EXPECT_EQ(shownAt(6, 20, 1), "■");
  EXPECT_EQ(editor.level.planCount, 1);
}

TEST_F(TestPlayTest, StepSwitchAdvancesAJumpOneKeyAtATime) {
  startEditor();
  setLevel(jumpLevel());
  keys({"t"});
  spacedKeys({"T", KEY_UP}, KEY_GAP);
  then([] { EXPECT_EQ(playerShownAt(), std::make_pair(8, 20)); });
  thenAfter(10.0, [] { EXPECT_EQ(playerShownAt(), std::make_pair(8, 20)); });  // waits for a key
  spacedKeys({KEY_RIGHT}, KEY_GAP);                                            // advances and steers
  then([] { EXPECT_EQ(playerShownAt(), std::make_pair(7, 21)); });
  spacedKeys({KEY_LEFT}, KEY_GAP);  // at the top a key only advances
  then([] { EXPECT_EQ(playerShownAt(), std::make_pair(6, 21)); });
  spacedKeys({KEY_LEFT}, KEY_GAP);
  then([] { EXPECT_EQ(playerShownAt(), std::make_pair(7, 20)); });
  spacedKeys({KEY_ESC}, KEY_GAP);  // Esc too only advances a step
  then([] {
    EXPECT_EQ(playerShownAt(), std::make_pair(8, 20));
    EXPECT_EQ(shownAt(1, 32, 3), "═══");
  });
  spacedKeys({"x"}, KEY_GAP);
  thenAfter(3.0, [] { EXPECT_EQ(playerShownAt(), std::make_pair(9, 20)); });
  spacedKeys({KEY_ESC}, KEY_GAP);
  runUntilOutOfKeys();
  EXPECT_EQ(shownAt(1, 32, 5), "<L>oa");
}

}  // namespace
}  // namespace twf::test
