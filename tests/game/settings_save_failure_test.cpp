// A path typed with "p" that leads nowhere: the settings files cannot be
// written there, and the game says so and goes on with the values it has.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/keys.h"
#include "game/shell/high_scores.h"
#include "tests/support/game_harness.h"

namespace twf {
namespace {

namespace hl = console::headless;
using test::GameTest;
using test::KeyScript;

using test::MENU_PROMPT;
const std::string PATH_PROMPT = "Please enter new path, or ENTER for no change.";

// Queues the keys for one path change: "p" at the menu, one step per character because each key
// answers its own wait at the same prompt, then Enter. "nowhere/" takes 10 steps.
void typePath(KeyScript &script, const std::string &path) {
  script.when(MENU_PROMPT, "p");
  for (char c : path) script.when(PATH_PROMPT, std::string(1, c));
  script.when(PATH_PROMPT, KEY_ENTER);
}

class SaveFailureTest : public GameTest {};

TEST_F(SaveFailureTest, AMistypedPathKeepsTheDelayAndTheNextPathStoresIt) {
  std::filesystem::create_directory(dir.file("sub"));
  // Taken before the game runs, so the last checks can show that neither save touched the file in
  // the starting directory.
  const std::string delayBefore = dir.read("delay");
  KeyScript script;
  typePath(script, "nowhere/");
  // The two digits count hundredths of a second: "0" then "5" gives 0.05, and "1" then "0" further
  // down gives 0.1.
  script.when(MENU_PROMPT, "2").when("New delay time", "0").when("New delay time", "5");
  // The message shows while no key is read; the menu comes back after it.
  script.when(
      MENU_PROMPT, [] { EXPECT_FLOAT_EQ(settings.delaySeconds, 0.05f); }, "");
  typePath(script, dir.file("sub/"));
  script.when(MENU_PROMPT, "2").when("New delay time", "1").when("New delay time", "0");
  script.when(MENU_PROMPT, "5").when("Please confirm", "y");
  script.install();
  hl::RunResult result = test::runStartGame();
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.report, "");
  EXPECT_FLOAT_EQ(settings.delaySeconds, 0.1f);
  EXPECT_EQ(dir.read("sub/delay"), " .1 \r\n");
  EXPECT_EQ(dir.read("delay"), delayBefore);
  EXPECT_FALSE(dir.exists("nowhere"));
}

TEST_F(SaveFailureTest, AHighScoreUnderAMistypedPathStaysInTheTable) {
  std::filesystem::create_directory(dir.file("sub"));
  test::resetGame(dir);
  loadErrorMessages();
  allowedNameChars = ALLOWED_NAME_CHARS;
  // The table has to load before the prefix changes, while the path still leads to the file that
  // highBefore holds.
  loadHighScores();
  const std::string highBefore = dir.read("high");
  settings.pathPrefix = "nowhere/";
  runState.score = 150;
  runState.newScorePending = true;
  double at = hl::now() + 1.0;
  // The time is advanced before each call, so the keys arrive 1.1 and 1.2 seconds from now.
  for (const char *key : {"Z", KEY_ENTER.c_str()}) hl::scheduleKey(key, at += 0.1);
  double start = hl::now();
  EXPECT_EQ(showHighScores(), Screen::MainMenuHandler);
  EXPECT_EQ(hl::textAt(22, 1, 30), "Cannot save: Path not found !!");
  // The scheduled keys account for only about 1.2 of these seconds; the rest is time the screen
  // itself lets pass.
  EXPECT_GE(hl::now() - start, 3.0);
  // Entries count from 1, so 150 took the top place although its save failed.
  EXPECT_EQ(highScores.entries[1].name, "Z");
  EXPECT_EQ(dir.read("high"), highBefore);
  EXPECT_FALSE(console::fileIsOpen());
  // Under a path that works, the next save stores the table with it.
  settings.pathPrefix = "sub/";
  runState.score = 100;
  runState.newScorePending = true;
  at = hl::now() + 1.0;
  for (const char *key : {"Y", KEY_ENTER.c_str()}) hl::scheduleKey(key, at += 0.1);
  EXPECT_EQ(showHighScores(), Screen::MainMenuHandler);
  // Each entry is a name line of 3 bytes and a score line of 6, so 18 bytes cover exactly the
  // first two entries. Z comes from the save that failed earlier.
  EXPECT_EQ(dir.read("sub/high").substr(0, 18), "Z\r\n 150\r\nY\r\n 100\r\n");
}

TEST_F(SaveFailureTest, AnEraseUnderAMistypedPathErasesForThisRun) {
  test::resetGame(dir);
  loadErrorMessages();
  loadHighScores();
  const std::string highBefore = dir.read("high");
  settings.pathPrefix = "nowhere/";
  hl::typeKey("c");
  EXPECT_EQ(showHighScores(), Screen::MainMenuFull);
  EXPECT_EQ(hl::textAt(3, 1, 30), "Cannot save: Path not found !!");
  // The erase holds in memory, while the file compared below keeps its old scores.
  for (int k = 1; k <= HIGH_SCORE_ENTRIES; ++k) EXPECT_EQ(scoreValue(highScores.entries[k]), 0);
  EXPECT_EQ(dir.read("high"), highBefore);
}

}  // namespace
}  // namespace twf
