/*
 * Drives the editor's load, save and path commands with scripted keys and checks the screen, the
 * editor's state and the bytes of the level files. A test puts its files in the scratch directory,
 * starts the editor, queues keys with looks in between, and only then runs the script. Expected
 * files come from levelFileBytes, so a comparison covers mark, rows, numbers and title at once.
 * Failures that show a timed message are mostly run twice: once stopped while the message is up,
 * once to the end of the command.
 */
#include "editor/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>

#include "common/keys.h"
#include "common/level_file.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "editor/state/editor_state.h"
#include "tests/editor/editor_fixture.h"
#include "tests/game/file_size_limit.h"
#include "tests/support/file_modes.h"
#include "tests/support/key_script.h"
#include "tests/support/working_directory.h"

namespace twf::test {
namespace {

namespace hl = console::headless;

// 48 characters, shown from column 32 to 79 of the top row whenever no command is asking for
// something.
const std::string COMMAND_LINE = "<L>oad a Level    <S>ave Level    <E>xit Creator";

// Player at row 3, column 4; plan at column 8; enemies at columns 12, 16, 20.
const std::vector<std::string> READY_LEVEL = {
    "",
    "  #   ■   *   *   *",
    "═══════════════════",
};
// Player at 3,4; enemies at 3,12, 3,16 and 3,20; one plan. These must agree with what setLevel
// finds in READY_LEVEL, or the saved bytes will not match.
const std::vector<int> READY_NUMBERS = {3, 4, 3, 12, 3, 16, 3, 20, 1};

// A second level to load: a ladder, two plans, the player low down.
const std::vector<std::string> OTHER_LEVEL = {
    "*        *        *",
    "├─┤",
    "├─┤  ■ ■      #",
    "══════════════════════",
};
// Read off OTHER_LEVEL: the player is the 15th character of the third row, so screen row 4, column
// 16. The enemies stand in row 2 at columns 2, 11 and 20, and there are two plans.
const std::vector<int> OTHER_NUMBERS = {4, 16, 2, 2, 2, 11, 2, 20, 2};

using FileCommandsTest = EditorTest;

// Lists names of files and directories alike, without going into subdirectories. Comparing the
// whole set shows leftovers that a check for one name would miss.
std::set<std::string> filesIn(const TempDir &dir) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  return names;
}

// Makes missing parents as well, and an existing directory is no error.
void makeDirectory(const TempDir &dir, const std::string &name) {
  std::filesystem::create_directories(dir.file(name));
}

TEST_F(FileCommandsTest, SavedFileHoldsExactlyTheLevelsBytes) {
  startEditor();
  setLevel(READY_LEVEL);
  keys({"s"});
  // The first Enter ends the number prompt, the second the title prompt; no overwrite question
  // comes between them because the level is new.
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
  // The exact set also proves that saving left no temporary file beside the level.
  EXPECT_EQ(filesIn(dir), (std::set<std::string>{"errors.doc", "level12.pic"}));
}

// Esc at the number prompt cancels a save, but at the title prompt it only drops the title: the
// file is still written.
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
  // The second Enter answers the title prompt with nothing typed.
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
  // Answers the overwrite question, which comes up because level7.pic exists.
  keys({"y"});
  type("Ne");
  // Runs with "Ne" typed and Enter still to come, so the file is read while the title prompt is
  // open.
  then([&] {
    EXPECT_EQ(shownAt(1, 32, 30), "Screen Title (Enter if none) :");
    EXPECT_EQ(dir.read("level7.pic"), old);
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"errors.doc", "level7.pic"}));
  });
  type("w\r");
  runUntilOutOfKeys();
  EXPECT_EQ(dir.read("level7.pic"), levelFileBytes(READY_LEVEL, READY_NUMBERS, "New"));
}

// A level that lacks something a save needs, and the message that names it.
struct Refusal {
  const char *name;
  std::vector<std::string> rows;
  const char *message;
};

// The first three cases lack one thing each. The last two lack several and fix the order of the
// checks: player, then plans, then enemies. "  *" has no player, no plan and only one enemy, yet
// only the player is mentioned.
const Refusal REFUSALS[] = {
    {"NoPlayer", {"", "      ■   *   *   *"}, "You forgot to put your man in !!"},
    {"NoPlans", {"", "  #       *   *   *"}, "You must put at least one '■' in !!"},
    {"TwoEnemies", {"", "  #   ■   *   *"}, "You must have three enemies in level !!"},
    {"NoPlayerComesFirst", {"", "  *"}, "You forgot to put your man in !!"},
    {"NoPlansBeforeEnemies", {"", "  #"}, "You must put at least one '■' in !!"},
};

class SaveRefusalTest : public EditorTest, public ::testing::WithParamInterface<Refusal> {};

// The first run stops one second into the message to read it; the second lets it run out and
// measures how long it stayed.
TEST_P(SaveRefusalTest, ShowsItsMessageForTwoSecondsAndWritesNothing) {
  const Refusal &r = GetParam();
  startEditor();
  setLevel(r.rows);
  stopAfter(1.0);
  keys({"s"});
  ASSERT_TRUE(runUntilStopped());
  const std::string message = r.message;
  // The length is counted in CP437 bytes, one per screen cell. "■" takes three bytes in UTF-8, so
  // the size of the message itself would read too many cells.
  EXPECT_EQ(shownAt(1, 32, static_cast<int>(console::cp437(message).size())), message);
  EXPECT_EQ(fgAt(1, 32), 30);
  EXPECT_EQ(bgAt(1, 32), 0);

  // Once more to the end: two seconds, then the command line is back.
  double pressed = 0;
  // Taken just before "s" is handed out. The next look runs at the first poll after the message,
  // so the difference is the time the message held the editor, with 0.2 seconds of tolerance.
  then([&] { pressed = hl::now(); });
  keys({"s"});
  then([&] {
    EXPECT_GE(hl::now() - pressed, 2.0);
    EXPECT_LT(hl::now() - pressed, 2.2);
    EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);
  });
  type("1\r\r");  // a number prompt would take these; the editor does not ask
  runUntilOutOfKeys();
  // Had the number prompt opened, the "1" and the two Enters would have saved this file.
  EXPECT_FALSE(dir.exists("level1.pic"));
  EXPECT_EQ(editor.currentLevelText, "");
}

INSTANTIATE_TEST_SUITE_P(Save, SaveRefusalTest, ::testing::ValuesIn(REFUSALS),
                         [](const ::testing::TestParamInfo<Refusal> &param) {
                           // The case name becomes the end of the test's name, so it may hold only
                           // letters and digits and must not occur twice in the table.
                           return std::string(param.param.name);
                         });

TEST_F(FileCommandsTest, FirstSaveOffersNoNumberAndEscWritesNothing) {
  startEditor();
  setLevel(READY_LEVEL);
  keys({"s"});
  then([] {
    EXPECT_EQ(shownAt(1, 32, 24), " Save as Level Number : ");
    // The prompt fills columns 32 to 55 and the field starts at 56, where the cursor stands.
    // Columns 57 to 79 must be blank.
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
  // The letters are dropped as they are typed, which leaves "12"; the second Enter takes the empty
  // title.
  type("a1b2\r\r");
  runUntilOutOfKeys();
  EXPECT_TRUE(dir.exists("level12.pic"));
}

// The file name is made from the text typed, not from its value, so "0" and "000" are different
// levels.
TEST_F(FileCommandsTest, ZeroAndTripleZeroNameTwoFiles) {
  startEditor();
  setLevel(READY_LEVEL);
  keys({"s"});
  type("0\rzero\r");
  runUntilOutOfKeys();
  // Without this the second save would offer "0". Clearing it makes the prompt start empty again.
  editor.currentLevelText.clear();
  keys({"s"});
  type("000\r");
  then([] { EXPECT_EQ(shownAt(1, 32, 30), "Screen Title (Enter if none) :"); });  // no overwrite question
  keys({KEY_ENTER});
  runUntilOutOfKeys();
  EXPECT_EQ(dir.read("level0.pic"), levelFileBytes(READY_LEVEL, READY_NUMBERS, "zero"));
  // The title of the first save is offered again and taken with Enter, so both files carry "zero".
  EXPECT_EQ(dir.read("level000.pic"), levelFileBytes(READY_LEVEL, READY_NUMBERS, "zero"));
}

TEST_F(FileCommandsTest, LoadShowsTheLevelAndTakesItsBookkeeping) {
  dir.write("level7.pic", levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Ladders"));
  startEditor();
  // The arrows bring the cursor to row 3, column 3, away from where it starts, so the check
  // further down can tell a cursor that stayed from one that was put back.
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
  // Read from column 1, to show that the blank in front of the row is kept as well.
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
  // A level just loaded counts as unchanged, unlike one entered by setLevel.
  EXPECT_FALSE(editor.modified);
}

TEST_F(FileCommandsTest, LoadCountsEmptyEnemySlots) {
  // The second enemy's row and column are 0, which marks an empty slot. Slots one and three hold
  // the enemies at columns 2 and 6, so the count is 2 although the last slot is in use.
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
  // OTHER_LEVEL takes up rows 2 to 5, so four steps down from the top left corner reach row 6, the
  // first empty one. Both letters would place a player there if the loaded one did not count as
  // placed.
  keys({KEY_CTRL_HOME, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, "m", "M"});
  runUntilOutOfKeys();
  EXPECT_EQ(levelCharAt(6, 2), ' ');
  // Where the second letter would fall if the first had moved the cursor on.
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
  // Queued between the digit and Enter, so that the time runs from the moment the load begins.
  stopAfter(1.5);
  keys({KEY_ENTER});
  ASSERT_TRUE(runUntilStopped());
  EXPECT_EQ(shownAt(1, 60, 18), "File Not Found !!!");
  EXPECT_EQ(fgAt(1, 60), 30);

  // The stop cut the first load short with its message still up. This one runs to its end, after
  // which the screen must be the same as before the first.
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
  // Replaces only the mark in the file's first byte. The rest is still a complete level, so
  // nothing else can be the reason for turning it down.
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
  // Esc drops the "7" already typed; the second "l" then gets Enter on an empty field.
  keys({KEY_ESC, "l", KEY_ENTER});
  runUntilOutOfKeys();
  // Still 0, as no player was ever entered; loading level 7 would have made it 4.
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
    // The 24 characters of the prompt, then the offered "12" from column 56 on.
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
  // Enter takes the offered number again and brings back the same question. The capital letter
  // shows that both cases are accepted.
  keys({KEY_ENTER, "Y"});
  then([] { EXPECT_EQ(shownAt(1, 32, 33), "Screen Title (Enter if none) :Old"); });
  keys({KEY_ENTER});
  runUntilOutOfKeys();

  // The expected file is OTHER_LEVEL filled up to the full number of rows, with a plan at column 2
  // of the last one. The plan count, last of the numbers, goes from 2 to 3.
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
  // "N" leads back to the number prompt, not out of the command, so it takes Esc to leave.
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
  // "8" replaces the offered "7" instead of being added to it. As level 8 is new, the two Enters
  // go to the number and the title.
  keys({"s", "8", KEY_ENTER, KEY_ENTER});  // a new number; the offered title as it is
  runUntilOutOfKeys();
  EXPECT_EQ(dir.read("level8.pic"), bytes);
  EXPECT_EQ(dir.read("level7.pic"), bytes);
}

// A title line in quotes loads as the text inside them; saved again, it
// is quoted again and loads the same.
TEST_F(FileCommandsTest, QuotedTitleLoadsSavesAndLoadsTheSame) {
  for (const std::string &title : {std::string("a,b"), std::string(" lead"), std::string(" ")}) {
    SCOPED_TRACE("[" + title + "]");
    // The framework calls this once per test, but each title needs a fresh console and editor. The
    // script is empty by then, since the run before has used it up.
    SetUp();
    // A level8.pic from the round before would bring up the overwrite question, which the script
    // does not answer. Removing a file that is not there is no error.
    std::filesystem::remove(dir.file("level8.pic"));
    const std::string bytes = levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "\"" + title + "\"");
    dir.write("level7.pic", bytes);
    startEditor();
    keys({"l"});
    type("7\r");
    // Looks between load and save, to tell a title read wrongly from one written wrongly.
    then([&] { EXPECT_EQ(editor.level.title, title); });
    keys({"s", "8", KEY_ENTER, KEY_ENTER});
    keys({"l"});
    type("8\r");
    runUntilOutOfKeys();
    EXPECT_EQ(dir.read("level8.pic"), bytes);
    EXPECT_EQ(editor.level.title, title);
    // One cell more than the title, so that a closing quote left on the screen would be seen.
    EXPECT_EQ(shownAt(1, 10, static_cast<int>(title.size()) + 1), title + " ");
  }
}

// Short row lines, as another tool may leave them, come back padded.
TEST_F(FileCommandsTest, ShortRowLinesAreSavedPadded) {
  std::string bytes = levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Ladders");
  std::string shortened;
  std::size_t start = 0;
  // Cuts trailing blanks from every line but leaves at least one character: an empty row shrinks
  // to a single blank, and " 4 " becomes " 4". Line ends stay as they are.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = bytes.substr(start, end - start);
    while (line.size() > 1 && line.back() == ' ') line.pop_back();
    shortened += line + "\r\n";
  }
  // Makes sure something was really cut; otherwise the comparison at the end would prove nothing.
  ASSERT_LT(shortened.size(), bytes.size());
  dir.write("level7.pic", shortened);
  startEditor();
  keys({"l"});
  type("7\r");
  // Enter takes the offered 7, "y" overwrites the shortened file, and the last Enter keeps the
  // title.
  keys({"s", KEY_ENTER, "y", KEY_ENTER});
  runUntilOutOfKeys();
  EXPECT_EQ(dir.read("level7.pic"), bytes);
}

TEST_F(FileCommandsTest, EscAtTheOfferedNumberWritesNothing) {
  startEditor();
  setLevel(READY_LEVEL);
  // Set by hand to stand for an earlier load or save, which is where an offered number comes from.
  editor.currentLevelText = "12";
  keys({"s", KEY_ESC});
  runUntilOutOfKeys();
  EXPECT_FALSE(dir.exists("level12.pic"));
  EXPECT_EQ(editor.currentLevelText, "12");
  EXPECT_EQ(shownAt(1, 32, 48), COMMAND_LINE);
}

// With a number on offer, a digit as the first key starts a new number. Later digits are added to
// it, so "3" and "4" give 34, not 1234.
TEST_F(FileCommandsTest, TypedDigitRestartsTheOfferedNumber) {
  startEditor();
  setLevel(READY_LEVEL);
  editor.currentLevelText = "12";
  keys({"s", "3"});
  then([] {
    EXPECT_EQ(shownAt(1, 56, 1), "3");
    EXPECT_EQ(shownAt(1, 58, 1), " ");  // the old "2"; the field's cursor is between
    // The new number replaces the current one while it is being typed, before Enter.
    EXPECT_EQ(editor.currentLevelText, "3");
  });
  type("4\r\r");
  runUntilOutOfKeys();
  EXPECT_TRUE(dir.exists("level34.pic"));
  EXPECT_FALSE(dir.exists("level12.pic"));
  EXPECT_EQ(editor.currentLevelText, "34");
}

// "x" is no digit and is dropped, but as the first key it still turns the offer into text being
// edited. The "5" is therefore added: "12" becomes "125".
TEST_F(FileCommandsTest, OtherFirstKeyKeepsTheOfferedNumberForEditing) {
  startEditor();
  setLevel(READY_LEVEL);
  editor.currentLevelText = "12";
  keys({"s", "x"});
  type("5\r\r");
  runUntilOutOfKeys();
  EXPECT_TRUE(dir.exists("level125.pic"));
}

// Esc prevents the save but does not bring back the "12" that the typed digit replaced.
TEST_F(FileCommandsTest, CancelledRestartLeavesTheNewNumberOffered) {
  startEditor();
  setLevel(READY_LEVEL);
  editor.currentLevelText = "12";
  keys({"s", "8", KEY_ESC});
  runUntilOutOfKeys();
  EXPECT_EQ(editor.currentLevelText, "8");
  EXPECT_FALSE(dir.exists("level8.pic"));
}

// One title entry: what the prompt offers, the keys pressed and the title line expected in the
// file.
struct TitleCase {
  const char *name;
  const char *offered;  // the title before the save; "" for none
  std::vector<std::string> typed;
  const char *stored;
};

// The first key on an offered title decides whether it is replaced or edited, so the same
// character can act differently at the start and later. "TooLongIsCut" types 18 letters and keeps
// 16, up to "p". In "DeleteLeavesNoLeadingBlank" three steps left reach the "A", but deleting it
// would leave " B", so the title stays "A B". With "AB" the same deletion leaves "B" and is
// carried out. In "QuoteCannotJoinAQuotedTitle" the "!" lands behind the "b", so the first
// KEY_LEFT only opened the offer for editing at its end.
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
    // What a title line would lose on reading cannot be typed.
    {"CommaIsRefused", "", {"Up, and away\r"}, "Up and away"},
    {"LeadingBlankIsRefused", "", {"  Spaced\r"}, "Spaced"},
    {"LeadingQuoteIsRefused", "", {"\"Hi\" there\r"}, "Hi\" there"},
    {"InnerBlankAndQuoteAreKept", "", {"A \"b\" c\r"}, "A \"b\" c"},
    {"BlankDoesNotRestartAnOffer", "Old", {" ", "!", "\r"}, "Old!"},
    {"CommaDoesNotRestartAnOffer", "Old", {",", "\r"}, "Old"},
    {"DeleteLeavesNoLeadingBlank", "", {"A B", KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_DELETE, "\r"}, "A B"},
    {"DeleteOfAnotherFirstCharacter", "", {"AB", KEY_LEFT, KEY_LEFT, KEY_DELETE, "\r"}, "B"},
    // A loaded title that needs quotes to read back is written in them.
    {"OfferedCommaIsQuoted", "a,b", {"\r"}, "\"a,b\""},
    {"OfferedLeadingBlankIsQuoted", " ab", {"\r"}, "\" ab\""},
    {"QuoteCannotJoinAQuotedTitle", "a,b", {KEY_LEFT, "\"", "!", "\r"}, "\"a,b!\""},
};

class TitleTest : public EditorTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, StoresTheTitleLine) {
  const TitleCase &c = GetParam();
  startEditor();
  setLevel(READY_LEVEL);
  // Set after the level is in place and before "s", since the prompt takes its offer from here.
  editor.level.title = c.offered;
  keys({"s"});
  type("1\r");
  then([&] {
    // "(none)" stands for a missing title, so the field must then be empty.
    std::string offered = c.offered == std::string("(none)") ? "" : c.offered;
    int length = static_cast<int>(offered.size());
    EXPECT_EQ(shownAt(1, 62, length), offered);
    // The field's cursor blinks right behind the offered text.
    EXPECT_EQ(shownAt(1, 63 + length, 15 - length), std::string(15 - length, ' '));
  });
  for (const std::string &t : c.typed) {
    // An extended key has to go in as one key; type() would split its string into single
    // characters.
    if (console::isExtendedKey(t)) {
      keys({t});
    } else {
      type(t);
    }
  }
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
    // "Longer" covered columns 62 to 67. "Z" is at 62 and the cursor at 63, so 64 to 67 must have
    // lost their "nger".
    EXPECT_EQ(shownAt(1, 64, 4), "    ");  // the rest of "Longer"; the cursor is between
  });
  keys({KEY_ENTER});
  runUntilOutOfKeys();
}

// The path is joined to the file name without adding a slash: "sub/" loads sub/level3.pic, while
// "sub" loads sublevel3.pic. The two files have different titles, which show the one that was
// read.
TEST_F(FileCommandsTest, PathGoesInFrontOfLevelNamesAsTyped) {
  // A relative path is taken from the working directory, so that has to be the scratch directory
  // before the editor starts.
  test::InWorkingDirectory startedIn(dir.path());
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
  EXPECT_EQ(editor.pathPrefix, "./sub/");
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
  // Esc keeps the path set before and drops the text typed.
  EXPECT_EQ(editor.pathPrefix, "./sub");

  keys({"p", KEY_ENTER});
  runUntilOutOfKeys();
  // Enter on the empty field removes the path altogether, the "./" included.
  EXPECT_EQ(editor.pathPrefix, "");
}

// A relative path starts in the directory the editor was started from,
// not in the player's directory (the file root here).
TEST_F(FileCommandsTest, SaveWritesUnderThePath) {
  makeDirectory(dir, "work");
  makeDirectory(dir, "work/out");
  makeDirectory(dir, "out");
  test::InWorkingDirectory startedIn(dir.file("work"));
  startEditor();
  setLevel(READY_LEVEL);
  keys({"p"});
  type("out/\r");
  keys({"s"});
  type("2\r\r");
  runUntilOutOfKeys();
  // The three places tell the cases apart: under the working directory as wanted, under the file
  // root, or with the path left out.
  EXPECT_TRUE(dir.exists("work/out/level2.pic"));
  EXPECT_FALSE(dir.exists("out/level2.pic"));
  EXPECT_FALSE(dir.exists("level2.pic"));
}

struct SaveFailure {
  const char *name;
  const char *path;  // typed at "p" first; empty for none
  const char *message;
  rlim_t sizeLimit;        // a full disk after this many bytes; 0 for none
  mode_t levelMode;        // of level2.pic when it is there
  bool asksTitle;          // the failure comes only when the file is written
  bool levelExists;        // level2.pic is there, and the save overwrites it
  bool readOnlyDirectory;  // the play directory takes no new file
};

// The 100-byte limit is far below the size of a level, so the write breaks off partway. Only
// "TargetIsADirectory" fails right after the number, before a title is asked. In the last case the
// directory takes no new file but level2.pic may be written, so the save works on the file itself,
// and the old level must still survive the full disk.
const SaveFailure SAVE_FAILURES[] = {
    {"NoSuchDirectory", "nowhere/", "Cannot save: Path not found !!", 0, 0644, true, false, false},
    {"TargetIsADirectory", "", "Cannot save: Path/File access error !!", 0, 0644, false, false, false},
    {"FullDisk", "", "Cannot save: Disk full !!", 100, 0644, true, true, false},
    {"FullDiskForANewLevel", "", "Cannot save: Disk full !!", 100, 0644, true, false, false},
    {"ReadOnlyDirectory", "", "Cannot save: Permission denied !!", 0, 0644, true, false, true},
    {"ReadOnlyDirectoryAndFile", "", "Cannot save: Permission denied !!", 0, 0444, true, true, true},
    {"ReadOnlyDirectoryAndFullDisk", "", "Cannot save: Disk full !!", 100, 0644, true, true, true},
};

// Row r (1-25) of a screen dump.
std::string rowOf(const std::string &dump, int row) {
  // Skips row - 1 line ends. For a last row without one, find gives npos and substr takes the rest
  // of the dump. The row has to exist in the dump.
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) start = dump.find('\n', start) + 1;
  return dump.substr(start, dump.find('\n', start) - start);
}

// Scripts and checks one failing save. Findings are collected as text, because an expectation that
// fails in a child process would not reach the test that started it.
class SaveFailureTest : public EditorTest, public ::testing::WithParamInterface<SaveFailure> {
 protected:
  // The whole save, with what went wrong as text (run in a child process
  // where the directory's mode must bind).
  std::string failSave(const std::string &old) {
    const SaveFailure &c = GetParam();
    // Held by pointer so that the limit exists only in the cases that want it, and stays in force
    // for both saves until the function returns.
    std::unique_ptr<FileSizeLimit> diskFull;
    if (c.sizeLimit != 0) diskFull = std::make_unique<FileSizeLimit>(c.sizeLimit);
    std::string problems;
    // Once to see the message (the stop cuts the command short there) ...
    std::string before;
    startSave(true, before);
    if (!runUntilStopped()) return "the editor ended or ran out of keys before the message";
    const std::string message = c.message;
    expectSame(problems, "message", shownAt(1, 32, static_cast<int>(message.size())), message);
    expectSame(problems, "message colour", std::to_string(fgAt(1, 32)), "30");
    // ... and once to its end.
    startSave(false, before);
    if (runUntilOutOfKeys()) return problems + "the editor ended";
    // Editing goes on with the level, its title and number as they were.
    for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
      // Compared row by row, so that the text names the row that differs.
      expectSame(problems, "row " + std::to_string(row), rowOf(hl::screenDump(), row), rowOf(before, row));
    }
    // "Lost" was typed at the title prompt, where that is asked; a save that fails must not take
    // it over.
    expectSame(problems, "title", editor.level.title, "Kept");
    expectSame(problems, "number", editor.currentLevelText, "");
    expectSame(problems, "player", std::to_string(editor.level.playerCol), "4");
    expectSame(problems, "enemies", std::to_string(editor.enemyCount), "3");
    if (c.levelExists) expectSame(problems, "old level", dir.read("level2.pic"), old);
    std::set<std::string> wanted = {"errors.doc"};
    // The name is expected when an old level is there, and also when a directory holds it, which
    // is the case that asks no title.
    if (c.levelExists || !c.asksTitle) wanted.insert("level2.pic");
    if (filesIn(dir) != wanted) problems += "files left behind; ";
    return problems;
  }

  // Scripts the save; before receives the screen before it.
  void startSave(bool stopAtTheMessage, std::string &before) {
    const SaveFailure &c = GetParam();
    startEditor();
    // Set before setLevel, so the title is already in place when the screen is rebuilt and later
    // recorded.
    editor.level.title = "Kept";
    setLevel(READY_LEVEL);
    editor.currentLevelText.clear();
    editor.pathPrefix.clear();
    // Runs before the path is typed. The string is filled only when the script runs, so it must
    // outlive this function.
    then([&before] { before = hl::screenDump(); });
    if (*c.path != '\0') {
      keys({"p"});
      type(std::string(c.path) + "\r");
    }
    keys({"s"});
    type("2");
    // The stop belongs directly before the Enter that brings the message: here the one after the
    // number, further down the one after the title.
    if (stopAtTheMessage && !c.asksTitle) stopAfter(1.0);
    keys({KEY_ENTER});
    if (!c.asksTitle) return;
    if (c.levelExists) keys({"y"});
    type("Lost");
    if (stopAtTheMessage) stopAfter(1.0);
    keys({KEY_ENTER});
  }
};

TEST_P(SaveFailureTest, ShowsWhyOnTheCommandLineAndKeepsTheLevel) {
  const SaveFailure &c = GetParam();
  const std::string old = levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Old");
  if (c.levelExists) {
    dir.write("level2.pic", old);
    ::chmod(dir.file("level2.pic").c_str(), c.levelMode);
  }
  // A directory with the level's name takes the place of the file.
  if (!c.asksTitle) makeDirectory(dir, "level2.pic");
  if (!c.readOnlyDirectory) {
    EXPECT_EQ(failSave(old), "");
    return;
  }
  ::chmod(dir.path().c_str(), 0555);
  // File modes do not hold back a privileged user, so the save runs in a child process that obeys
  // them. The directory is made read-only just before and writable again right after, before any
  // result can end the test.
  std::string problems = inChildObeyingFileModes([&] { return failSave(old); });
  ::chmod(dir.path().c_str(), 0700);
  // Where modes cannot be made to bind, the case says nothing about the editor and is skipped.
  if (problems == MODES_CANNOT_BIND) GTEST_SKIP() << problems;
  EXPECT_EQ(problems, "");
}

INSTANTIATE_TEST_SUITE_P(Save, SaveFailureTest, ::testing::ValuesIn(SAVE_FAILURES),
                         [](const ::testing::TestParamInfo<SaveFailure> &param) {
                           return std::string(param.param.name);
                         });

// A file that may be written in a directory that takes no new file is saved
// in place.
TEST_F(FileCommandsTest, SaveOverAWritableFileInAReadOnlyDirectory) {
  dir.write("level2.pic", levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Old"));
  ::chmod(dir.path().c_str(), 0555);
  std::string problems = inChildObeyingFileModes([&] {
    std::string found;
    startEditor();
    setLevel(READY_LEVEL);
    keys({"s"});
    // Number, Enter, then the "y" for the overwrite question.
    type("2\ry");
    type("New\r");
    // Built as a std::string because both returns of the lambda must have the same type.
    if (runUntilOutOfKeys()) return std::string("the editor ended");
    expectSame(found, "level", dir.read("level2.pic"), levelFileBytes(READY_LEVEL, READY_NUMBERS, "New"));
    expectSame(found, "number", editor.currentLevelText, "2");
    return found;
  });
  ::chmod(dir.path().c_str(), 0700);
  if (problems == MODES_CANNOT_BIND) GTEST_SKIP() << problems;
  EXPECT_EQ(problems, "");
}

// A file the editor cannot use as a level: a message on the command line,
// the level on screen and in memory as it was, editing goes on.
struct DamagedLoad {
  const char *name;
  const char *text;  // the line's new text; "<end>": the file ends before it; "<dir>": no file
  const char *message;
  int line;  // 1-33
  int col;   // of the message
};

const DamagedLoad DAMAGED_LOADS[] = {
    {"ShortFile", "<end>", "File is damaged !!!", 12, 60},
    {"NoTitleLine", "<end>", "File is damaged !!!", 33, 60},
    {"NumberTooLarge", " 40000 ", "File is damaged !!!", 32, 60},
    {"PlayerOnTheStatusLine", " 25 ", "File is damaged !!!", 24, 60},
    {"EnemyOnTheFrame", " 80 ", "File is damaged !!!", 27, 60},
    {"EnemyOnTheLegend", " 24 ", "File is damaged !!!", 28, 60},
    // A name the reader cannot open as a file is no reason to end the editor.
    {"ADirectory", "<dir>", "Cannot load: Path/File access error !!", 0, 32},
};

class DamagedLoadTest : public EditorTest, public ::testing::WithParamInterface<DamagedLoad> {};

TEST_P(DamagedLoadTest, ShowsAMessageAndKeepsTheLevel) {
  const DamagedLoad &c = GetParam();
  std::string bytes = levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "Ladders");
  std::string damaged;
  std::size_t start = 0;
  // Copies the file line by line with the one line exchanged. For "<end>" it stops there, so the
  // file ends with the line break of the line before.
  for (int line = 1; line <= 33; ++line) {
    std::size_t end = bytes.find("\r\n", start);
    if (line == c.line && std::string(c.text) == "<end>") break;
    damaged += (line == c.line ? std::string(c.text) : bytes.substr(start, end - start)) + "\r\n";
    start = end + 2;
  }
  if (std::string(c.text) == "<dir>") {
    makeDirectory(dir, "level7.pic");
  } else {
    dir.write("level7.pic", damaged);
  }
  startEditor();
  setLevel(READY_LEVEL);
  // Title and number differ from those in the file ("Ladders" and 7), so any value taken over from
  // it would show.
  editor.level.title = "Mine";
  editor.currentLevelText = "3";
  std::string before;
  then([&] { before = hl::screenDump(); });
  keys({"l"});
  type("7");
  stopAfter(1.0);
  keys({KEY_ENTER});
  ASSERT_TRUE(runUntilStopped());
  const std::string message = c.message;
  EXPECT_EQ(shownAt(1, c.col, static_cast<int>(message.size())), message);
  EXPECT_EQ(fgAt(1, c.col), 30);
  // The stop cut the message short; once more to the end of the command.
  keys({"l"});
  type("7\r");
  // False means that the script was used up and the editor was still running.
  EXPECT_FALSE(runUntilOutOfKeys());
  EXPECT_EQ(hl::screenDump(), before);
  EXPECT_EQ(editor.level.playerRow, 3);
  EXPECT_EQ(editor.level.playerCol, 4);
  // The third enemy is checked, the last position in the file, to show that no part of the numbers
  // was taken over.
  EXPECT_EQ(editor.level.enemyCol[3], 20);
  EXPECT_EQ(editor.enemyCount, 3);
  EXPECT_EQ(editor.level.planCount, 1);
  EXPECT_EQ(editor.level.title, "Mine");
  EXPECT_EQ(editor.currentLevelText, "3");
  // A save now writes the level that was kept, nothing of the damaged file.
  keys({"s", "4", KEY_ENTER, KEY_ENTER});
  runUntilOutOfKeys();
  EXPECT_EQ(dir.read("level4.pic"), levelFileBytes(READY_LEVEL, READY_NUMBERS, "Mine"));
}

INSTANTIATE_TEST_SUITE_P(Load, DamagedLoadTest, ::testing::ValuesIn(DAMAGED_LOADS),
                         [](const ::testing::TestParamInfo<DamagedLoad> &param) {
                           return std::string(param.param.name);
                         });

TEST_F(FileCommandsTest, LoadedTitleIsCutToSixteenCharacters) {
  dir.write("level7.pic", levelFileBytes(OTHER_LEVEL, OTHER_NUMBERS, "A very long title indeed"));
  startEditor();
  keys({"l"});
  type("7\r");
  runUntilOutOfKeys();
  EXPECT_EQ(editor.level.title, "A very long titl");
  // The 17th cell must be blank: the "e" that was cut off is not drawn either.
  EXPECT_EQ(shownAt(1, 10, 17), "A very long titl ");
}

}  // namespace
}  // namespace twf::test
