// The game's start-up: display values, "delay", "errors.doc", "high", the
// start values, and the console's own report for missing or short files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/game_harness.h"

namespace twf {
namespace {

namespace hl = console::headless;
using test::GameTest;
using test::KeyScript;

using test::MENU_PROMPT;

// Leaves the game from the main menu once it shows.
KeyScript exitFromMenu(std::function<void()> look) {
  // The checks in look have to see the game while the menu is still up, so they are handed to the
  // script to run at the prompt instead of following the run. After that, "5" asks to leave and
  // "y" answers the confirmation.
  KeyScript script;
  script.when(MENU_PROMPT, std::move(look), "5").when("Please confirm", "y");
  return script;
}

// Adds nothing to GameTest; it gives these tests a suite name of their own.
class StartGameTest : public GameTest {};

TEST_F(StartGameTest, ShippedFilesLeadToTheMainMenuWithTheStartValues) {
  // Values other than the start values, so that the start-up is seen to set them.
  play.slideTone = 100;
  switches.typeAhead = false;
  switches.darkMode = true;
  settings.delaySeconds = 0.5f;
  // Expectations inside a callback that never runs would pass unnoticed, so the flag records that
  // the menu was reached.
  bool looked = false;
  KeyScript script = exitFromMenu([&] {
    looked = true;
    EXPECT_FLOAT_EQ(settings.delaySeconds, 0.05f);
    EXPECT_EQ(settings.pathPrefix, "");
    EXPECT_EQ(display.displayKind, "Color");
    EXPECT_EQ(display.textColor, 15);
    EXPECT_EQ(display.enemyColor, 4);
    EXPECT_EQ(display.tileColor, 3);
    EXPECT_TRUE(switches.typeAhead);
    EXPECT_FALSE(switches.darkMode);
    EXPECT_EQ(play.slideTone, 2400);
    EXPECT_EQ(allowedNameChars,
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&*()[]{};:|`'.,/\\? -");
    // 52 letters, 10 digits and 24 other characters, the space among them, make 86; the doubled
    // backslash in the literal counts once.
    EXPECT_EQ(allowedNameChars.size(), 86u);
    EXPECT_EQ(errorMessageFor(53), "File not found");
    // Entries count from 1. A blank entry holds one space in both texts, and its score must read
    // as the number 0.
    for (int i = 1; i <= HIGH_SCORE_ENTRIES; ++i) {
      EXPECT_EQ(highScores.entries[i].name, " ");
      EXPECT_EQ(highScores.entries[i].scoreText, " ");
      EXPECT_EQ(scoreValue(highScores.entries[i]), 0);
    }
    // By the time the menu shows, errors go to the game's own handler; the tests of bad files
    // below expect it not to be installed yet.
    EXPECT_TRUE(console::errorHandlerInstalled());
    EXPECT_TRUE(console::screen().cursorVisible);
    EXPECT_EQ(console::screen().cursorRow, 19);
    EXPECT_EQ(console::screen().cursorCol, 22);
  });
  script.install();
  hl::RunResult result = test::runStartGame();
  EXPECT_TRUE(looked);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.report, "");
}

TEST_F(StartGameTest, RandomGeneratorIsSeededFromTheClock) {
  // Nothing before the menu draws a random number, so the first draw
  // equals the first draw after seeding with the start clock.
  console::seedRandom(console::clockSeconds());
  // Drawn before resetGame, so that the expected value comes from the same start clock that the
  // game will see.
  double expected = console::randomUnit();
  test::resetGame(dir);  // the same start clock, a fresh console
  // Puts the generator into another state first; a start-up that forgot to seed would then go on
  // from 12345 and not from the clock.
  console::seedRandom(12345);
  double drawn = -1;
  KeyScript script = exitFromMenu([&] { drawn = console::randomUnit(); });
  script.install();
  test::runStartGame();
  // An exact comparison of doubles is right here, because equal seeds must give the very same
  // draw.
  EXPECT_EQ(drawn, expected);
}

TEST_F(StartGameTest, FilesAreReadAsWritten) {
  // Blanks around the number must not matter: " 0 " is read as a delay of 0.
  dir.write("delay", " 0 \r\n");
  std::string high;
  // Leading blanks, a comma and a lone space have to survive, which shows that a name is taken as
  // a whole line and not split at commas.
  const char *names[] = {"Ann", "  Bo", "Cy, the third", " ", "E"};
  const char *scores[] = {" 1250", " 900", " 450", " ", " 50"};
  // The table is ten lines, a name and then its score for each of the five entries.
  for (int i = 0; i < 5; ++i) high += std::string(names[i]) + "\r\n" + scores[i] + "\r\n";
  dir.write("high", high);
  std::string errors = test::shippedFile("errors.doc");
  // The 17 characters are "53," and the 14 of "File not found". If the shipped file had no such
  // entry, find would give npos and replace would throw, so the test cannot go on with an
  // unchanged file.
  errors.replace(errors.find("53,File not found"), 17, "53,No such file!");
  dir.write("errors.doc", errors);
  KeyScript script = exitFromMenu([&] {
    EXPECT_EQ(settings.delaySeconds, 0.0f);
    // The arrays here start at 0 and the table at 1, hence the shift by one.
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(highScores.entries[i + 1].name, names[i]);
      EXPECT_EQ(highScores.entries[i + 1].scoreText, scores[i]);
    }
    EXPECT_EQ(scoreValue(highScores.entries[1]), 1250);
    EXPECT_EQ(errorMessageFor(53), "No such file!");
  });
  script.install();
  EXPECT_EQ(test::runStartGame().exitStatus, 0);
  EXPECT_TRUE(script.finished());
}

TEST_F(StartGameTest, MonochromeDisplayKeepsTheVideoMode) {
  struct Case {
    bool mono;
    std::string kind;
    int enemyColor;
    bool screenCleared;
  };
  // Both passes end with exit status 1 on purpose. What differs is whether the text written
  // beforehand is still there, which tells whether setting up the display cleared the screen.
  for (const Case &c : {Case{true, "Mono", 15, false}, Case{false, "Color", 4, true}}) {
    SCOPED_TRACE(c.kind);
    test::resetGame(dir, c.mono);
    // Written after the reset and before the start-up, as a mark at row 10, column 10 that only a
    // cleared screen loses.
    console::setCursor(10, 10);
    console::writeText("old");
    // Without "high" the start-up ends before it clears the screen itself.
    std::filesystem::remove(dir.file("high"));
    hl::RunResult result = test::runStartGame();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(display.displayKind, c.kind);
    EXPECT_EQ(display.textColor, 15);
    EXPECT_EQ(display.enemyColor, c.enemyColor);
    EXPECT_EQ(display.tileColor, 3);
    EXPECT_EQ(hl::textAt(10, 10, 3), c.screenCleared ? "   " : "old");
    // Puts the removed "high" back, so that the directory is complete again after each pass.
    installDataFiles(dir);
  }
}

// One damaged data file and the error number its report must carry. With present false the file is
// missing, except that the bytes "dir" then ask for a directory of that name; with present true
// the bytes are the file's whole content.
struct BadStartCase {
  const char *name;
  const char *file;
  bool present;
  std::string bytes;
  int error;
};

// For example, linesOf(9, " ") is nine lines of one space, one line short of a full table of five
// names and five scores.
std::string linesOf(int count, const std::string &line, const std::string &end = "\r\n") {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += line + end;
  return bytes;
}

// Cuts the shipped file after count line ends, so the last entry keeps its "\r\n" and a count of 0
// gives an empty text. The file must have at least count lines: a failed find gives npos, and
// adding 2 wraps round to 1.
std::string firstErrorEntries(int count) {
  std::string all = test::shippedFile("errors.doc");
  std::size_t end = 0;
  for (int i = 0; i < count; ++i) end = all.find("\r\n", end) + 2;
  return all.substr(0, end);
}

TEST_F(StartGameTest, MissingOrShortFilesEndWithTheConsolesReportBeforeAnyScreen) {
  // Fifty entries are too few for "errors.doc", and a further number without its text still runs
  // past the end.
  const BadStartCase cases[] = {
      {"no delay", "delay", false, "", console::ERR_FILE_NOT_FOUND},
      {"empty delay", "delay", true, "", console::ERR_INPUT_PAST_END},
      {"no errors.doc", "errors.doc", false, "", console::ERR_FILE_NOT_FOUND},
      {"50 entries", "errors.doc", true, firstErrorEntries(50), console::ERR_INPUT_PAST_END},
      {"last text missing", "errors.doc", true, firstErrorEntries(50) + "100", console::ERR_INPUT_PAST_END},
      {"no high", "high", false, "", console::ERR_FILE_NOT_FOUND},
      {"nine lines of high", "high", true, linesOf(9, " "), console::ERR_INPUT_PAST_END},
      {"empty high", "high", true, "", console::ERR_INPUT_PAST_END},
      {"high is a directory", "high", false, "dir", console::ERR_PATH_FILE_ACCESS},
  };
  for (const BadStartCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the full set of files, so that just the file it names can cause the
    // error.
    test::installDataFiles(dir);
    test::resetGame(dir);
    std::filesystem::remove(dir.file(c.file));
    if (c.present) dir.write(c.file, c.bytes);
    if (!c.present && c.bytes == "dir") std::filesystem::create_directory(dir.file(c.file));
    KeyScript script;
    // These keys would leave the menu if a start-up wrongly got that far; the checks below would
    // then fail on the exit status.
    script.when(MENU_PROMPT, "5").when("Please confirm", "y");
    script.install();
    hl::RunResult result = test::runStartGame();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.report.find("Error " + std::to_string(c.error)), std::string::npos) << result.report;
    EXPECT_NE(result.report.find(c.file), std::string::npos) << result.report;
    // Neither the menu nor the game's own "Error :" screen may appear, since the failure comes
    // before the handler is installed.
    EXPECT_FALSE(test::screenShows(MENU_PROMPT));
    EXPECT_FALSE(test::screenShows("Error :"));
    EXPECT_FALSE(console::errorHandlerInstalled());
    // The last case leaves a directory, which would stand in the way of a file with the same name;
    // remove_all handles both, and also a name that does not exist.
    std::filesystem::remove_all(dir.file(c.file));
  }
}

TEST_F(StartGameTest, OddButReadableFilesStillStart) {
  struct Case {
    const char *name;
    const char *file;
    std::string bytes;
  };
  // Only a normal start and exit are asked for here, not the values read. The changed "errors.doc"
  // has two odd entries, 49 shipped ones and a surplus line; both versions of "high" have the ten
  // lines that the table needs.
  const Case cases[] = {
      {"delay without a number", "delay", "x\r\n"},
      {"delay without a line end", "delay", " .3"},
      {"errors.doc with numbers out of range", "errors.doc",
       "999,Ignored\r\n-5,Ignored\r\n" + firstErrorEntries(49) + "extra,line\r\n"},
      {"high with long lines", "high", linesOf(10, std::string(200, 'h'))},
      {"high with LF line ends", "high", linesOf(10, " ", "\n")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    test::installDataFiles(dir);
    test::resetGame(dir);
    dir.write(c.file, c.bytes);
    KeyScript script;
    script.when(MENU_PROMPT, "5").when("Please confirm", "y");
    script.install();
    hl::RunResult result = test::runStartGame();
    EXPECT_EQ(result.exitStatus, 0) << result.report;
    EXPECT_TRUE(script.finished());
  }
}

}  // namespace
}  // namespace twf
