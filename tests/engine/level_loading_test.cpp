// Bringing a level onto the screen: the file into the play state, the title
// screen with its dark-mode key, and the reveal from the middle out.
#include "game/flow/level_loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/display.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "common/level_file.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/play_state.h"
#include "game/flow/run_state.h"
#include "tests/support/play_fixture.h"
#include "tests/support/temp_dir.h"

namespace twf {
namespace {

namespace hl = console::headless;
using test::IdleWatch;
using test::levelData;
using test::resetEngine;
using test::rowText;
using test::TempDir;

// Every test starts from a reset engine, a fresh run state and its own temporary directory. The
// prefix needs the closing slash because level file names are appended to it directly.
class LevelLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEngine();
    runState = RunState{};
    settings.pathPrefix = dir.path() + "/";
  }
  void write(const std::string &number, const LevelData &level) {
    writeLevelFile(dir.file(levelFileName(number)), level);
  }
  TempDir dir;
};

TEST_F(LevelLoading, TheFileFillsThePlayStateUnderThePathPrefix) {
  write("5", levelData({"  1    2   ", " #  ■    ■3", "═══════════"}, "MINES"));
  runState.levelNumberText = "5";
  play.underPlayer = ROPE;
  loadLevel();
  EXPECT_EQ(runState.title, "MINES");
  // In the play rows the enemy's digit has become '*', while the player's '#' stays. After the
  // cp437 conversion each glyph is one byte, so 11 characters are the 11 cells given.
  EXPECT_EQ(runState.rows[2].substr(0, 11), console::cp437(" #  ■    ■*"));
  // Row 22 is not among the three rows given, yet it must still cover the 78 cells between the
  // frame's sides.
  EXPECT_GE(runState.rows[22].size(), 78u);
  EXPECT_EQ(play.playerRow, 3);
  EXPECT_EQ(play.playerCol, 3);
  // Index 0 is a filler, as enemies count from 1. Text row r, column c (from 1) lands on screen
  // row r + 1, column c + 1, because the frame takes the first of each: the '2' at row 1, column 8
  // becomes {2, 9}.
  const int enemyCells[4][2] = {{0, 0}, {2, 4}, {2, 9}, {3, 12}};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(play.enemyRow[k], enemyCells[k][0]) << k;
    EXPECT_EQ(play.enemyCol[k], enemyCells[k][1]) << k;
    EXPECT_EQ(runState.levelStart.enemyRow[k], enemyCells[k][0]) << k;
  }
  // One for each '■' in the second row. The copy in levelStart must agree with the live state.
  EXPECT_EQ(play.plansLeft, 2);
  EXPECT_EQ(runState.levelStart.plansLeft, 2);
  EXPECT_EQ(runState.levelStart.playerCol, 3);
}

TEST_F(LevelLoading, ALevelWithoutTitleGetsABlank) {
  write("1", levelData({" # "}, ""));
  runState.levelNumberText = "1";
  loadLevel();
  EXPECT_EQ(runState.title, " ");
}

TEST_F(LevelLoading, AMissingFileIsErrorFiftyThree) {
  runState.levelNumberText = "9";
  // Caught by hand because EXPECT_THROW would check the type but not the error number.
  try {
    loadLevel();
    FAIL() << "no error";
  } catch (const console::ConsoleError &e) {
    EXPECT_EQ(e.number, 53);
  }
}

// ---- the title screen -------------------------------------------------------

struct TitleCase {
  const char *number;
  const char *title;
  // Screen columns, from 1, of the first letter of the label (row 7) and of the title (row 18).
  int labelCol, titleCol;
};

class LevelTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(LevelTitle, FadesInAndOutCentredInThreeSeconds) {
  const TitleCase &c = GetParam();
  resetEngine();
  runState = RunState{};
  runState.levelNumberText = c.number;
  runState.title = c.title;
  std::vector<int> labelColours, titleColours;
  double firstAt = -1, lastAt = -1;
  {
    // The watch looks at the screen while showLevelTitle waits. The inner block ends it before the
    // results are checked.
    IdleWatch watch([&] {
      if (console::readCell(7, c.labelCol) != 'L') return;  // the reveal has begun
      int lc = console::readCellColor(7, c.labelCol);
      int tc = console::readCellColor(18, c.titleCol);
      // Only changes are stored, so the number of looks during one colour does not matter.
      if (labelColours.empty() || labelColours.back() != lc) labelColours.push_back(lc);
      if (titleColours.empty() || titleColours.back() != tc) titleColours.push_back(tc);
      if (firstAt < 0) firstAt = hl::now();
      lastAt = hl::now();
    });
    showLevelTitle();
  }
  std::string label = std::string("Level ") + c.number;
  EXPECT_EQ(labelColours, (std::vector<int>{8, 7, 15, 7, 8, 0}));
  EXPECT_EQ(titleColours, labelColours);
  // Six half seconds, each ending at the clock step that reaches it.
  EXPECT_GE(lastAt - firstAt, 3.0 - 1 / 18.2);
  // Each of the six waits may overrun by up to one clock step of 1/18.2 s, about 0.33 s together.
  EXPECT_LE(lastAt - firstAt, 3.0 + 6 / 18.2);
  EXPECT_FALSE(switches.darkMode);
  EXPECT_EQ(display.tileColor, 3);
  EXPECT_FALSE(console::screen().cursorVisible);
}

// The columns fit 40 minus half the length, with halves going to the even number: "MINES" gives
// 37.5 and so 38, "Level 5" gives 36.5 and so 36.
INSTANTIATE_TEST_SUITE_P(Cases, LevelTitle,
                         ::testing::Values(TitleCase{"5", "MINES", 36, 38}, TitleCase{"12", " ", 36, 40},
                                           TitleCase{"100", "DEEP", 36, 38}));

TEST(LevelTitle, TheLabelAndTitleAreWrittenWhereCentred) {
  resetEngine();
  runState = RunState{};
  runState.levelNumberText = "12";
  runState.title = "OLD MINES";
  std::string label, title;
  {
    IdleWatch watch([&] {
      // Copied once, at the first look that finds the label, since the reveal later draws over
      // these rows.
      if (label.empty() && console::readCell(7, 36) == 'L') {
        label = rowText(7, 1, 80);
        title = rowText(18, 1, 80);
      }
    });
    showLevelTitle();
  }
  EXPECT_EQ(label, std::string(35, ' ') + "Level 12");
  EXPECT_EQ(title, std::string(35, ' ') + "OLD MINES");  // 35.5 goes to 36
}

struct DarkKeyCase {
  const char *name;
  bool darkBefore;
  std::vector<std::string> keys;
  bool darkAfter;
  // Typed before the title screen began (during the last level's "Good Job"
  // sequence): they do not count, nor are they left for the play loop.
  std::vector<std::string> typedBefore = {};
};

class DarkModeKey : public ::testing::TestWithParam<DarkKeyCase> {};

TEST_P(DarkModeKey, OnlyTheFirstKeyTypedCounts) {
  const DarkKeyCase &c = GetParam();
  resetEngine();
  runState = RunState{};
  runState.levelNumberText = "1";
  runState.title = " ";
  runState.rows[11] = console::cp437("═══■═══");
  switches.darkMode = c.darkBefore;
  for (const auto &key : c.typedBefore) hl::typeKey(key);
  double at = hl::now();
  // The keys come 0.7 s and 1.4 s after the start, well inside the three seconds of the title.
  for (const auto &key : c.keys) hl::scheduleKey(key, at += 0.7);
  showLevelTitle();
  EXPECT_EQ(switches.darkMode, c.darkAfter);
  int tile = c.darkAfter ? 0 : 3;
  EXPECT_EQ(display.tileColor, tile);
  // Level row 11 is screen row 12, and column 5 holds its fourth character, the '■'.
  EXPECT_EQ(console::readCellColor(12, 5), tile);  // the level revealed in it
  // The title takes one key at most. With "x" then "i", the "i" is still queued here, whereas keys
  // typed beforehand are gone.
  EXPECT_EQ(console::pollKey(), c.keys.size() > 1 ? c.keys[1] : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DarkModeKey,
    ::testing::Values(DarkKeyCase{"NoKey", false, {}, false}, DarkKeyCase{"LowerI", false, {"i"}, true},
                      DarkKeyCase{"UpperI", false, {"I"}, true},
                      DarkKeyCase{"IAgainLightsUp", true, {"i"}, false},
                      DarkKeyCase{"StaysDark", true, {}, true},
                      DarkKeyCase{"AnotherKeyFirst", false, {"x", "i"}, false},
                      DarkKeyCase{"ITwiceFlipsOnce", false, {"i", "i"}, true},
                      DarkKeyCase{"KeyTypedBeforeTheTitle", true, {"i"}, false, {KEY_RIGHT}},
                      DarkKeyCase{"IAndKeyTypedBefore", false, {}, false, {"i", "x"}}),
    [](const auto &p) { return std::string(p.param.name); });

// ---- the reveal -------------------------------------------------------------

// Every row's first cell marked with its own letter.
void markedRows() {
  for (int k = 1; k <= LEVEL_ROWS; ++k)
    runState.rows[k] = std::string(1, static_cast<char>('A' + k - 1)) + "-";
}

TEST(RevealLevel, EveryRowGoesGreyWhiteThenTileColourFromTheMiddleOut) {
  resetEngine();
  runState = RunState{};
  markedRows();
  // Sized 26 so that screen rows 1 to 25 index it directly.
  std::vector<std::vector<int>> colours(26);  // per screen row, in turn
  std::vector<std::string> firstShown;        // rows newly shown, per pause
  int pauses = 0;
  {
    std::vector<bool> shown(26, false);
    IdleWatch watch([&] {
      ++pauses;
      std::string fresh;
      for (int row = 2; row <= 23; ++row) {
        // Column 2 is the first cell inside the frame; a blank there means the row is not yet
        // shown.
        if (console::readCell(row, 2) == ' ') continue;
        int c = console::readCellColor(row, 2);
        if (colours[row].empty() || colours[row].back() != c) colours[row].push_back(c);
        if (!shown[row]) fresh += static_cast<char>('A' + row - 2);
        shown[row] = true;
      }
      if (!fresh.empty()) firstShown.push_back(fresh);
    });
    revealLevel();
  }
  for (int row = 2; row <= 23; ++row) {
    int c = console::readCellColor(row, 2);
    // The last colour may be drawn with no pause after it, so the watch could miss it; it is read
    // once more after the return.
    if (colours[row].back() != c) colours[row].push_back(c);
    EXPECT_EQ(colours[row], (std::vector<int>{8, 7, 3})) << row;
  }
  // Level rows 11 and 12 (K and L) come first, then one row further out on each side. The scan
  // runs downwards, so the upper row's letter leads each pair.
  EXPECT_EQ(firstShown,
            (std::vector<std::string>{"KL", "JM", "IN", "HO", "GP", "FQ", "ER", "DS", "CT", "BU", "AV"}));
  // Eleven pauses bring new pairs, and the last pair needs at least one more to be seen in colour
  // 7.
  EXPECT_GE(pauses, 12);
}

TEST(RevealLevel, AnInvisibleFrameAroundThePlayfield) {
  resetEngine();
  runState = RunState{};
  for (int k = 1; k <= LEVEL_ROWS; ++k) runState.rows[k] = std::string(78, ' ');
  runState.rows[5] = std::string(90, 'x');  // a hand-made row too long
  display.tileColor = 0;
  revealLevel();
  EXPECT_EQ(hl::textAt(1, 1, 80), std::string(80, WALL_H));
  // The bottom line stops at column 79 and leaves the last cell blank, unlike the top line.
  EXPECT_EQ(hl::textAt(24, 1, 80), std::string(79, WALL_H) + " ");
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(console::readCell(row, 1), static_cast<unsigned char>(WALL_V)) << row;
    // Row 6 matters most here: its 90 characters must be cut to 78, or they would overwrite the
    // right wall.
    EXPECT_EQ(console::readCell(row, 80), static_cast<unsigned char>(WALL_V)) << row;
    EXPECT_EQ(console::readCellColor(row, 80), 0) << row;
  }
  EXPECT_EQ(console::readCellColor(1, 40), 0);
  EXPECT_EQ(hl::textAt(6, 2, 78), std::string(78, 'x'));
  EXPECT_EQ(console::readCellColor(6, 2), 0);  // dark mode: drawn invisibly
  EXPECT_EQ(rowText(25, 1, 80), "");
  EXPECT_FALSE(console::screen().cursorVisible);
}

}  // namespace
}  // namespace twf
