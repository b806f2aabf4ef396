/*
 * Drives the high score screen through the headless console and checks the table in memory, the
 * emulated screen and the bytes of the file "high" in a temporary directory. The fixture rebuilds
 * the shared globals and that file before each test, and again inside some loops, since viewing,
 * entering and erasing can change them. Keys have to be queued before showHighScores is called,
 * because the call returns only when the screen is done. A pending score in runState decides
 * whether that call asks for a name and saves, or just shows the table.
 */
#include "game/shell/high_scores.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/display.h"
#include "common/keys.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/flow/high_score_table.h"
#include "game/flow/run_state.h"
#include "tests/game/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace twf {
namespace {

namespace hl = console::headless;

// What an erase leaves on disk: a name and a score for five entries make ten records, each a
// single space ended by CR LF, 30 bytes in total.
const std::string ERASED_FILE = [] {
  std::string bytes;
  for (int i = 0; i < 10; ++i) bytes += " \r\n";
  return bytes;
}();

// Five entries named A-E with the given score texts.
void setTable(const std::vector<std::string> &scoreTexts) {
  // Entries count from 1 while scoreTexts counts from 0, so k = 1 pairs 'A' with scoreTexts[0].
  // The vector needs at least HIGH_SCORE_ENTRIES texts, or the index runs past its end.
  for (int k = 1; k <= HIGH_SCORE_ENTRIES; ++k)
    highScores.entries[k] = HighScoreEntry{std::string(1, static_cast<char>('A' + k - 1)), scoreTexts[k - 1]};
}

std::string namesInOrder() {
  std::string names;
  for (int k = 1; k <= HIGH_SCORE_ENTRIES; ++k) names += highScores.entries[k].name;
  return names;
}

class HighScoresTest : public ::testing::Test {
 protected:
  void SetUp() override { prepare(); }
  void prepare() {
    hl::reset(43200.0, dir.path());
    hl::setIdleLimit(60);
    settings = Settings{};
    display = Display{};
    runState = RunState{};
    allowedNameChars = ALLOWED_NAME_CHARS;
    setTable({" 500", " 400", " 300", " 200", " 100"});
    // These bytes match neither the table in memory nor an erased file, so a test can tell from
    // them that nothing was written.
    dir.write("high", "old\r\n 1\r\n");
  }
  // Schedules keys a second from now, after the new-entry screen has
  // dropped what was typed before it.
  void typeLater(const std::vector<std::string> &keys) {
    // The time grows before each call uses it, so the first key comes 1.1 seconds from now and the
    // next ones follow 0.1 apart.
    double at = hl::now() + 1.0;
    for (const std::string &key : keys) hl::scheduleKey(key, at += 0.1);
  }
  test::TempDir dir;
};

struct PlaceCase {
  double score;
  int slot;
  std::string names;  // entries 1-5 afterwards; " " is the new entry
};

// A score between two entries pushes the lower ones down and drops E: 450 gives "A BCD". An equal
// score takes over the entry it matches and nothing moves: 400 removes B and gives "A CDE".
TEST_F(HighScoresTest, PlaceNewScoreShiftsOrReplaces) {
  const std::vector<PlaceCase> cases = {
      {600, 1, " ABCD"}, {500, 1, " BCDE"}, {450, 2, "A BCD"}, {400, 2, "A CDE"}, {350, 3, "AB CD"},
      {300, 3, "AB DE"}, {250, 4, "ABC D"}, {200, 4, "ABC E"}, {150, 5, "ABCD "}, {100, 5, "ABCD "},
  };
  for (const PlaceCase &c : cases) {
    SCOPED_TRACE(c.score);
    setTable({" 500", " 400", " 300", " 200", " 100"});
    EXPECT_EQ(placeNewScore(c.score), c.slot);
    EXPECT_EQ(namesInOrder(), c.names);
    EXPECT_EQ(highScores.entries[c.slot].scoreText, console::numberText(c.score));
  }
}

// With three entries at 300 only the first, in slot 2, is replaced; the other two keep their
// places.
TEST_F(HighScoresTest, PlaceNewScoreTakesTheFirstEqualEntry) {
  setTable({" 500", " 300", " 300", " 300", " 100"});
  EXPECT_EQ(placeNewScore(300), 2);
  EXPECT_EQ(namesInOrder(), "A CDE");
}

TEST_F(HighScoresTest, FirstScoreOnAnErasedTableGoesFirst) {
  setTable({" ", " ", " ", " ", " "});
  EXPECT_EQ(placeNewScore(150), 1);
  EXPECT_EQ(highScores.entries[1].scoreText, " 150");
  EXPECT_EQ(namesInOrder(), " ABCD");
  EXPECT_EQ(scoreValue(highScores.entries[2]), 0);
}

TEST_F(HighScoresTest, SaveWritesTenRecords) {
  setTable({" 500", " 400", " 300", " 200", " 100"});
  highScores.entries[2].name = "Jo Ann-Smith";
  saveHighScores();
  EXPECT_EQ(dir.read("high"), "A\r\n 500\r\nJo Ann-Smith\r\n 400\r\nC\r\n 300\r\nD\r\n 200\r\nE\r\n 100\r\n");
}

TEST_F(HighScoresTest, SaveAndEraseUseThePathPrefix) {
  std::filesystem::create_directory(dir.file("sub"));
  settings.pathPrefix = "sub/";
  saveHighScores();
  EXPECT_EQ(dir.read("sub/high").substr(0, 9), "A\r\n 500\r\n");
  eraseHighScores();
  EXPECT_EQ(dir.read("sub/high"), ERASED_FILE);
  EXPECT_EQ(dir.read("high"), "old\r\n 1\r\n");
}

TEST_F(HighScoresTest, FailedSaveRaisesAndKeepsTheOldFile) {
  std::filesystem::create_directory(dir.file("high.d"));
  // The second prefix goes through a directory that exists and back out, yet its last part is
  // missing just the same, so both must fail.
  const std::vector<std::string> prefixes = {"missing/", "high.d/../missing/"};
  for (const std::string &prefix : prefixes) {
    settings.pathPrefix = prefix;
    EXPECT_THROW(saveHighScores(), console::ConsoleError);
    EXPECT_THROW(eraseHighScores(), console::ConsoleError);
    EXPECT_FALSE(console::fileIsOpen());
  }
  // The target itself is a directory.
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_directory(dir.file("sub/high"));
  settings.pathPrefix = "sub/";
  EXPECT_THROW(saveHighScores(), console::ConsoleError);
  EXPECT_EQ(dir.read("high"), "old\r\n 1\r\n");
}

TEST_F(HighScoresTest, ViewingShowsTheTableAndThePrompt) {
  setTable({" 1250", " 400", " 300", " 200", " "});
  // With no score pending, a key typed before the call is kept, so this one answers the prompt.
  hl::typeKey("x");
  EXPECT_EQ(showHighScores(), Screen::MainMenuFull);
  EXPECT_EQ(hl::textAt(1, 33, 14), "---The Best---");
  EXPECT_EQ(console::readCellColor(1, 33), 12);
  EXPECT_EQ(hl::rowUtf8(5).substr(0, 16), std::string(16, ' '));
  EXPECT_EQ(console::utf8FromCp437(hl::textAt(5, 17, 48)),
            "╔═══╤════════════════════════════════╤═════════╗");
  EXPECT_EQ(console::utf8FromCp437(hl::textAt(6, 17, 48)),
            "║ 1 │ A                              │    1250 ║");
  EXPECT_EQ(console::utf8FromCp437(hl::textAt(7, 17, 48)),
            "║   │                                │         ║");
  EXPECT_EQ(console::utf8FromCp437(hl::textAt(14, 17, 48)),
            "║ 5 │ E                              │       0 ║");
  EXPECT_EQ(console::utf8FromCp437(hl::textAt(15, 17, 48)),
            "╚═══╧════════════════════════════════╧═════════╝");
  EXPECT_EQ(console::readCellColor(5, 17), 3);
  EXPECT_EQ(console::readCellColor(6, 23), 6);
  EXPECT_EQ(console::readCellColor(6, 62), 5);
  EXPECT_EQ(hl::textAt(21, 1, 35), "Press C to ERASE the names and scor");
  EXPECT_EQ(console::readCellColor(21, 1), 2);
  EXPECT_EQ(console::readCellColor(21, 7), 1);
  EXPECT_EQ(console::readCellColor(21, 12), 4);
  EXPECT_EQ(hl::textAt(23, 1, 36), "Press any other key to continue.....");
  EXPECT_FALSE(console::screen().cursorVisible);
  EXPECT_EQ(dir.read("high"), "old\r\n 1\r\n");
}

// The score is rounded to a whole number, right-aligned in seven places and followed by a space.
// Halves go to the even neighbour, so 2.5 shows 2 and 3.5 shows 4. Eight digits do not fit: the
// number is then printed whole behind a % sign.
TEST_F(HighScoresTest, ScoreFieldRoundsAndRightAligns) {
  struct FieldCase {
    std::string scoreText;
    std::string field;
  };
  const std::vector<FieldCase> cases = {
      {" 7", "      7 "},   {"-5", "     -5 "},       {" 2.5", "      2 "},
      {" 3.5", "      4 "}, {" 9999999", "9999999 "}, {"12345678", "%12345678"},
  };
  for (const FieldCase &c : cases) {
    SCOPED_TRACE(c.scoreText);
    prepare();
    highScores.entries[3].scoreText = c.scoreText;
    hl::typeKey("x");
    showHighScores();
    EXPECT_EQ(hl::textAt(10, 56, static_cast<int>(c.field.size())), c.field);
  }
}

TEST_F(HighScoresTest, CErasesAndReloadsTheTable) {
  for (const std::string key : {"c", "C"}) {
    prepare();
    hl::typeKey(key);
    EXPECT_EQ(showHighScores(), Screen::MainMenuFull);
    EXPECT_EQ(dir.read("high"), ERASED_FILE);
    EXPECT_EQ(hl::textAt(1, 1, 12), "Erasing.....");
    // The attribute is foreground + 16 * background + 128 for blinking: 2 on 1, blinking, makes
    // 146.
    EXPECT_EQ(console::readCellColor(1, 1), 2 + 16 * 1 + 128);
    EXPECT_EQ(namesInOrder(), "     ");
    // Viewing again shows blank names with a score of 0.
    hl::typeKey("x");
    // There is no prepare in between, so this second view works on the table the erase left.
    showHighScores();
    for (int row = 6; row <= 14; row += 2) {
      EXPECT_EQ(hl::textAt(row, 22, 32), std::string(32, ' '));
      EXPECT_EQ(hl::textAt(row, 56, 7), "      0");
    }
  }
}

TEST_F(HighScoresTest, OtherKeysLeaveWithoutWriting) {
  for (const std::string &key : std::vector<std::string>{"x", KEY_ENTER, KEY_ESC, KEY_UP}) {
    prepare();
    hl::typeKey(key);
    EXPECT_EQ(showHighScores(), Screen::MainMenuFull);
    EXPECT_EQ(dir.read("high"), "old\r\n 1\r\n");
    EXPECT_EQ(namesInOrder(), "ABCDE");
  }
}

// No key is queued, so the screen has to end by itself, after at least a second on the console's
// clock. The table and the file both stay as they are.
TEST_F(HighScoresTest, LengthenedScoreTextGivesTheTamperMessage) {
  highScores.entries[4].scoreText = " 123456789";
  double start = hl::now();
  EXPECT_EQ(showHighScores(), Screen::MainMenuFull);
  EXPECT_EQ(hl::textAt(1, 1, 48), "The High Score file has been tampered with..... ");
  EXPECT_EQ(hl::rowText(21), std::string(80, ' '));
  EXPECT_GE(hl::now() - start, 1.0);
  EXPECT_EQ(dir.read("high"), "old\r\n 1\r\n");
  EXPECT_EQ(highScores.entries[4].scoreText, " 123456789");
}

// Q and its ENTER are queued before the screen opens and must be thrown away, or they would be
// taken as the name. On a blank table 150 takes slot 1, A moves down to row 8 and E drops out.
TEST_F(HighScoresTest, NewScoreTakesTheTypedName) {
  setTable({" ", " ", " ", " ", " "});
  runState.score = 150;
  runState.newScorePending = true;
  hl::typeKeys({"Q", KEY_ENTER});  // typed during the game: dropped
  typeLater({"A", "l", " ", "B", KEY_ENTER});
  EXPECT_EQ(showHighScores(), Screen::MainMenuHandler);
  EXPECT_FALSE(runState.newScorePending);
  EXPECT_EQ(hl::textAt(6, 23, 5), "Al B ");
  EXPECT_EQ(hl::textAt(6, 56, 7), "    150");
  EXPECT_EQ(hl::textAt(8, 23, 1), "A");
  EXPECT_EQ(hl::textAt(18, 1, 41), "You have made one of the top five scores.");
  EXPECT_EQ(console::readCellColor(18, 1), 4 + 128);
  EXPECT_EQ(hl::rowText(19), std::string(80, ' '));
  EXPECT_EQ(hl::textAt(20, 1, 51), "Please enter your name, and then hit the ENTER key.");
  EXPECT_EQ(console::readCellColor(20, 1), 2);
  EXPECT_EQ(hl::rowText(21), std::string(80, ' '));
  EXPECT_TRUE(console::screen().cursorVisible);
  EXPECT_EQ(dir.read("high"), "Al B\r\n 150\r\nA\r\n \r\nB\r\n \r\nC\r\n \r\nD\r\n \r\n");
}

// 250 goes to slot 4. The first 15 keys change nothing, not even ENTER on an empty name or ESC. Of
// the 31 letters 30 fit, a to z and then a to d; the last is refused. BACKSPACE removes the d, Z
// fills its place, and ! meets a full name.
TEST_F(HighScoresTest, NameEntryRefusesWhatItMust) {
  runState.score = 250;
  runState.newScorePending = true;
  std::vector<std::string> keys = {KEY_ENTER, KEY_BACKSPACE, "\"", "+",    "=",      "@",        "<",    ">",
                                   "^",       "_",           "~",  "\x01", KEY_LEFT, KEY_DELETE, KEY_ESC};
  for (int i = 0; i < 31; ++i) keys.push_back(std::string(1, static_cast<char>('a' + i % 26)));
  keys.insert(keys.end(), {KEY_BACKSPACE, "Z", "!", KEY_ENTER});
  typeLater(keys);
  EXPECT_EQ(showHighScores(), Screen::MainMenuHandler);
  const std::string expected = "abcdefghijklmnopqrstuvwxyzabcZ";
  EXPECT_EQ(highScores.entries[4].name, expected);
  EXPECT_EQ(hl::textAt(12, 23, 31), expected + " ");
  EXPECT_EQ(dir.read("high"),
            "A\r\n 500\r\nB\r\n 400\r\nC\r\n 300\r\n" + expected + "\r\n 250\r\nD\r\n 200\r\n");
}

// abc shrinks to a and grows to ax. The third cell has to be blank too, since c was drawn there
// before.
TEST_F(HighScoresTest, BackspaceBlanksTheLastCharacter) {
  runState.score = 600;
  runState.newScorePending = true;
  typeLater({"a", "b", "c", KEY_BACKSPACE, KEY_BACKSPACE, "x", KEY_ENTER});
  showHighScores();
  EXPECT_EQ(highScores.entries[1].name, "ax");
  EXPECT_EQ(hl::textAt(6, 23, 4), "ax  ");
}

// A pending score is entered even though E's score text is lengthened. 300 equals C and replaces
// it, and E's text is written back character for character, not as 100.
TEST_F(HighScoresTest, NewEntryWithATamperedTableSavesItBack) {
  highScores.entries[5].scoreText = " 00000000100";
  runState.score = 300;
  runState.newScorePending = true;
  typeLater({"N", KEY_ENTER});
  showHighScores();
  EXPECT_EQ(dir.read("high"), "A\r\n 500\r\nB\r\n 400\r\nN\r\n 300\r\nD\r\n 200\r\nE\r\n 00000000100\r\n");
}

TEST_F(HighScoresTest, WriteCutShortKeepsTheOldFile) {
  for (bool erase : {false, true}) {
    SCOPED_TRACE(erase);
    prepare();
    {
      // The limit object lives only until the inner block ends. Five bytes are fewer than either
      // write needs, so both break off partway.
      test::FileSizeLimit diskFull(5);
      if (erase) {
        EXPECT_THROW(eraseHighScores(), console::ConsoleError);
      } else {
        EXPECT_THROW(saveHighScores(), console::ConsoleError);
      }
    }
    EXPECT_FALSE(console::fileIsOpen());
    EXPECT_EQ(dir.read("high"), "old\r\n 1\r\n");
    // Nothing but the old file may remain, with no half-written one beside it.
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"high"});
    // An erase that fails must not blank the table in memory either.
    EXPECT_EQ(namesInOrder(), "ABCDE");
  }
}

}  // namespace
}  // namespace twf
