// The game's error handler: a missing level ends the game gently, every
// other error shows the message screen and ends the program.
#include "game/shell/game_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/keys.h"
#include "game/flow/screens.h"
#include "game/flow/start_level.h"
#include "game/shell/main_menu.h"
#include "tests/support/game_harness.h"

namespace twf {
namespace {

namespace hl = console::headless;
using test::GameTest;
using test::KeyScript;

const std::string MISSING_TEXT = "Level 7 does not exist on the current path.....";

// Fills a text with blanks to the 80 columns of a row, so that a comparison also proves nothing
// stands after it. The text may have at most 80 bytes; with more, the unsigned subtraction wraps
// and the string constructor throws.
std::string padded(const std::string &text) { return text + std::string(80 - text.size(), ' '); }

// The step shows its message for three seconds, then leaves for the
// high-score check of the run's end.
void expectRunEndsAfterThreeSeconds(const std::function<void()> &step) {
  double start = hl::now();
  // Starts as a screen other than the expected one: a step that returns without throwing LeavePlay
  // leaves it unchanged and fails the comparison below.
  Screen next = Screen::MainMenuFull;
  try {
    step();
  } catch (const LeavePlay &leave) {
    next = leave.next;
  }
  double elapsed = hl::now() - start;
  EXPECT_EQ(next, Screen::EndRunScoreCheck);
  // The wait is judged in clock ticks of 1/18.2 s and may end one tick early or two late, so about
  // 2.95 to 3.11 seconds pass.
  EXPECT_GE(elapsed, 3.0 - 1 / 18.2);
  EXPECT_LE(elapsed, 3.0 + 2 / 18.2);
}

class GameErrorTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    test::resetGame(dir, false, 30);
    loadErrorMessages();
    allowedNameChars = ALLOWED_NAME_CHARS;
  }
  // The game's loop entered at a level start, with the handler installed
  // as the main menu's handler entry does.
  hl::RunResult startLevelSeven(KeyScript &script) {
    runState.levelNumber = 7;
    runState.randomMode = false;
    script.install();
    // The handler goes in before runGame, inside the same run, because the missing or damaged
    // level comes up while StartLevel is being carried out.
    return hl::run([] {
      enterMainMenuHandler();
      runGame(Screen::StartLevel);
    });
  }
};

TEST_F(GameErrorTest, MissingLevelShowsItsMessageForThreeSecondsThenGoesOn) {
  // This flag decides the case: with the same error number but the flag off, the next test expects
  // the error screen and the program's end. The selected level and the cursor are set so that
  // clearing them can be seen.
  runState.levelFileOpening = true;
  runState.levelNumberText = "7";
  runState.selectedLevelText = "7";
  console::showCursor(true);
  expectRunEndsAfterThreeSeconds([] { handleGameError(console::ERR_FILE_NOT_FOUND); });
  EXPECT_EQ(hl::textAt(12, 10, static_cast<int>(MISSING_TEXT.size())), MISSING_TEXT);
  EXPECT_EQ(hl::textAt(12, 1, 9), std::string(9, ' '));
  EXPECT_EQ(console::readCellColor(12, 10), 15);
  // Rows 1 and 3 would hold the heading and the text of the general error screen; finding them
  // blank shows that it was not used.
  for (int row : {1, 3, 11, 13, 25}) EXPECT_EQ(hl::rowText(row), padded("")) << "row " << row;
  EXPECT_FALSE(console::screen().cursorVisible);
  EXPECT_EQ(runState.selectedLevelText, "");
  EXPECT_FALSE(runState.levelFileOpening);
}

TEST_F(GameErrorTest, OtherErrorsShowTheMessageScreen) {
  struct Case {
    int number;
    bool levelFileOpening;
    std::string message;
  };
  // The first two cases each meet half of the condition for the gentle ending: file not found
  // while no level is being opened, and another error while one is. Neither half is enough. Number
  // 99 has no text of its own and gets the fallback.
  const Case cases[] = {
      {console::ERR_FILE_NOT_FOUND, false, "File not found"},
      {console::ERR_INPUT_PAST_END, true, "Input past end of file"},
      {console::ERR_DISK_FULL, false, "Disk full"},
      {console::ERR_PERMISSION_DENIED, false, "Permission denied"},
      {99, false, "Error Number 99.  Can't find an error message for this number."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.number);
    runState.levelFileOpening = c.levelFileOpening;
    // The program's end stays inside run, which hands back the exit status, so the loop can go on
    // to the next case.
    hl::RunResult result = hl::run([&] { handleGameError(c.number); });
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.report, "");
    EXPECT_EQ(hl::rowText(1), padded("Error :"));
    EXPECT_EQ(hl::rowText(3), padded(c.message));
  }
}

TEST_F(GameErrorTest, MissingLevelWithoutAQualifyingScoreReturnsToTheMenu) {
  runState.score = 0;
  // The message shows while only the clock is read, so what a test sees is
  // the time from the level start to the menu.
  double startAt = hl::now(), menuAt = -1;
  KeyScript script;
  script
      .when(
          "Please choose 1 - 5 :",
          [&] {
            // Noted when the menu's prompt is seen. Had the menu not come, menuAt would still be
            // -1 and the lower bound at the end would fail.
            menuAt = hl::now();
            EXPECT_TRUE(console::screen().cursorVisible);
            EXPECT_TRUE(console::errorHandlerInstalled());
            EXPECT_FALSE(runState.levelFileOpening);
            EXPECT_EQ(runState.selectedLevelText, "");
          },
          "5")
      .when("Please confirm", "y");
  hl::RunResult result = startLevelSeven(script);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_GE(menuAt - startAt, 3.0 - 1 / 18.2);
  EXPECT_LE(menuAt - startAt, 3.0 + 2 / 18.2);
}

TEST_F(GameErrorTest, MissingLevelWithAQualifyingScoreAsksForAName) {
  runState.score = 150;
  KeyScript script;
  // The screen empties the keyboard after showing its text; the first
  // step answers that with no key.
  script.when("You have made one of the top five scores.", "")
      .when("You have made one of the top five scores.", "A")
      .when("Please enter your name", KEY_ENTER)
      .when("Please choose 1 - 5 :", "5")
      .when("Please confirm", "y");
  hl::RunResult result = startLevelSeven(script);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(result.exitStatus, 0);
  // Nine bytes cover the first entry: the name with its line end takes three, the score with its
  // leading blank and line end six.
  EXPECT_EQ(dir.read("high").substr(0, 9), "A\r\n 150\r\n");
}

// Level 7 as the editor would write it, with one line replaced (1-33).
std::string levelSevenWith(int line, const std::string &text) {
  std::vector<std::string> lines = {"\x05"};
  for (int i = 1; i <= 22; ++i) lines.push_back(std::string(79, ' '));
  for (const char *n : {" 23 ", " 2 ", " 2 ", " 5 ", " 3 ", " 6 ", " 4 ", " 7 ", " 1 "}) lines.push_back(n);
  lines.push_back("T");
  std::string bytes;
  for (int i = 1; i <= static_cast<int>(lines.size()); ++i) {
    // "<end>" cuts the file before the given line instead of replacing it: 20 leaves 19 lines, 33
    // leaves 32.
    if (i == line && text == "<end>") break;
    bytes += (i == line ? text : lines[i - 1]) + "\r\n";
  }
  return bytes;
}

// One damaged file and what is said about it. The name becomes part of the test's name, so it must
// be unique and made of letters, digits or underscores; the reason is the text that follows "Level
// 7 is damaged: ".
struct DamagedCase {
  const char *name;
  std::string bytes;
  std::string reason;
};

const DamagedCase DAMAGED_CASES[] = {
    {"WrongMark", levelSevenWith(1, "\x06"), "not a level file (its first line is not the level mark)"},
    {"ShortFile", levelSevenWith(20, "<end>"), "the file ends before its 33 lines"},
    {"NoTitleLine", levelSevenWith(33, "<end>"), "the file ends before its 33 lines"},
    {"EmptyRowLine", levelSevenWith(4, ""), "line 4 is empty"},
    {"NumberTooLarge", levelSevenWith(30, "1E5"), "line 30 is out of range"},
    {"PlayerOnTheStatusLine", levelSevenWith(24, " 25 "),
     "the player's start (row 25, column 2) is off the playfield"},
    {"EnemyOnTheRightFrame", levelSevenWith(29, " 80 "),
     "enemy 2's start (row 3, column 80) is off the playfield"},
};

class DamagedLevelTest : public GameErrorTest, public ::testing::WithParamInterface<DamagedCase> {};

// A damaged file is reported like any error, but it ends only the run, as a
// missing file does; the program goes on.
TEST_P(DamagedLevelTest, ShowsTheErrorScreenForThreeSecondsThenEndsTheRun) {
  const DamagedCase &c = GetParam();
  dir.write("level7.pic", c.bytes);
  runState.levelNumber = 7;
  runState.score = 0;
  // Called directly and not through runGame, so that LeavePlay reaches the catch in the helper.
  expectRunEndsAfterThreeSeconds([] { startLevel(); });
  EXPECT_EQ(hl::rowText(1), padded("Error :"));
  const std::string message = "Level 7 is damaged: " + c.reason;
  EXPECT_EQ(hl::textAt(3, 1, static_cast<int>(message.size())), message);
  EXPECT_EQ(console::readCellColor(3, 1), 15);
  EXPECT_EQ(runState.selectedLevelText, "");
  EXPECT_FALSE(runState.levelFileOpening);
  // Some cases give up partway through the file, so it must be closed on that way out too.
  EXPECT_FALSE(console::fileIsOpen());
}

INSTANTIATE_TEST_SUITE_P(Game, DamagedLevelTest, ::testing::ValuesIn(DAMAGED_CASES),
                         [](const ::testing::TestParamInfo<DamagedCase> &param) {
                           return std::string(param.param.name);
                         });

TEST_F(GameErrorTest, DamagedLevelWithAQualifyingScoreAsksForAName) {
  // Only the player's row changes, to 25. The script is the one for a missing level, since both
  // endings lead to the same score check.
  dir.write("level7.pic", levelSevenWith(24, " 25 "));
  runState.score = 150;
  KeyScript script;
  script.when("You have made one of the top five scores.", "")
      .when("You have made one of the top five scores.", "A")
      .when("Please enter your name", KEY_ENTER)
      .when("Please choose 1 - 5 :", "5")
      .when("Please confirm", "y");
  hl::RunResult result = startLevelSeven(script);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.read("high").substr(0, 9), "A\r\n 150\r\n");
}

TEST_F(GameErrorTest, DamagedLevelWithoutAQualifyingScoreReturnsToTheMenu) {
  dir.write("level7.pic", levelSevenWith(1, "\x06"));
  runState.score = 0;
  bool menuShown = false;
  KeyScript script;
  script
      .when(
          "Please choose 1 - 5 :", [&] { menuShown = true; }, "5")
      .when("Please confirm", "y");
  hl::RunResult result = startLevelSeven(script);
  EXPECT_TRUE(menuShown);
  EXPECT_TRUE(script.finished());
  // Status 0 comes from leaving by the menu; a general error would have ended the program with 1
  // before the script was through.
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.report, "");
}

}  // namespace
}  // namespace twf
