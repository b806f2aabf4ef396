// Whole runs of the game from start-up: the menu and the dialog, tiny
// levels played to completion and into the next one, a catch into the end
// of the run, a repeat, and a long run of levels that must not deepen the
// stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/level_file.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/flow/run_state.h"
#include "tests/support/game_harness.h"
#include "tests/support/key_script.h"
#include "tests/support/play_fixture.h"

namespace twf::test {
namespace {

namespace hl = console::headless;

const std::string MENU = "Please choose 1 - 5 :";
const std::string DIALOG = "Play Level Number";
const std::string CONFIRM = "Please confirm";

// Keys by what the screen shows. A step presses its key once when its
// condition holds; a held step presses it at every poll while its condition
// holds, until the next step's condition holds (the enemy tick takes keys
// too, and throws them away).
class Driver {
 public:
  using Condition = std::function<bool()>;
  Driver &press(Condition when, const std::string &key) { return add(std::move(when), key, false); }
  Driver &hold(Condition when, const std::string &key) { return add(std::move(when), key, true); }
  Driver &press(const std::string &text, const std::string &key) {
    return press([text] { return screenShows(text); }, key);
  }
  void install() const {
    auto steps = steps_;
    auto next = next_;
    hl::setKeySource([steps, next]() -> std::string {
      while (*next < steps->size()) {
        const Step &step = (*steps)[*next];
        if (!step.held) {
          if (!step.when()) return {};
          ++*next;
          return step.key;
        }
        if (*next + 1 < steps->size() && (*steps)[*next + 1].when()) {
          ++*next;
          continue;
        }
        return step.when() ? step.key : std::string();
      }
      return {};
    });
  }
  bool finished() const { return *next_ == steps_->size(); }
  std::size_t reached() const { return *next_; }

 private:
  struct Step {
    Condition when;
    std::string key;
    bool held;
  };
  Driver &add(Condition when, const std::string &key, bool held) {
    steps_->push_back({std::move(when), key, held});
    return *this;
  }
  std::shared_ptr<std::vector<Step>> steps_ = std::make_shared<std::vector<Step>>();
  std::shared_ptr<std::size_t> next_ = std::make_shared<std::size_t>(0);
};

constexpr int BLINK = 128;

// The play loop waits for its first key: the player blinks.
bool playerBlinks(int row, int col) {
  return console::readCell(row, col) == '#' && (console::readCellColor(row, col) & BLINK) != 0;
}

// The main loop runs with the player steady at the cell.
bool playerSteadyAt(int row, int col) {
  return console::readCell(row, col) == '#' && console::readCellColor(row, col) == 15 &&
         screenShows("Score :");
}

// The player at row 3, column 3; the enemies walled in apart at the right.
const std::vector<std::string> ONE_PLAN = {"                   ", " #■          ║1║2║3║",
                                           "═════════════════════"};
const std::vector<std::string> CAUGHT = {"                   ", " #1          ║2║3║■║",
                                         "═════════════════════"};

// What the screen shows at each idle, consecutive repeats dropped.
class ScreenLog {
 public:
  ScreenLog()
      : watch_([this] {
          std::string now = current();
          if (!now.empty() && (log.empty() || log.back() != now)) log.push_back(now);
        }) {}
  std::vector<std::string> log;

 private:
  static std::string current() {
    std::string title = hl::rowUtf8(7);
    std::size_t at = title.find("Level ");
    if (at != std::string::npos) return "title " + title.substr(at, title.find_last_not_of(' ') - at + 1);
    if (screenShows("Good Job !!!")) return "complete";
    if (screenShows("G a m e   O v e r")) return "game over";
    if (screenShows("does not exist on the current path")) return "missing";
    return {};
  }
  IdleWatch watch_;
};

// Installs the keys and runs startGame to its end: every step pressed, a
// clean exit. A wait that outlasts virtual time fails the test. Returns what
// the screen showed on the way.
std::vector<std::string> runGame(const Driver &keys) {
  keys.install();
  ScreenLog screens;
  hl::RunResult result;
  try {
    result = runStartGame();
  } catch (const hl::VirtualTimeout &) {
    ADD_FAILURE() << "waited for ever at step " << keys.reached() << "\n" << hl::screenDump();
  }
  EXPECT_TRUE(keys.finished()) << "stopped at step " << keys.reached() << "\n" << hl::screenDump();
  EXPECT_EQ(result.exitStatus, 0) << result.report;
  return screens.log;
}

bool screenShowsAtSomePoint(const std::vector<std::string> &log, const std::string &entry) {
  for (const auto &e : log)
    if (e == entry) return true;
  return false;
}

class WholeRun : public GameTest {
 protected:
  void writeLevel(int number, const std::vector<std::string> &rows) {
    writeLevelFile(dir.file(levelFileName(std::to_string(number))),
                   levelData(rows, "T" + std::to_string(number)));
  }
};

TEST_F(WholeRun, CompletionLeadsIntoTheNextLevelAndACatchEndsTheRun) {
  writeLevel(1, ONE_PLAN);
  writeLevel(2, CAUGHT);
  Driver keys;
  keys.press(MENU, "1")
      .press(DIALOG, "1")
      .press(DIALOG, KEY_ENTER)
      .press([] { return playerBlinks(3, 3); }, "x")
      .hold([] { return playerSteadyAt(3, 3); }, KEY_RIGHT)
      .press([] { return playerBlinks(3, 3); }, "x")
      .hold([] { return playerSteadyAt(3, 3); }, KEY_RIGHT)
      .press(MENU, "5")
      .press(CONFIRM, "y");
  std::vector<std::string> screens = runGame(keys);
  EXPECT_EQ(screens, (std::vector<std::string>{"title Level 1", "complete", "title Level 2", "game over"}));
  EXPECT_EQ(runState.levelNumber, 2);
  EXPECT_EQ(runState.selectedLevelText, "2");
}

TEST_F(WholeRun, WithRepeatOnACatchRestartsTheLevelWithoutItsTitle) {
  // He takes the plan beside him, then the chaser comes for him.
  writeLevel(1, {"                   ", " #■ 1        ║2║3║■║", "═════════════════════"});
  bool planBack = false, scoreBack = false;
  Driver keys;
  keys.press(MENU, "1")
      .press(DIALOG, "1")
      .press(DIALOG, KEY_ENTER)
      .press([] { return playerBlinks(3, 3); }, "r")
      .press([] { return playerBlinks(3, 3); }, "x")
      .hold([] { return playerSteadyAt(3, 3); }, KEY_RIGHT)
      // Back in the first-key wait of the same level: Esc leaves for the menu
      // even with the repeat switch on.
      .press(
          [&] {
            if (!playerBlinks(3, 3)) return false;
            planBack = console::readCell(3, 4) == 0xFE && console::readCell(3, 6) == '*';
            scoreBack = screenShows("Score :      0") && screenShows("■ = 2");
            return true;
          },
          KEY_ESC)
      .press(MENU, "5")
      .press(CONFIRM, "y");
  std::vector<std::string> screens = runGame(keys);
  EXPECT_EQ(screens, (std::vector<std::string>{"title Level 1", "game over"}));
  EXPECT_TRUE(planBack);
  EXPECT_TRUE(scoreBack);
  EXPECT_TRUE(switches.repeatLevel);
}

TEST_F(WholeRun, ALongRunOfLevelsKeepsTheStackFlat) {
  constexpr int LEVELS = 30;
  for (int n = 1; n <= LEVELS; ++n) writeLevel(n, ONE_PLAN);
  resetGame(dir, false, 100000);
  std::vector<std::uintptr_t> depth;  // a local's address in each level's first-key wait
  Driver keys;
  keys.press(MENU, "1").press(DIALOG, "1").press(DIALOG, KEY_ENTER);
  for (int n = 1; n <= LEVELS; ++n) {
    keys.press(
            [&depth, n] {
              if (!playerBlinks(3, 3)) return false;
              volatile char probe = 0;
              if (depth.size() < static_cast<std::size_t>(n))
                depth.push_back(reinterpret_cast<std::uintptr_t>(&probe));
              return true;
            },
            "x")
        .hold([] { return playerSteadyAt(3, 3); }, KEY_RIGHT);
  }
  keys.press(MENU, "5").press(CONFIRM, "y");
  std::vector<std::string> screens = runGame(keys);
  ASSERT_EQ(depth.size(), static_cast<std::size_t>(LEVELS));
  for (int n = 1; n < LEVELS; ++n) EXPECT_EQ(depth[n], depth[0]) << "level " << n + 1;
  EXPECT_EQ(runState.selectedLevelText, "");  // emptied by the missing level
  ASSERT_GE(screens.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(screens.end() - 3, screens.end()),
            (std::vector<std::string>{"title Level 30", "complete", "missing"}));
  EXPECT_TRUE(screenShowsAtSomePoint(screens, "title Level 30"));
}

}  // namespace
}  // namespace twf::test
