// Whole games run headless from start-up: the menu, the level selection
// dialog, levels in a row, the end of a run at a missing level, the
// high-score entry and the files written on the way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/keys.h"
#include "console/console.h"
#include "console/headless.h"
#include "game/flow/run_state.h"
#include "game/flow/start_level.h"
#include "tests/game/flow_fixture.h"
#include "tests/support/game_harness.h"

namespace twf::test {
namespace {

namespace hl = console::headless;

const std::string RIGHT = KEY_RIGHT;
const std::string ENTER = KEY_ENTER;
const std::string ESC = KEY_ESC;
const std::string MENU_PROMPT = "Please choose 1 - 5 :";
const std::string DIALOG = "Play Level Number";
const std::string NAME_PROMPT = "Please enter your name";
const std::string MISSING = "does not exist on the current path";

std::string blankLines(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += " \r\n";
  return bytes;
}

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
  EXPECT_EQ(dir.read("high"), "Ann\r\n 200\r\n" + blankLines(8));
}

}  // namespace
}  // namespace twf::test
