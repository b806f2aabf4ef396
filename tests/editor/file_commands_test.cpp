#include "editor/file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/keys.h"
#include "common/level_file.h"
#include "console/console.h"
#include "console/headless.h"
#include "editor/editor_state.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/key_script.h"

namespace twf::test {
namespace {

namespace hl = console::headless;

const std::string COMMAND_LINE = "<L>oad a Level    <S>ave Level    <E>xit Creator";

// Player at row 3, column 4; plan at column 8; enemies at columns 12, 16, 20.
const std::vector<std::string> READY_LEVEL = {
    "",
    "  #   ■   *   *   *",
    "═══════════════════",
};
const std::vector<int> READY_NUMBERS = {3, 4, 3, 12, 3, 16, 3, 20, 1};

// A second level to load: a ladder, two plans, the player low down.
const std::vector<std::string> OTHER_LEVEL = {
    "*        *        *",
    "├─┤",
    "├─┤  ■ ■      #",
    "══════════════════════",
};
const std::vector<int> OTHER_NUMBERS = {4, 16, 2, 2, 2, 11, 2, 20, 2};

using FileCommandsTest = EditorTest;

std::set<std::string> filesIn(const TempDir &dir) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  return names;
}

void makeDirectory(const TempDir &dir, const std::string &name) {
  std::filesystem::create_directories(dir.file(name));
}

TEST_F(FileCommandsTest, SavedFileHoldsExactlyTheLevelsBytes) {
  startEditor();
  setLevel(READY_LEVEL);
  keys({"s"});
  type("12\r");
  type("Tower\r");
  runUntilOutOfKeys();

  ASSERT_TRUE(dir.exists("level12.pic"));
  EXPECT_EQ(dir.read("level12.pic"), levelFileBytes(READY_LEVEL, READY_NUMBERS, "Tower"));
  EXPECT_EQ(shownAt(1, 10, 5), "Tower");
  EXPECT_EQ(fgAt(1, 10), 5);
  EXPECT_EQ(shownAt(1, 27, 3), "L12");
  EXPECT_EQ(fgAt(1, 27), 6);
  EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);
  EXPECT_EQ(editor.currentLevelText, "12");
  EXPECT_EQ(filesIn(dir), (std::set<std::string>{"errors.doc", "level12.pic"}));
}

TEST_F(FileCommandsTest, EscAtTheTitleStillSavesWithNoTitle) {
  startEditor();
  setLevel(READY_LEVEL);
  keys({"s"});
  type("4\r");
  type("Gone");
  keys({KEY_ESC});
  runUntilOutOfKeys();

  EXPECT_EQ(dir.read("level4.pic"), levelFileBytes(READY_LEVEL, READY_NUMBERS, "(none)"));
  EXPECT_EQ(shownAt(1, 10, 16), std::string(16, ' '));
  EXPECT_EQ(shownAt(1, 27, 2), "L4");
  // The edited text stays the title the next save offers.
  EXPECT_EQ(editor.level.title, "Gone");
}

TEST_F(FileCommandsTest, EmptyTitleIsStoredAsNone) {
  startEditor();
  setLevel(READY_LEVEL);
  keys({"s"});
  type("4\r\r");
  runUntilOutOfKeys();
  EXPECT_EQ(dir.read("level4.pic"), levelFileBytes(READY_LEVEL, READY_NUMBERS, "(none)"));
}

// The title is asked before the file is touched: while the prompt is up an
// existing level is whole, and nothing half-written lies beside it.
TEST_F(FileCommandsTest, ExistingLevelStaysWholeUntilTheTitleIsGiven) {
  const std::string old = levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Old");
  dir.write("level7.pic", old);
  startEditor();
  setLevel(READY_LEVEL);
  keys({"s"});
  type("7\r");
  keys({"y"});
  type("Ne");
  then([&] {
    EXPECT_EQ(shownAt(1, 32, 30), "Screen Title (Enter if none) :");
    EXPECT_EQ(dir.read("level7.pic"), old);
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"errors.doc", "level7.pic"}));
  });
  type("w\r");
  runUntilOutOfKeys();
  EXPECT_EQ(dir.read("level7.pic"), levelFileBytes(READY_LEVEL, READY_NUMBERS, "New"));
}

struct Refusal {
  const char *name;
  std::vector<std::string> rows;
  const char *message;
};

const Refusal REFUSALS[] = {
    {"NoPlayer", {"", "      ■   *   *   *"}, "You forgot to put your man in !!"},
    {"NoPlans", {"", "  #       *   *   *"}, "You must put at least one '■' in !!"},
    {"TwoEnemies", {"", "  #   ■   *   *"}, "You must have three enemies in level !!"},
    {"NoPlayerComesFirst", {"", "  *"}, "You forgot to put your man in !!"},
    {"NoPlansBeforeEnemies", {"", "  #"}, "You must put at least one '■' in !!"},
};

class SaveRefusalTest : public EditorTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SaveRefusalTest, ShowsItsMessageForTwoSecondsAndWritesNothing) {
  const Refusal &r = GetParam();
  startEditor();
  setLevel(r.rows);
  stopAfter(1.0);
  keys({"s"});
  ASSERT_TRUE(runUntilStopped());
  const std::string message = r.message;
  EXPECT_EQ(shownAt(1, 32, static_cast<int>(console::cp437(message).size())), message);
  EXPECT_EQ(fgAt(1, 32), 30);
  EXPECT_EQ(bgAt(1, 32), 0);

  // Once more to the end: two seconds, then the command line is back.
  double pressed = 0;
  then([&] { pressed = hl::now(); });
  keys({"s"});
  then([&] {
    EXPECT_GE(hl::now() - pressed, 2.0);
    EXPECT_LT(hl::now() - pressed, 2.2);
    EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);
  });
  type("1\r\r");  // a number prompt would take these; the editor does not ask
  runUntilOutOfKeys();
  EXPECT_FALSE(dir.exists("level1.pic"));
  EXPECT_EQ(editor.currentLevelText, "");
}

INSTANTIATE_TEST_SUITE_P(Save, SaveRefusalTest, ::testing::ValuesIn(REFUSALS),
                         [](const ::testing::TestParamInfo<Refusal> &param) {
                           return std::string(param.param.name);
                         });

TEST_F(FileCommandsTest, FirstSaveOffersNoNumberAndEscWritesNothing) {
  startEditor();
  setLevel(READY_LEVEL);
  keys({"s"});
  then([] {
    EXPECT_EQ(shownAt(1, 32, 24), " Save as Level Number : ");
    EXPECT_EQ(shownAt(1, 57, 23), std::string(23, ' '));  // behind the field's cursor
  });
  type("5");
  keys({KEY_ESC});
  runUntilOutOfKeys();
  EXPECT_FALSE(dir.exists("level5.pic"));
  EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);
}

TEST_F(FileCommandsTest, NumberStepOnlyTakesDigits) {
  startEditor();
  setLevel(READY_LEVEL);
  keys({"s"});
  type("a1b2\r\r");
  runUntilOutOfKeys();
  EXPECT_TRUE(dir.exists("level12.pic"));
}

TEST_F(FileCommandsTest, ZeroAndTripleZeroNameTwoFiles) {
  startEditor();
  setLevel(READY_LEVEL);
  keys({"s"});
  type("0\rzero\r");
  runUntilOutOfKeys();
  editor.currentLevelText.clear();
  keys({"s"});
  type("000\r");
  then([] { EXPECT_EQ(shownAt(1, 32, 30), "Screen Title (Enter if none) :"); });  // no overwrite question
  keys({KEY_ENTER});
  runUntilOutOfKeys();
  EXPECT_EQ(dir.read("level0.pic"), levelFileBytes(READY_LEVEL, READY_NUMBERS, "zero"));
  EXPECT_EQ(dir.read("level000.pic"), levelFileBytes(READY_LEVEL, READY_NUMBERS, "zero"));
}

TEST_F(FileCommandsTest, LoadShowsTheLevelAndTakesItsBookkeeping) {
  dir.write("level7.pic", levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Ladders"));
  startEditor();
  keys({KEY_DOWN, KEY_RIGHT, "l"});
  then([] {
    EXPECT_EQ(shownAt(1, 32, 23), " Level Number to Load :");
    EXPECT_EQ(fgAt(1, 32), 15);
  });
  type("7\r");
  runUntilOutOfKeys();

  EXPECT_EQ(shownAt(2, 2, 19), "*        *        *");
  EXPECT_EQ(fgAt(2, 2), 4);
  EXPECT_EQ(shownAt(4, 2, 15), "├─┤  ■ ■      #");
  EXPECT_EQ(fgAt(4, 2), 3);
  EXPECT_EQ(fgAt(4, 16), 15);
  EXPECT_EQ(shownAt(5, 1, 23), " ══════════════════════");
  EXPECT_EQ(shownAt(1, 10, 7), "Ladders");
  EXPECT_EQ(fgAt(1, 10), 5);
  EXPECT_EQ(shownAt(1, 27, 2), "L7");
  EXPECT_EQ(fgAt(1, 27), 6);
  EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);

  EXPECT_EQ(editor.level.playerRow, 4);
  EXPECT_EQ(editor.level.playerCol, 16);
  EXPECT_TRUE(editor.playerPlaced);
  EXPECT_EQ(editor.enemyCount, 3);
  EXPECT_EQ(editor.level.planCount, 2);
  EXPECT_EQ(editor.level.title, "Ladders");
  EXPECT_EQ(editor.currentLevelText, "7");
  EXPECT_EQ(editor.editRow, 3);  // the cursor stays
  EXPECT_EQ(editor.editCol, 3);
  EXPECT_FALSE(editor.modified);
}

TEST_F(FileCommandsTest, LoadCountsEmptyEnemySlots) {
  dir.write("level2.pic", levelFileBytes({"*   *"}, {3, 4, 2, 2, 0, 0, 2, 6, 1}, "(none)"));
  startEditor();
  keys({"l"});
  type("2\r");
  runUntilOutOfKeys();
  EXPECT_EQ(editor.enemyCount, 2);
  EXPECT_EQ(shownAt(1, 10, 16), std::string(16, ' '));  // "(none)" shows as no title
  EXPECT_EQ(editor.level.title, "");
}

TEST_F(FileCommandsTest, LoadedPlayerRefusesBothPlayerLetters) {
  dir.write("level7.pic", levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Ladders"));
  startEditor();
  keys({"l"});
  type("7\r");
  keys({KEY_CTRL_HOME, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, "m", "M"});
  runUntilOutOfKeys();
  EXPECT_EQ(levelCharAt(6, 2), ' ');
  EXPECT_EQ(levelCharAt(6, 3), ' ');
  EXPECT_EQ(editor.level.playerRow, 4);
}

TEST_F(FileCommandsTest, LoadingAMissingFileShowsFileNotFoundAndKeepsTheLevel) {
  startEditor();
  setLevel(READY_LEVEL);
  std::string before;
  then([&] { before = hl::screenDump(); });
  keys({"l"});
  type("9");
  stopAfter(1.5);
  keys({KEY_ENTER});
  ASSERT_TRUE(runUntilStopped());
  EXPECT_EQ(shownAt(1, 60, 18), "File Not Found !!!");
  EXPECT_EQ(fgAt(1, 60), 30);

  keys({"l"});
  type("9\r");
  runUntilOutOfKeys();
  EXPECT_EQ(hl::screenDump(), before);
  EXPECT_EQ(editor.level.playerRow, 3);
  EXPECT_EQ(editor.enemyCount, 3);
  EXPECT_EQ(editor.level.planCount, 1);
  EXPECT_EQ(editor.currentLevelText, "");
}

TEST_F(FileCommandsTest, FileWithoutTheMarkChangesNothingAndSaysNothing) {
  std::string bytes = levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Ladders");
  bytes[0] = '6';
  dir.write("level7.pic", bytes);
  startEditor();
  setLevel(READY_LEVEL);
  std::string before;
  then([&] { before = hl::screenDump(); });
  keys({"l"});
  type("7\r");
  double loaded = 0;
  then([&] { loaded = hl::now(); });
  runUntilOutOfKeys();
  EXPECT_EQ(hl::screenDump(), before);
  EXPECT_EQ(editor.level.playerRow, 3);
  EXPECT_EQ(editor.currentLevelText, "");
  EXPECT_LT(hl::now() - loaded, 1.0);  // no message wait
}

TEST_F(FileCommandsTest, EscOrNothingAtTheLoadPromptLoadsNothing) {
  dir.write("level7.pic", levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Ladders"));
  startEditor();
  keys({"l"});
  type("7");
  keys({KEY_ESC, "l", KEY_ENTER});
  runUntilOutOfKeys();
  EXPECT_EQ(editor.level.playerRow, 0);
  EXPECT_EQ(shownAt(3, 2, 19), std::string(19, ' '));
}

TEST_F(FileCommandsTest, OverwriteQuestionNoAsksAgainYesRewrites) {
  dir.write("level12.pic", levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Old"));
  startEditor();
  keys({"l"});
  type("12\r");
  // Make it a level of its own: a third plan in the bottom row.
  keys({KEY_CTRL_END, "?"});
  keys({"s"});
  then([] {
    EXPECT_EQ(shownAt(1, 32, 26), " Save as Level Number : 12");
    EXPECT_EQ(editor.currentLevelText, "12");
  });
  keys({KEY_ENTER});
  then([] {
    EXPECT_EQ(shownAt(1, 32, 46), " Level already exists.   Overwrite it (Y/N)  ?");
    EXPECT_EQ(fgAt(1, 33), 3);
  });
  keys({"x", "n"});  // other keys are ignored; "n" starts the command again
  then([&] {
    EXPECT_EQ(shownAt(1, 32, 26), " Save as Level Number : 12");
    EXPECT_EQ(dir.read("level12.pic"), levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Old"));
  });
  keys({KEY_ENTER, "Y"});
  then([] { EXPECT_EQ(shownAt(1, 32, 33), "Screen Title (Enter if none) :Old"); });
  keys({KEY_ENTER});
  runUntilOutOfKeys();

  std::vector<std::string> rows = OTHER_LEVEL;
  rows.resize(LEVEL_ROWS);
  rows[LEVEL_ROWS - 1] = "■";
  std::vector<int> numbers = OTHER_NUMBERS;
  numbers.back() = 3;
  EXPECT_EQ(dir.read("level12.pic"), levelFileBytes(rows, numbers, "Old"));
  EXPECT_EQ(shownAt(1, 10, 3), "Old");
}

TEST_F(FileCommandsTest, NoAtTheOverwriteQuestionThenEscKeepsTheOldLevel) {
  const std::string old = levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Old");
  dir.write("level12.pic", old);
  startEditor();
  setLevel(READY_LEVEL);
  keys({"s"});
  type("12\r");
  keys({"N", KEY_ESC});
  runUntilOutOfKeys();
  EXPECT_EQ(dir.read("level12.pic"), old);
  EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);
}

TEST_F(FileCommandsTest, LoadedLevelSavesBackByteForByte) {
  const std::string bytes = levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Ladders");
  dir.write("level7.pic", bytes);
  startEditor();
  keys({"l"});
  type("7\r");
  keys({"s", "8", KEY_ENTER, KEY_ENTER});  // a new number; the offered title as it is
  runUntilOutOfKeys();
  EXPECT_EQ(dir.read("level8.pic"), bytes);
  EXPECT_EQ(dir.read("level7.pic"), bytes);
}

// Short row lines, as another tool may leave them, come back padded.
TEST_F(FileCommandsTest, ShortRowLinesAreSavedPadded) {
  std::string bytes = levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Ladders");
  std::string shortened;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = bytes.substr(start, end - start);
    while (line.size() > 1 && line.back() == ' ') line.pop_back();
    shortened += line + "\r\n";
  }
  ASSERT_LT(shortened.size(), bytes.size());
  dir.write("level7.pic", shortened);
  startEditor();
  keys({"l"});
  type("7\r");
  keys({"s", KEY_ENTER, "y", KEY_ENTER});
  runUntilOutOfKeys();
  EXPECT_EQ(dir.read("level7.pic"), bytes);
}

TEST_F(FileCommandsTest, EscAtTheOfferedNumberWritesNothing) {
  startEditor();
  setLevel(READY_LEVEL);
  editor.currentLevelText = "12";
  keys({"s", KEY_ESC});
  runUntilOutOfKeys();
  EXPECT_FALSE(dir.exists("level12.pic"));
  EXPECT_EQ(editor.currentLevelText, "12");
  EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);
}

TEST_F(FileCommandsTest, TypedDigitRestartsTheOfferedNumber) {
  startEditor();
  setLevel(READY_LEVEL);
  editor.currentLevelText = "12";
  keys({"s", "3"});
  then([] {
    EXPECT_EQ(shownAt(1, 56, 1), "3");
    EXPECT_EQ(shownAt(1, 58, 1), " ");  // the old "2"; the field's cursor is between
    EXPECT_EQ(editor.currentLevelText, "3");
  });
  type("4\r\r");
  runUntilOutOfKeys();
  EXPECT_TRUE(dir.exists("level34.pic"));
  EXPECT_FALSE(dir.exists("level12.pic"));
  EXPECT_EQ(editor.currentLevelText, "34");
}

TEST_F(FileCommandsTest, OtherFirstKeyKeepsTheOfferedNumberForEditing) {
  startEditor();
  setLevel(READY_LEVEL);
  editor.currentLevelText = "12";
  keys({"s", "x"});
  type("5\r\r");
  runUntilOutOfKeys();
  EXPECT_TRUE(dir.exists("level125.pic"));
}

TEST_F(FileCommandsTest, CancelledRestartLeavesTheNewNumberOffered) {
  startEditor();
  setLevel(READY_LEVEL);
  editor.currentLevelText = "12";
  keys({"s", "8", KEY_ESC});
  runUntilOutOfKeys();
  EXPECT_EQ(editor.currentLevelText, "8");
  EXPECT_FALSE(dir.exists("level8.pic"));
}

struct TitleCase {
  const char *name;
  const char *offered;  // the title before the save; "" for none
  std::vector<std::string> typed;
  const char *stored;
};

const TitleCase TITLE_CASES[] = {
    {"EnterTakesTheOffer", "Old", {"\r"}, "Old"},
    {"EscAtTheOfferStoresNone", "Old", {"\x1b"}, "(none)"},
    {"LetterRestarts", "Old", {"N", "e", "w", "\r"}, "New"},
    {"BraceRestartsAnOffer", "Old", {"{", "x", "\r"}, "{x"},
    {"BraceCannotBeTyped", "", {"{", "a", "\r"}, "a"},
    {"PlusIsDroppedAndEditingGoesOn", "Old", {"+", "!", "\r"}, "Old!"},
    {"PlusCanBeTypedOnceEditing", "", {"a", "+", "\r"}, "a+"},
    {"NoneIsNotOffered", "(none)", {"T", "\r"}, "T"},
    {"TooLongIsCut", "", {"abcdefghijklmnopqr", "\r"}, "abcdefghijklmnop"},
};

class TitleTest : public EditorTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, StoresTheTitleLine) {
  const TitleCase &c = GetParam();
  startEditor();
  setLevel(READY_LEVEL);
  editor.level.title = c.offered;
  keys({"s"});
  type("1\r");
  then([&] {
    std::string offered = c.offered == std::string("(none)") ? "" : c.offered;
    int length = static_cast<int>(offered.size());
    EXPECT_EQ(shownAt(1, 62, length), offered);
    // The field's cursor blinks right behind the offered text.
    EXPECT_EQ(shownAt(1, 63 + length, 15 - length), std::string(15 - length, ' '));
  });
  for (const std::string &t : c.typed) type(t);
  runUntilOutOfKeys();
  ASSERT_TRUE(dir.exists("level1.pic"));
  EXPECT_EQ(dir.read("level1.pic"), levelFileBytes(READY_LEVEL, READY_NUMBERS, c.stored));
}

INSTANTIATE_TEST_SUITE_P(Save, TitleTest, ::testing::ValuesIn(TITLE_CASES),
                         [](const ::testing::TestParamInfo<TitleCase> &param) {
                           return std::string(param.param.name);
                         });

TEST_F(FileCommandsTest, TypedLetterOverAnOfferBlanksTheOldTitle) {
  startEditor();
  setLevel(READY_LEVEL);
  editor.level.title = "Longer";
  keys({"s"});
  type("1\rZ");
  then([] {
    EXPECT_EQ(shownAt(1, 62, 1), "Z");
    EXPECT_EQ(shownAt(1, 64, 4), "    ");  // the rest of "Longer"; the cursor is between
  });
  keys({KEY_ENTER});
  runUntilOutOfKeys();
}

TEST_F(FileCommandsTest, PathGoesInFrontOfLevelNamesAsTyped) {
  makeDirectory(dir, "sub");
  dir.write("sub/level3.pic", levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Deep"));
  dir.write("sublevel3.pic", levelFileBytes(READY_LEVEL, READY_NUMBERS, "Joined"));
  startEditor();
  keys({"p"});
  then([] {
    EXPECT_EQ(shownAt(1, 32, 24), "Enter new path, or ESC :");
    EXPECT_EQ(fgAt(1, 32), 15);
  });
  type("sub/\r");
  keys({"l"});
  type("3\r");
  runUntilOutOfKeys();
  EXPECT_EQ(editor.pathPrefix, "sub/");
  EXPECT_EQ(editor.level.title, "Deep");

  keys({"P"});
  type("sub\r");
  keys({"l"});
  type("3\r");
  runUntilOutOfKeys();
  EXPECT_EQ(editor.level.title, "Joined");

  keys({"p"});
  type("elsewhere");
  keys({KEY_ESC});
  runUntilOutOfKeys();
  EXPECT_EQ(editor.pathPrefix, "sub");

  keys({"p", KEY_ENTER});
  runUntilOutOfKeys();
  EXPECT_EQ(editor.pathPrefix, "");
}

TEST_F(FileCommandsTest, SaveWritesUnderThePath) {
  startEditor();
  setLevel(READY_LEVEL);
  makeDirectory(dir, "out");
  keys({"p"});
  type("out/\r");
  keys({"s"});
  type("2\r\r");
  runUntilOutOfKeys();
  EXPECT_TRUE(dir.exists("out/level2.pic"));
  EXPECT_FALSE(dir.exists("level2.pic"));
}

// A path that names no directory is a failure of its own: the error screen
// ends the editor, and nothing is written.
TEST_F(FileCommandsTest, SaveUnderAMissingDirectoryEndsWithTheErrorScreen) {
  startEditor();
  setLevel(READY_LEVEL);
  keys({"p"});
  type("nowhere/\r");
  keys({"s"});
  type("2\r\r");
  EXPECT_TRUE(runUntilOutOfKeys());
  EXPECT_TRUE(screenShows("Path not found"));
  EXPECT_FALSE(dir.exists("nowhere/level2.pic"));
  EXPECT_FALSE(dir.exists("level2.pic"));
}

}  // namespace
}  // namespace twf::test
