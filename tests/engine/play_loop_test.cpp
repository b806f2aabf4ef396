// The play loop: the start of play, the first-key wait, the main loop's
// keys and switches, type-ahead, the pause, the delay and the lantern.
#include "game/engine/play_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/display.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/cells.h"
#include "game/engine/enemies.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "tests/support/play_fixture.h"

namespace twf {
namespace {

namespace hl = console::headless;
using test::act;
using test::cellText;
using test::drawLevel;
using test::LeftPlay;
using test::playRecord;
using test::resetEngine;
using test::rowText;

constexpr int BLINK = 128;  // readCellColor's blink bit

// The player on a floor at row 3, column 5; the enemies walled in apart.
void loopLevel() { drawLevel({"                ", "   #       ║1║2║3", "════════════════"}); }

// Keys pressed one second apart from now, as a player would press them.
void pressInTurn(const std::vector<std::string> &keys) {
  double at = hl::now();
  for (const auto &key : keys) hl::scheduleKey(key, at += 1.0);
}

// Called whenever the program polls an empty keyboard (also inside waits).
void watch(std::function<void()> look) {
  hl::setKeySource([look] {
    look();
    return std::string();
  });
}

// playLevel until it leaves; "menu" or "endRun".
std::string playUntilLeft() {
  try {
    playLevel();
  } catch (const LeftPlay &left) {
    return left.to;
  }
}

int colourAt(int row, int col) { return console::readCellColor(row, col); }

// The level drawn invisibly, as in dark mode.
void darkLevel(const std::vector<std::string> &rows) {
  switches.darkMode = true;
  display.tileColor = 0;
  drawLevel(rows);
}

TEST(StartOfPlay, DrawsTheSwitchesAndTheActorsThenWaits) {
  resetEngine();
  loopLevel();
  bool statusDrawn = false;
  playPolicy.startStatus = [&] { statusDrawn = true; };
  switches.repeatLevel = true;
  switches.soundOff = true;
  std::string flags;
  std::vector<int> colours;
  watch([&] {  // the last look is the one in the first-key wait
    flags = rowText(25, 45, 57);
    colours.clear();
    for (int col : {48, 50, 52, 54}) colours.push_back(colourAt(25, col));
    colours.push_back(colourAt(3, 5));
    colours.push_back(colourAt(3, 14));
  });
  pressInTurn({KEY_ESC});
  EXPECT_EQ(playUntilLeft(), "menu");
  EXPECT_TRUE(statusDrawn);
  EXPECT_EQ(flags, "   K P R S");
  // K and R lit, P and S dim, the player blinking white, an enemy in red.
  EXPECT_EQ(colours, (std::vector<int>{15, 7, 15, 7, 15 + BLINK, 4}));
  EXPECT_TRUE(playRecord().ticks.empty());  // nothing moves before the first key
  EXPECT_EQ(rowText(25, 1, 80), "");        // Esc cleared the screen
}

TEST(StartOfPlay, KeysTypedBeforePlayAreDiscarded) {
  resetEngine();
  loopLevel();
  hl::typeKeys({KEY_ESC, KEY_RIGHT});
  pressInTurn({"x", KEY_ESC});
  EXPECT_EQ(playUntilLeft(), "menu");
  EXPECT_EQ(play.playerCol, 5);
  EXPECT_FALSE(playRecord().ticks.empty());  // the Esc that left came in the main loop
}

TEST(FirstKeyWait, SwitchKeysToggleAndLightTheirLetters) {
  resetEngine();
  loopLevel();
  std::vector<std::vector<int>> seen;  // colours of K, R, S after each key
  watch([&] {
    if (colourAt(3, 5) != 15 + BLINK) return;  // not yet waiting
    std::vector<int> now{colourAt(25, 48), colourAt(25, 52), colourAt(25, 54)};
    if (seen.empty() || seen.back() != now) seen.push_back(now);
  });
  pressInTurn({KEY_PAGE_UP, KEY_HOME, "r", "r", KEY_HOME, KEY_PAGE_UP, KEY_PAGE_UP, KEY_ESC});
  EXPECT_EQ(playUntilLeft(), "menu");
  EXPECT_EQ(
      seen,
      (std::vector<std::vector<int>>{
          {15, 7, 15}, {15, 7, 7}, {7, 7, 7}, {7, 15, 7}, {7, 7, 7}, {15, 7, 7}, {15, 7, 15}, {15, 7, 7}}));
  EXPECT_TRUE(switches.soundOff);
  EXPECT_TRUE(switches.typeAhead);
  EXPECT_FALSE(switches.repeatLevel);
  EXPECT_TRUE(playRecord().ticks.empty());
}

class FirstKey : public ::testing::TestWithParam<std::string> {};

TEST_P(FirstKey, StartsPlayWithoutAMove) {
  resetEngine();
  loopLevel();
  std::vector<int> playerColours;
  watch([&] { playerColours.push_back(colourAt(3, 5)); });
  pressInTurn({GetParam(), KEY_ESC});
  EXPECT_EQ(playUntilLeft(), "menu");
  EXPECT_EQ(play.playerRow, 3);
  EXPECT_EQ(play.playerCol, 5);
  EXPECT_FALSE(switches.repeatLevel);
  EXPECT_FALSE(playRecord().ticks.empty());  // Esc came in the main loop
  // Blinking while waiting, steady once play has begun.
  EXPECT_NE(std::find(playerColours.begin(), playerColours.end(), 15 + BLINK), playerColours.end());
  EXPECT_EQ(playerColours.back(), 15);
}

INSTANTIATE_TEST_SUITE_P(Keys, FirstKey,
                         ::testing::Values(KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_INSERT, "R", "x",
                                           "\r"));

struct EscCase {
  bool repeat;
  bool inMainLoop;
  const char *leavesTo;
};

class Esc : public ::testing::TestWithParam<EscCase> {};

TEST_P(Esc, LeavesToTheMenuOrTheEndOfTheRun) {
  const EscCase &c = GetParam();
  resetEngine();
  loopLevel();
  switches.repeatLevel = c.repeat;
  if (c.inMainLoop) {
    pressInTurn({"x", KEY_ESC});
  } else {
    pressInTurn({KEY_ESC});
  }
  EXPECT_EQ(playUntilLeft(), c.leavesTo);
  EXPECT_EQ(hl::screenDump().find('#'), std::string::npos);  // cleared first
}

INSTANTIATE_TEST_SUITE_P(Cases, Esc,
                         ::testing::Values(EscCase{false, false, "menu"}, EscCase{true, false, "menu"},
                                           EscCase{false, true, "menu"}, EscCase{true, true, "endRun"}));

TEST(MainLoop, OnlyLowerCaseRTogglesTheRepeatSwitch) {
  for (const char *key : {"r", "R"}) {
    resetEngine();
    loopLevel();
    pressInTurn({"x", key, KEY_ESC});
    EXPECT_EQ(playUntilLeft(), std::string(key) == "r" ? "endRun" : "menu") << key;
  }
}

// Every key of the main loop that is no move ends in the redraw step, which
// in dark mode lights the lantern; the first key only settles the player.
class RedrawStep : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(RedrawStep, EndsTheKeysPass) {
  resetEngine();
  darkLevel({"     ", "  #  ", "═════"});
  double start = hl::now();
  std::vector<std::pair<double, int>> seen;  // time, colour right of the player
  watch([&] { seen.emplace_back(hl::now() - start, colourAt(3, 5)); });
  std::vector<std::string> keys{"x"};
  keys.insert(keys.end(), GetParam().begin(), GetParam().end());
  keys.push_back(KEY_ESC);
  pressInTurn(keys);
  playUntilLeft();
  int looks = 0;
  for (const auto &[t, colour] : seen) {
    if (t > 1.1 && t < 1.9) {
      EXPECT_EQ(colour, 0);
      ++looks;
    }
  }
  EXPECT_GT(looks, 0);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().second, 3);
}

INSTANTIATE_TEST_SUITE_P(Keys, RedrawStep,
                         ::testing::Values(std::vector<std::string>{"a"},
                                           std::vector<std::string>{KEY_PAGE_UP},
                                           std::vector<std::string>{KEY_HOME}, std::vector<std::string>{"r"},
                                           std::vector<std::string>{KEY_INSERT, "z"}));

TEST(MainLoop, ArrowsMoveThePlayerOneCellPerPass) {
  resetEngine();
  loopLevel();
  pressInTurn({"x", KEY_RIGHT, KEY_RIGHT, KEY_LEFT, KEY_RIGHT, KEY_RIGHT, KEY_ESC});
  EXPECT_EQ(playUntilLeft(), "menu");
  EXPECT_EQ(play.playerCol, 8);
}

// The enemy tick takes only a key that is already waiting when it looks.
// A key pressed a moment after that look, while the tick is still on its
// way to the delay, belongs to the main loop and moves the player.
TEST(MainLoop, AKeyPressedJustAfterTheEnemyTickLooksIsNotLost) {
  for (float delay : {0.05f, 0.10f}) {
    for (double after : {0.0001, 0.001, 0.003, 0.0049}) {
      SCOPED_TRACE(testing::Message() << "delay " << delay << ", key " << after << " s after the tick began");
      resetEngine(true);
      loopLevel();
      settings.delaySeconds = delay;
      int ticks = 0;
      std::function<void()> tick = playPolicy.tick;
      playPolicy.tick = [&] {
        if (++ticks == 3) {
          hl::scheduleKey(KEY_RIGHT, hl::now() + after);
          hl::scheduleKey(KEY_ESC, hl::now() + 1.0);
        }
        tick();
      };
      pressInTurn({"x"});
      EXPECT_EQ(playUntilLeft(), "menu");
      EXPECT_EQ(play.playerCol, 6);
    }
  }
}

// With no delay nothing paces play: a thousand passes, the enemies moving,
// take no time on the clock at all.
TEST(MainLoop, WithoutDelayPassesTakeNoTime) {
  struct Enough {};
  resetEngine(true);
  drawLevel({"                    ", "║#║    1   2   3    ", "════════════════════"});
  int ticks = 0;
  double started = 0;
  std::function<void()> tick = playPolicy.tick;
  playPolicy.tick = [&] {
    if (ticks == 0) started = hl::now();
    if (++ticks > 1000) throw Enough{};
    tick();
  };
  pressInTurn({"x"});
  EXPECT_THROW(playLevel(), Enough);
  EXPECT_EQ(hl::now(), started);
  EXPECT_NE(cellText(3, 9), "*");  // the chaser has left its start
}

TEST(TypeAhead, OffEmptiesTheQueueAfterEachKeyTheLoopTakes) {
  for (bool typeAhead : {true, false}) {
    resetEngine();
    loopLevel();
    switches.typeAhead = typeAhead;
    double at = hl::now();
    hl::scheduleKey("x", at + 1);
    // "a" and then "r" typed together: "r" waits in the queue behind "a".
    hl::scheduleKey("a", at + 2);
    hl::scheduleKey("r", at + 2);
    hl::scheduleKey(KEY_ESC, at + 3);
    EXPECT_EQ(playUntilLeft(), typeAhead ? "endRun" : "menu") << typeAhead;
  }
}

// Twenty Ups typed at once at the foot of a long ladder: the keyboard holds
// fifteen of them and the rest are lost, as on the real console; of the
// fifteen, every pass's enemy tick takes one before the loop takes the next.
TEST(TypeAhead, KeysBeyondWhatTheKeyboardHoldsAreLost) {
  resetEngine(true);
  settings.delaySeconds = 0.05f;  // the shipped delay
  std::vector<std::string> rows(20, "├─┤");
  rows.push_back("├#┤       ║1║2║3");
  rows.push_back("═════════════════");
  drawLevel(rows);
  play.underPlayer = ROPE;
  const int startRow = play.playerRow;
  double at = hl::now();
  hl::scheduleKey("x", at + 1);
  for (int i = 0; i < 20; ++i) hl::scheduleKey(KEY_UP, at + 2);
  hl::scheduleKey(KEY_ESC, at + 30);
  EXPECT_EQ(playUntilLeft(), "menu");
  EXPECT_EQ(startRow - play.playerRow, 8);
}

TEST(Pause, InsertInTheMainLoopWaitsForAnyKey) {
  resetEngine();
  loopLevel();
  std::vector<int> pauseColours, playerColours;
  std::vector<std::size_t> ticksWhilePaused;
  watch([&] {
    pauseColours.push_back(colourAt(25, 50));
    playerColours.push_back(colourAt(3, 5));
    if (pauseColours.back() == 15 + BLINK) ticksWhilePaused.push_back(playRecord().ticks.size());
  });
  pressInTurn({"x", KEY_INSERT, KEY_ESC, KEY_ESC});
  // The first Esc only ends the pause; the second leaves.
  EXPECT_EQ(playUntilLeft(), "menu");
  ASSERT_GT(ticksWhilePaused.size(), 1u);
  EXPECT_EQ(ticksWhilePaused.front(), ticksWhilePaused.back());  // play stands still
  for (std::size_t i = 0; i < pauseColours.size(); ++i) {
    if (pauseColours[i] == 15 + BLINK) {
      EXPECT_EQ(playerColours[i], 15);
    }
  }
  EXPECT_EQ(pauseColours.back(), 7);
}

TEST(Pause, DrawsBackWhatThePlayersCellShowed) {
  struct Case {
    char shown;
    int colourAfter;
  };
  for (Case c : {Case{PLAYER_GLYPH, 15}, Case{ROPE, 3}}) {
    resetEngine();
    loopLevel();
    drawCell(3, 5, c.shown, 12);
    hl::typeKey("x");
    pausePlay();
    EXPECT_EQ(static_cast<char>(console::readCell(3, 5)), c.shown);
    EXPECT_EQ(colourAt(3, 5), c.colourAfter);
    EXPECT_EQ(cellText(25, 50), "P");
    EXPECT_EQ(colourAt(25, 50), 7);
    EXPECT_EQ(console::pollKey(), "");  // the key that ended it is used up
  }
}

struct DelayCase {
  const char *name;
  double delay;
  double startClock;
  double least, most;  // the wait's length in seconds
};

class WaitDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(WaitDelay, EndsAtTheFirstClockStepAfterTheDelay) {
  const DelayCase &c = GetParam();
  resetEngine(false, 10);
  hl::setClock(c.startClock);
  settings.delaySeconds = c.delay;
  double before = hl::now();
  waitDelay();
  double waited = hl::now() - before;
  if (waited < 0) waited += 86400;
  EXPECT_GE(waited, c.least);
  EXPECT_LE(waited, c.most);
}

constexpr double STEP = 1 / 18.2;

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitDelay,
    ::testing::Values(DelayCase{"Zero", 0, 43200, 0, 0},
                      DelayCase{"OneHundredth", 0.01, 43200, 0.01, STEP + 1e-6},
                      DelayCase{"Half", 0.5, 43200, 0.5, 0.5 + STEP + 1e-6},
                      DelayCase{"AcrossMidnight", 0.5, 86399.8, 0.5 - STEP, 0.5 + STEP + 1e-6},
                      DelayCase{"LongestAcrossMidnight", 0.99, 86399.95, 0.99 - STEP, 0.99 + STEP + 1e-6}),
    [](const auto &p) { return std::string(p.param.name); });

// ---- dark mode's lantern --------------------------------------------------

TEST(Lantern, LightsTheEightNeighboursButNeverTheFrame) {
  resetEngine();
  darkLevel({"#─  ", "▌■  ", "═══ "});
  act("x");
  EXPECT_EQ(display.tileColor, 3);
  // Row 2 and column 2 are the playfield's edge: right, below, below-right.
  EXPECT_EQ(colourAt(2, 3), 3);
  EXPECT_EQ(colourAt(3, 2), 3);
  EXPECT_EQ(colourAt(3, 3), 3);
  EXPECT_EQ(cellText(3, 3), "■");
  for (int col = 1; col <= 3; ++col) EXPECT_EQ(colourAt(1, col), 0) << col;
  EXPECT_EQ(colourAt(2, 1), 0);
  EXPECT_EQ(colourAt(3, 1), 0);
  EXPECT_EQ(colourAt(2, 4), 0);  // two cells off stays dark
  EXPECT_EQ(colourAt(4, 3), 0);
}

TEST(Lantern, TheWaysThePlayerAndTheEnemiesWentStayLit) {
  resetEngine(true);
  darkLevel({"              ", " #         2  ", "══════════════"});
  play.wanderDir[2] = "GL";
  play.enemyRow[1] = play.enemyRow[3] = 23;
  play.enemyCol[1] = 70;
  play.enemyCol[3] = 72;
  act("x");
  for (int i = 0; i < 4; ++i) {
    enemyTick();
    act(KEY_RIGHT);
  }
  // The player's way from column 3 and the wanderer's from column 13.
  for (int col = 3; col <= 6; ++col) EXPECT_EQ(colourAt(3, col), 3) << col;
  EXPECT_EQ(play.enemyCol[2], 11);
  for (int col = 12; col <= 13; ++col) EXPECT_EQ(colourAt(3, col), 3) << col;
  EXPECT_EQ(colourAt(2, 10), 0);
}

TEST(Lantern, OffWithoutDarkModeOrWhenThePolicySaysSo) {
  for (bool policyLantern : {true, false}) {
    resetEngine();
    darkLevel({"   ", " # ", "═══"});
    playPolicy.lantern = policyLantern;
    switches.darkMode = policyLantern ? false : true;
    act("x");
    EXPECT_EQ(display.tileColor, 0);
    EXPECT_EQ(colourAt(3, 4), 0);
  }
}

}  // namespace
}  // namespace twf
