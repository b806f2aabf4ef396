// Whole games run headless from start-up: the menu, the level selection
// dialog, levels in a row, the end of a run at a missing level, the
// high-score entry and the files written on the way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/flow/run_state.h"
#include "game/flow/start_level.h"
#include "tests/game/flow_fixture.h"
#include "tests/support/game_harness.h"
#include "tests/support/working_directory.h"

namespace twf::test {
namespace {

namespace hl = console::headless;

const std::string RIGHT = KEY_RIGHT;
const std::string ENTER = KEY_ENTER;
const std::string ESC = KEY_ESC;
using test::MENU_PROMPT;
const std::string DIALOG = "Play Level Number";
const std::string NAME_PROMPT = "Please enter your name";
const std::string MISSING = "does not exist on the current path";

std::string blankLines(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += " \r\n";
  return bytes;
}

std::string levelFileNameFor(int n) { return "level" + std::to_string(n) + ".pic"; }

std::string statusText(int col, int length) { return console::utf8FromCp437(hl::textAt(25, col, length)); }

// Keeps the status line of the moment a step pressed its key.
struct StatusSeen {
  std::string level, plans, score;
  void take() {
    level = statusText(1, 8);
    plans = statusText(35, 6);
    score = statusText(60, 14);
  }
};

class GameFlowTest : public GameTest {
 protected:
  // startGame to its end; a script that gets stuck fails with the screen.
  hl::RunResult runGameScript(const FlowScript &script) {
    try {
      return runStartGame();
    } catch (const hl::VirtualTimeout &timeout) {
      ADD_FAILURE() << "stuck at " << script.waitingFor() << " after " << timeout.atSeconds << " s\n"
                    << hl::screenDump();
      return {};
    }
  }
  void expectEnded(const hl::RunResult &result, const FlowScript &script) {
    EXPECT_TRUE(script.finished()) << script.waitingFor() << "\n" << hl::screenDump();
    EXPECT_EQ(result.exitStatus, 0) << result.report;
  }
};

TEST_F(GameFlowTest, LevelsFollowInOrderUntilANumberHasNoFile) {
  writeLevel(dir, "level1.pic", planRowLevel(3), "FIRST");
  writeLevel(dir, "level2.pic", planRowLevel(2), "SECOND");
  StatusSeen first, second;
  std::string dialogField;
  FlowScript script;
  script.press(MENU_PROMPT, "1")
      .press(DIALOG, "1")
      .press(DIALOG, ENTER)
      .press("Score :", RIGHT, [&] { first.take(); })
      .hold("Score :", RIGHT)
      // The last plan of level 1 gave nothing; its points come with level 2.
      .press("Score :    150", RIGHT, [&] { second.take(); })
      .hold("Score :", RIGHT)
      .type(NAME_PROMPT, "Ann")
      .press(NAME_PROMPT, ENTER)
      .press(MENU_PROMPT, "1")
      .press(DIALOG, ESC, [&] { dialogField = runState.selectedLevelText + "|" + hl::textAt(9, 36, 2); })
      .press(MENU_PROMPT, "5")
      .press("Please confirm", "y");
  script.install();
  ScreenWatch watch(MISSING);
  hl::RunResult result = runGameScript(script);
  expectEnded(result, script);
  EXPECT_EQ(first.level, " Level 1");
  EXPECT_EQ(first.plans, "■ = 3 ");
  EXPECT_EQ(first.score, "Score :      0");
  EXPECT_EQ(second.level, " Level 2");
  EXPECT_EQ(second.plans, "■ = 2 ");
  EXPECT_EQ(second.score, "Score :    150");
  ASSERT_TRUE(watch.seen());
  EXPECT_EQ(watch.firstScreenRow(12), "         Level 3 does not exist on the current path.....");
  EXPECT_GE(watch.lastSeen() - watch.firstSeen(), 3.0 - 1 / console::CLOCK_STEPS_PER_SECOND);
  EXPECT_LE(watch.lastSeen() - watch.firstSeen(), 3.0 + 2 / console::CLOCK_STEPS_PER_SECOND);
  // The dialog offers an empty number after the missing level.
  EXPECT_EQ(dialogField, "|  ");
  // Level 2's last plan counts too: 150 + 50 + 50.
  EXPECT_EQ(dir.read("high"), "Ann\r\n 250\r\n" + blankLines(8));
}

// A run that ends at a missing level counts the last level's last plan as
// the next level would have counted it: once the score is above the start
// value's limit (51), its 50 points are added.
TEST_F(GameFlowTest, TheLastPlanOfARunCountsAsTheNextLevelWouldCountIt) {
  struct Case {
    int plans;
    std::string score;  // in the table, "" for no entry
  };
  const Case cases[] = {{1, ""}, {2, " 50"}, {3, " 150"}, {4, " 200"}};
  // From the menu, and a level file played by itself (nothing follows it).
  for (bool byItself : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::to_string(c.plans) + (byItself ? " by itself" : " from the menu"));
      resetGame(dir);
      dir.write("high", blankLines(10));
      writeLevel(dir, "level1.pic", planRowLevel(c.plans), "ONE");
      FlowScript script;
      if (!byItself) script.press(MENU_PROMPT, "1").type(DIALOG, "1").press(DIALOG, ENTER);
      script.hold("Score :", RIGHT);
      if (!c.score.empty()) script.type(NAME_PROMPT, "Z").press(NAME_PROMPT, ENTER);
      script.press(MENU_PROMPT, "5").press("Please confirm", "y");
      script.install();
      if (byItself) runState.levelFile = dir.file("level1.pic");
      hl::RunResult result = byItself ? hl::run([] { startGameWithLevelFile(); }) : runGameScript(script);
      expectEnded(result, script);
      EXPECT_EQ(dir.read("high"),
                c.score.empty() ? blankLines(10) : "Z\r\n" + c.score + "\r\n" + blankLines(8));
    }
  }
}

// Random levels are drawn from 1 to the highest level, after every
// completed level again; with 0 or 1 as the highest it is always level 1.
TEST_F(GameFlowTest, RandomModeWithHighestZeroOrOnePlaysLevelOne) {
  for (const std::string highest : {"0", "1"}) {
    SCOPED_TRACE(highest);
    resetGame(dir);
    writeLevel(dir, "level1.pic", planRowLevel(1), "ONLY");
    writeLevel(dir, "level2.pic", planRowLevel(1), "NEVER");
    writeLevel(dir, "level0.pic", planRowLevel(1), "NEVER");
    std::vector<std::string> levels;
    auto seeLevel = [&] { levels.push_back(statusText(1, 8) + statusText(13, 4)); };
    FlowScript script;
    script.press(MENU_PROMPT, "1")
        .press(DIALOG, KEY_TAB)
        .press(DIALOG, KEY_DOWN)
        .press(DIALOG, KEY_TAB)
        .press(DIALOG, highest)
        .press(DIALOG, ENTER)
        .press("Score :", RIGHT, seeLevel)  // starts play
        .press("Score :", RIGHT)            // takes the plan
        .press("Score :", ESC, seeLevel)
        .press(MENU_PROMPT, "5")
        .press("Please confirm", "y");
    script.install();
    hl::RunResult result = runGameScript(script);
    expectEnded(result, script);
    EXPECT_EQ(levels, (std::vector<std::string>{" Level 1ONLY", " Level 1ONLY"}));
    EXPECT_TRUE(runState.randomMode);
    EXPECT_EQ(runState.highestLevelText, highest);
  }
}

TEST_F(GameFlowTest, RandomDrawsCoverOneToTheHighestLevel) {
  for (int n = 1; n <= 5; ++n) writeLevel(dir, levelFileNameFor(n), planRowLevel(1), "R" + std::to_string(n));
  hl::setIdleLimit(0);
  runState.randomMode = true;
  runState.highestLevelText = "5";
  std::set<int> drawn;
  for (int i = 0; i < 60; ++i) {
    ASSERT_EQ(startLevel(), Screen::PlayLevel);
    drawn.insert(runState.levelNumber);
    EXPECT_EQ(runState.selectedLevelText, std::to_string(runState.levelNumber));
    EXPECT_EQ(runState.title, "R" + runState.selectedLevelText);
  }
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5}));
}

// The end at a missing level offers the score to the table only when it
// reaches the fifth entry. The last level's last plan counts: its points,
// which would have come with the next level, are not lost with it.
TEST_F(GameFlowTest, MissingLevelOpensTheEntryOnlyForAQualifyingScore) {
  struct Case {
    std::string fifthScore;
    bool entry;
  };
  for (const Case &c : {Case{" 151", false}, Case{" 150", true}, Case{" 100", true}}) {
    SCOPED_TRACE(c.fifthScore);
    resetGame(dir);
    const std::string table =
        "A\r\n 500\r\nB\r\n 400\r\nC\r\n 300\r\nD\r\n 200\r\nE\r\n" + c.fifthScore + "\r\n";
    dir.write("high", table);
    writeLevel(dir, "level1.pic", planRowLevel(3), "ONE");
    FlowScript script;
    script.press(MENU_PROMPT, "1").type(DIALOG, "1").press(DIALOG, ENTER).hold("Score :", RIGHT);
    if (c.entry) script.type(NAME_PROMPT, "Z").press(NAME_PROMPT, ENTER);
    script.press(MENU_PROMPT, "5").press("Please confirm", "y");
    script.install();
    hl::RunResult result = runGameScript(script);
    expectEnded(result, script);
    // Three plans: 150, the last one's 50 included.
    EXPECT_EQ(dir.read("high"),
              c.entry ? "A\r\n 500\r\nB\r\n 400\r\nC\r\n 300\r\nD\r\n 200\r\nZ\r\n 150\r\n" : table);
  }
}

// A missing first level with a score of 0 ends in the menu, and the dialog
// then offers an empty number; level 0 is a level like any other.
TEST_F(GameFlowTest, MissingLevelWithoutScoreGoesBackToTheMenu) {
  writeLevel(dir, "level0.pic", planRowLevel(1), "ZERO");
  std::string seen, fieldAfter;
  FlowScript script;
  script.press(MENU_PROMPT, "1")
      .type(DIALOG, "7")
      .press(DIALOG, ENTER)
      .press(MENU_PROMPT, "1")
      .press(DIALOG, "0", [&] { fieldAfter = runState.selectedLevelText; })
      .press(DIALOG, ENTER)
      .press("Score :", RIGHT, [&] { seen = statusText(1, 8) + statusText(13, 4); })
      .press("Score :", RIGHT)
      .press(MENU_PROMPT, "5")
      .press("Please confirm", "y");
  script.install();
  ScreenWatch watch(MISSING);
  hl::RunResult result = runGameScript(script);
  expectEnded(result, script);
  EXPECT_EQ(watch.firstScreenRow(12), "         Level 7 does not exist on the current path.....");
  EXPECT_EQ(fieldAfter, "");
  EXPECT_EQ(seen, " Level 0ZERO");
  // Level 0 led to level 1, which has no file either; no score, no entry.
  EXPECT_EQ(runState.levelNumberText, "1");
  EXPECT_EQ(dir.read("high"), blankLines(10));
}

// The path typed at "p" starts where the program was started, not in the
// player's directory (the file root here).
TEST_F(GameFlowTest, PathPrefixLeadsToLevelsAndDelayUnderIt) {
  std::filesystem::create_directories(dir.file("work/sub"));
  std::filesystem::create_directory(dir.file("sub"));
  writeLevel(dir, "work/sub/level1.pic", planRowLevel(1), "UNDER");
  writeLevel(dir, "sub/level1.pic", planRowLevel(1), "PLAYERS");
  writeLevel(dir, "level1.pic", planRowLevel(1), "ROOT");
  writeLevel(dir, "level2.pic", planRowLevel(1), "ROOT");
  InWorkingDirectory startedIn(dir.file("work"));
  std::string seen;
  FlowScript script;
  script.press(MENU_PROMPT, "p")
      .type("Change Current Path", "sub/")
      .press("Change Current Path", ENTER)
      .press(MENU_PROMPT, "2")
      .type("New delay time", "07")
      .press(MENU_PROMPT, "1")
      .type(DIALOG, "1")
      .press(DIALOG, ENTER)
      .press("Score :", RIGHT, [&] { seen = statusText(13, 5); })
      .press("Score :", RIGHT)
      .press(MENU_PROMPT, "5")
      .press("Please confirm", "y");
  script.install();
  ScreenWatch watch(MISSING);
  hl::RunResult result = runGameScript(script);
  expectEnded(result, script);
  EXPECT_EQ(seen, "UNDER");
  // Level 2 exists in the player's directory, not under the path.
  EXPECT_EQ(watch.firstScreenRow(12), "         Level 2 does not exist on the current path.....");
  EXPECT_EQ(dir.read("work/sub/delay"), " .07 \r\n");
  EXPECT_FALSE(dir.exists("sub/delay"));
  EXPECT_EQ(dir.read("delay"), shippedFile("delay"));
}

// Runs as an ordinary user while alive, so that a directory without write
// permission stops writes even when the tests run as root.
class WithoutRootRights {
 public:
  WithoutRootRights() {
    if (::geteuid() == 0) dropped_ = ::seteuid(NOBODY) == 0;
  }
  ~WithoutRootRights() {
    if (dropped_ && ::seteuid(0) != 0) std::abort();
  }
  WithoutRootRights(const WithoutRootRights &) = delete;
  WithoutRootRights &operator=(const WithoutRootRights &) = delete;

 private:
  static constexpr uid_t NOBODY = 65534;
  bool dropped_ = false;
};

// The game says why and goes on with the value for this run.
TEST_F(GameFlowTest, WriteIntoAReadOnlyDirectorySaysWhyAndGoesOn) {
  namespace fs = std::filesystem;
  const std::string OLD_HIGH = "Old\r\n 900\r\n" + blankLines(8);
  for (const std::string file : {"high", "delay"}) {
    SCOPED_TRACE(file);
    resetGame(dir);
    fs::remove_all(dir.file("ro"));
    fs::create_directory(dir.file("ro"));
    writeLevel(dir, "ro/level1.pic", planRowLevel(3), "LOCKED");
    dir.write("ro/high", OLD_HIGH);
    dir.write("ro/delay", " .3 \r\n");
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir.file("ro"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    FlowScript script;
    InWorkingDirectory startedIn(dir.path());
    script.press(MENU_PROMPT, "p").type("Change Current Path", "ro/").press("Change Current Path", ENTER);
    if (file == "high") {
      script.press(MENU_PROMPT, "1")
          .type(DIALOG, "1")
          .press(DIALOG, ENTER)
          .press("Score :", RIGHT)
          .hold("Score :", RIGHT)
          .type(NAME_PROMPT, "Bo")
          .press(NAME_PROMPT, ENTER);
    } else {
      script.press(MENU_PROMPT, "2").type("New delay time", "12");
    }
    script.press(MENU_PROMPT, "5").press("Please confirm", "y");
    script.install();
    ScreenWatch message("Cannot save: Permission denied !!");
    hl::RunResult result;
    {
      WithoutRootRights user;
      result = runGameScript(script);
    }
    fs::permissions(dir.file("ro"), fs::perms::owner_all);
    EXPECT_TRUE(script.finished()) << script.waitingFor() << "\n" << hl::screenDump();
    EXPECT_EQ(result.report, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(message.seen());
    EXPECT_GE(message.lastSeen() - message.firstSeen(), 2.0 - 2 / 18.2);
    if (file == "high") {
      EXPECT_EQ(highScores.entries[2].name, "Bo");
    } else {
      EXPECT_FLOAT_EQ(settings.delaySeconds, 0.12f);
    }
    EXPECT_EQ(dir.read("ro/high"), OLD_HIGH);
    EXPECT_EQ(dir.read("ro/delay"), " .3 \r\n");
    EXPECT_EQ(dir.read("high"), shippedFile("high"));
    std::vector<std::string> left;
    for (const auto &entry : fs::directory_iterator(dir.file("ro"))) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"delay", "high", "level1.pic"}));
  }
}

}  // namespace
}  // namespace twf::test
