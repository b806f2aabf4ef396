// Level files: the writer's bytes, the game's and the editor's readers, and
// hand-made files that must end in the right error instead of a crash.
#include "common/level_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/display.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "tests/support/temp_dir.h"

namespace twf {
namespace {

namespace hl = console::headless;

// Spelled out because the tests compare and build files byte by byte; a bare newline would be a
// different file.
const std::string CRLF = "\r\n";

// The 33 lines of a level file, each ended by CRLF.
std::string levelBytes(const std::string &mark, const std::vector<std::string> &rows,
                       const std::vector<std::string> &numbers, const std::string &title) {
  // One mark, 22 rows, nine numbers and a title make the 33 lines. Nothing is checked or padded
  // here, so callers can build damaged files by passing odd rows or numbers.
  std::string bytes = mark + CRLF;
  for (const std::string &row : rows) bytes += row + CRLF;
  for (const std::string &number : numbers) bytes += number + CRLF;
  return bytes + title + CRLF;
}

std::vector<std::string> blankRows() { return std::vector<std::string>(LEVEL_ROWS, std::string(79, ' ')); }

const std::vector<std::string> NUMBERS = {" 23 ", " 2 ", " 2 ", " 5 ", " 3 ", " 6 ", " 4 ", " 7 ", " 1 "};

// A small level as the editor keeps it.
LevelData sampleLevel() {
  LevelData level;
  // Slot 0 of rows stays unused. Row i is drawn on screen row i + 1, below the top frame.
  for (int i = 1; i <= LEVEL_ROWS; ++i) level.rows[i] = std::string(79, ' ');
  level.rows[1] = " *" + std::string(77, ' ');
  // cp437 turns each of these characters into one byte, so replacing three bytes keeps the row at
  // 79.
  level.rows[2].replace(4, 3, console::cp437("├─┤"));
  level.rows[5].replace(9, 1, console::cp437("■"));
  // Two characters, ten line pieces and 67 blanks add up to 79 again; a row of another length
  // would not survive the round trip unchanged.
  level.rows[22] = " #" + console::cp437("══════════") + std::string(67, ' ');
  level.playerRow = 23;
  level.playerCol = 2;
  level.enemyRow[1] = 2;
  level.enemyCol[1] = 2;
  level.enemyRow[2] = 3;
  level.enemyCol[2] = 6;
  level.enemyRow[3] = 10;
  // Column 79 is the last one inside the frame, so this enemy tests the edge that is still
  // allowed.
  level.enemyCol[3] = 79;
  level.planCount = 1;
  level.title = "Cellar";
  return level;
}

// Gives each test its own directory. Calling SetUp again inside a loop resets the console but
// keeps that directory, so a file written by one case is still there for the next unless it is
// overwritten.
class LevelFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes the temporary directory the place where the console opens plain names such as
    // "level3.pic", so that dir.read and the level functions see the same file.
    hl::reset(43200.0, dir.path());
    display = Display{};
  }
  test::TempDir dir;
};

// The number is used as text: "007" keeps its zeros, so it names a different file from "7".
TEST_F(LevelFileTest, FileNameIsLevelNumberPic) {
  EXPECT_EQ(levelFileName("7"), "level7.pic");
  EXPECT_EQ(levelFileName("007"), "level007.pic");
  EXPECT_EQ(levelFileName("120"), "level120.pic");
}

// Pins the exact layout, including the blank before and after each number and the CRLF behind the
// title, and checks that the file is closed afterwards.
TEST_F(LevelFileTest, WriterBytes) {
  LevelData level = sampleLevel();
  writeLevelFile("level3.pic", level);
  std::string want = "\x05\r\n";
  for (int i = 1; i <= LEVEL_ROWS; ++i) want += level.rows[i] + "\r\n";
  want +=
      " 23 \r\n 2 \r\n 2 \r\n 2 \r\n 3 \r\n 6 \r\n 10 \r\n 79 \r\n 1 \r\n"
      "Cellar\r\n";
  EXPECT_EQ(dir.read("level3.pic"), want);
  EXPECT_FALSE(console::fileIsOpen());
}

TEST_F(LevelFileTest, WriterPutsNoTitleForAnEmptyTitle) {
  LevelData level = sampleLevel();
  level.title.clear();
  writeLevelFile("level1.pic", level);
  std::string bytes = dir.read("level1.pic");
  // The last 8 bytes are the six of "(none)" and the CRLF.
  EXPECT_EQ(bytes.substr(bytes.size() - 8), "(none)\r\n");
}

// Write, read, write again: the second file must equal the first, so opening and saving a level in
// the editor does not alter it.
TEST_F(LevelFileTest, EditorRoundTripKeepsEveryByte) {
  LevelData level = sampleLevel();
  writeLevelFile("level12.pic", level);
  std::string first = dir.read("level12.pic");

  LevelData read;
  // Starts at a value the reader cannot count, so the later 3 must have come from the call.
  int enemies = -1;
  ASSERT_TRUE(readLevelFileForEdit("level12.pic", read, enemies));
  for (int i = 1; i <= LEVEL_ROWS; ++i) EXPECT_EQ(read.rows[i], level.rows[i]) << "row " << i;
  EXPECT_EQ(read.playerRow, 23);
  EXPECT_EQ(read.playerCol, 2);
  EXPECT_EQ(read.enemyRow[3], 10);
  EXPECT_EQ(read.enemyCol[3], 79);
  EXPECT_EQ(read.planCount, 1);
  EXPECT_EQ(read.title, "Cellar");
  EXPECT_EQ(enemies, 3);

  writeLevelFile("level12.pic", read);
  EXPECT_EQ(dir.read("level12.pic"), first);
}

// For play each row loses its first character and is padded to 78, but a longer row is not cut: 91
// characters in the file become 90.
TEST_F(LevelFileTest, GameReaderFillsThePlayLevel) {
  std::vector<std::string> rows = blankRows();
  rows[0] = " " + std::string(78, 'a');
  rows[1] = " ab";                       // shorter: padded to 78
  rows[2] = " " + std::string(90, 'L');  // longer: kept whole
  rows[3] = "X" + std::string(78, 'b');  // the first character is dropped whatever it is
  dir.write("level4.pic", levelBytes("\x05", rows, NUMBERS, "Deep Well"));
  PlayLevelFile level = readLevelFileForPlay("level4.pic");
  EXPECT_EQ(level.rows[1], std::string(78, 'a'));
  EXPECT_EQ(level.rows[2], "ab" + std::string(76, ' '));
  EXPECT_EQ(level.rows[3], std::string(90, 'L'));
  EXPECT_EQ(level.rows[4], std::string(78, 'b'));
  EXPECT_EQ(level.rows[22], std::string(78, ' '));
  EXPECT_EQ(level.playerRow, 23);
  EXPECT_EQ(level.playerCol, 2);
  EXPECT_EQ(level.enemyRow[1], 2);
  EXPECT_EQ(level.enemyCol[1], 5);
  EXPECT_EQ(level.enemyRow[2], 3);
  EXPECT_EQ(level.enemyCol[2], 6);
  EXPECT_EQ(level.enemyRow[3], 4);
  EXPECT_EQ(level.enemyCol[3], 7);
  EXPECT_EQ(level.plansLeft, 1);
  EXPECT_EQ(level.title, "Deep Well");
  EXPECT_FALSE(console::fileIsOpen());
}

// The readers differ on "(none)": the game gets a single blank, the editor an empty string that
// the writer turns back into "(none)".
struct TitleCase {
  std::string stored;
  std::string forPlay, forEdit;
};

TEST_F(LevelFileTest, TitlesAsTheTwoReadersSeeThem) {
  const TitleCase cases[] = {
      {"(none)", " ", ""},
      {"Hi, there", "Hi", "Hi"},          // a comma ends the field
      {"   Spaced", "Spaced", "Spaced"},  // leading blanks are lost
      {"Plain", "Plain", "Plain"},
      // A hand-made title longer than the status line's field is cut.
      {"Seventeen letters", "Seventeen letter", "Seventeen letter"},
      {"A title of twenty-nine chars", "A title of twent", "A title of twent"},
      {"Sixteen exactly!", "Sixteen exactly!", "Sixteen exactly!"},
  };
  for (const TitleCase &c : cases) {
    SCOPED_TRACE(c.stored);
    dir.write("level5.pic", levelBytes("\x05", blankRows(), NUMBERS, c.stored));
    EXPECT_EQ(readLevelFileForPlay("level5.pic").title, c.forPlay);
    LevelData level;
    int enemies = 0;
    ASSERT_TRUE(readLevelFileForEdit("level5.pic", level, enemies));
    EXPECT_EQ(level.title, c.forEdit);
  }
}

// Every printable character alone, before and after each character a field
// read treats apart, between two letters, behind blanks and between commas
// reads back unchanged in both readers, unless the title needs the quotes
// and holds a double quote (the title field never makes one of those).
TEST_F(LevelFileTest, EveryTitleThatReadsBackSurvivesBothReaders) {
  // The characters combined with each printable one: the three that can change how a field is
  // read, and a plain letter for comparison.
  const std::string special = " ,\"a";
  std::vector<std::string> titles;
  // Each of the 95 characters adds 1 + 8 + 3 = 12 titles, 1140 in all. Some occur twice, which
  // does no harm.
  for (char a = ' '; a <= '~'; ++a) {
    titles.emplace_back(1, a);
    for (char b : special) {
      titles.push_back(std::string{a, b});
      titles.push_back(std::string{b, a});
    }
    // The std::string is needed: adding a char to a bare literal would move a pointer instead of
    // joining text.
    titles.push_back(std::string("x") + a + "y");
    titles.push_back(std::string("  ") + a);
    titles.push_back(std::string(",") + a + ",");
  }
  LevelData level = sampleLevel();
  int refused = 0;
  for (const std::string &title : titles) {
    // A refused title is not written, but it must contain a double quote; any other refusal is an
    // error in titleReadsBack.
    if (!titleReadsBack(title)) {
      EXPECT_NE(title.find('"'), std::string::npos) << "[" << title << "]";
      ++refused;
      continue;
    }
    level.title = title;
    writeLevelFile("level5.pic", level);
    ASSERT_EQ(readLevelFileForPlay("level5.pic").title, title) << "[" << title << "]";
    LevelData read;
    int enemies = 0;
    ASSERT_TRUE(readLevelFileForEdit("level5.pic", read, enemies));
    ASSERT_EQ(read.title, title);
  }
  // Guards against a test that passes by skipping: fewer than 114 of the 1140 titles may be
  // refused.
  EXPECT_LT(refused, static_cast<int>(titles.size()) / 10);
}

TEST_F(LevelFileTest, TitlesThatNeedItAreWrittenInQuotes) {
  struct Case {
    std::string title, line;
  };
  // A comma anywhere or a blank in front calls for quotes. A blank inside or at the end does not,
  // nor does a double quote by itself.
  const Case cases[] = {
      {"a,b", "\"a,b\""}, {" lead", "\" lead\""}, {",", "\",\""},       {" ", "\" \""},
      {"a b", "a b"},     {"a\"b", "a\"b"},       {"trail ", "trail "}, {"", "(none)"},
  };
  for (const Case &c : cases) EXPECT_EQ(titleLine(c.title), c.line) << "[" << c.title << "]";
}

// 2.5 becomes 2, 3.5 becomes 4 and 12.5 becomes 12. Rounding halves up would give 3, 4 and 13, so
// the first and last values are the ones that tell the rules apart.
TEST_F(LevelFileTest, GameReaderRoundsNumbersHalfToEven) {
  std::vector<std::string> numbers = NUMBERS;
  numbers[0] = "2.5";
  numbers[1] = "3.5";
  numbers[8] = " 12.5 ";
  dir.write("level6.pic", levelBytes("\x05", blankRows(), numbers, "T"));
  PlayLevelFile level = readLevelFileForPlay("level6.pic");
  EXPECT_EQ(level.playerRow, 2);
  EXPECT_EQ(level.playerCol, 4);
  EXPECT_EQ(level.plansLeft, 12);
}

std::vector<std::string> withNumber(int index, const std::string &text) {
  std::vector<std::string> numbers = NUMBERS;
  numbers[index] = text;
  return numbers;
}

// A number line is read as the console turns text into a number: the
// number at the start of the field after leading blanks, 0 when there is
// none. Both readers read the plan count line the same way.
TEST_F(LevelFileTest, NumberLinesReadAsTheConsoleReadsNumbers) {
  struct Case {
    const char *text;
    int value;
  };
  // Reading stops at the first character that cannot continue the number: "1 2" gives 1 and " 12x"
  // gives 12. An exponent counts, so "1E1" is 10, but "E5" has no digits before it and gives 0.
  // "32767.4" passes because it rounds down to the largest value.
  const Case cases[] = {
      {" 1 plans", 1}, {"", 0},      {"1 2", 1},       {"1E1", 10},        {"five", 0},        {" 12x", 12},
      {"+7", 7},       {"  -3", -3}, {"\t4", 4},       {"2.5", 2},         {".", 0},           {"-", 0},
      {"E5", 0},       {"1e2", 100}, {"32767", 32767}, {"-32768", -32768}, {"32767.4", 32767},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    SetUp();
    // The plan count line is used because it has no playfield check; values such as 0 or -32768
    // would be refused as a player position.
    dir.write("level5.pic", levelBytes("\x05", blankRows(), withNumber(8, c.text), "T"));
    EXPECT_EQ(readLevelFileForPlay("level5.pic").plansLeft, c.value);
    EXPECT_FALSE(console::fileIsOpen());
    LevelData level;
    int enemies = 0;
    ASSERT_TRUE(readLevelFileForEdit("level5.pic", level, enemies));
    EXPECT_EQ(level.planCount, c.value);
    // The title still being "T" shows that leftovers such as " plans" were consumed with their own
    // line and did not shift the next read.
    EXPECT_EQ(level.title, "T");
  }
}

// The start cells go through the same reading before they are checked.
TEST_F(LevelFileTest, StartCellsReadAsTheConsoleReadsNumbers) {
  // The two empty lines read as 0 and make enemy 1 an empty slot, which is why the editor counts 2
  // enemies. "6 6" gives column 6, and the words behind 23 and 7 are dropped.
  std::vector<std::string> numbers = {" 23 cells", "2E0", "", "", " 3 ", "6 6", "4", " 7 and more", "1"};
  dir.write("level6.pic", levelBytes("\x05", blankRows(), numbers, "T"));
  PlayLevelFile play = readLevelFileForPlay("level6.pic");
  EXPECT_EQ(play.playerRow, 23);
  EXPECT_EQ(play.playerCol, 2);
  EXPECT_EQ(play.enemyRow[1], 0);
  EXPECT_EQ(play.enemyCol[1], 0);
  EXPECT_EQ(play.enemyCol[2], 6);
  EXPECT_EQ(play.enemyCol[3], 7);
  LevelData level;
  int enemies = -1;
  ASSERT_TRUE(readLevelFileForEdit("level6.pic", level, enemies));
  EXPECT_EQ(enemies, 2);
  EXPECT_EQ(level.playerCol, 2);
  EXPECT_EQ(level.enemyCol[3], 7);
}

// A file both readers are tried on. Exactly one kind of failure is expected: a console error
// number, or 0 together with the reason text.
struct BadFileCase {
  const char *name;
  std::string bytes;
  bool present;        // false: no file at all
  int error;           // a console error, or 0 for a damaged file
  std::string reason;  // what a damaged file is refused for
  // False for an empty row line, a level without a player and a wrong mark. The last one makes the
  // editor's reader return false instead of throwing.
  bool editorToo;      // the editor refuses it as well
};

std::vector<BadFileCase> badFileCases() {
  std::string good = levelBytes("\x05", blankRows(), NUMBERS, "T");
  std::vector<std::string> emptyRow = blankRows();
  emptyRow[2] = "";
  // Mark, 22 rows and five numbers: 28 of the 33 lines.
  std::string fiveNumbers = "\x05\r\n";
  for (const std::string &row : blankRows()) fiveNumbers += row + CRLF;
  for (int i = 0; i < 5; ++i) fiveNumbers += NUMBERS[i] + CRLF;
  // Without the title's three bytes, 32 complete lines are left, so even a file lacking just its
  // title counts as too short.
  std::string noTitle = good.substr(0, good.size() - 3);  // "T\r\n" cut off
  std::string tenRows = "\x05\r\n";
  for (int i = 0; i < 10; ++i) tenRows += std::string(79, ' ') + CRLF;
  auto numbers = [](int index, const std::string &text) {
    return levelBytes("\x05", blankRows(), withNumber(index, text), "T");
  };
  const std::string SHORT = "the file ends before its 33 lines";
  // The missing file must stay ahead of the others, since they write level9.pic into a directory
  // that is kept. The garbage passes its length, 6, because its zero byte would otherwise end the
  // string. Numbers are rounded before the range check, so 32767.5 becomes 32768 and fails. The
  // start cells refused here lie just outside rows 2 to 23 and columns 2 to 79, or further off.
  return {
      {"missing file", "", false, console::ERR_FILE_NOT_FOUND, "", true},
      {"empty file", "", true, 0, SHORT, true},
      {"mark only", "\x05\r\n", true, 0, SHORT, true},
      {"ten rows", tenRows, true, 0, SHORT, true},
      {"an empty row line", levelBytes("\x05", emptyRow, NUMBERS, "T"), true, 0, "line 4 is empty", false},
      {"five numbers", fiveNumbers, true, 0, SHORT, true},
      {"no title line", noTitle, true, 0, SHORT, true},
      {"binary garbage", std::string("\x05\r\n\x00\xff\x1a", 6), true, 0, SHORT, true},
      {"a number too large for a cell", numbers(1, " 40000 "), true, 0, "line 25 is out of range", true},
      {"a number too small for a cell", numbers(4, "-99999"), true, 0, "line 28 is out of range", true},
      {"a number too large written with an exponent", numbers(8, "1E5"), true, 0, "line 32 is out of range",
       true},
      {"a number that rounds past the largest count", numbers(8, "32767.5"), true, 0,
       "line 32 is out of range", true},
      {"a word for a column reads 0, off the playfield", numbers(3, "five"), true, 0,
       "enemy 1's start (row 2, column 0) is off the playfield", true},
      {"the player on the status line", numbers(0, " 25 "), true, 0,
       "the player's start (row 25, column 2) is off the playfield", true},
      {"the player on the frame row", numbers(0, " 1 "), true, 0,
       "the player's start (row 1, column 2) is off the playfield", true},
      {"the player on the bottom frame", numbers(0, " 24 "), true, 0,
       "the player's start (row 24, column 2) is off the playfield", true},
      {"the player on the left frame", numbers(1, " 1 "), true, 0,
       "the player's start (row 23, column 1) is off the playfield", true},
      {"an enemy on the right frame", numbers(3, " 80 "), true, 0,
       "enemy 1's start (row 2, column 80) is off the playfield", true},
      {"an enemy below the screen", numbers(6, " 30 "), true, 0,
       "enemy 3's start (row 30, column 7) is off the playfield", true},
      {"an enemy above the screen", numbers(4, "-4 "), true, 0,
       "enemy 2's start (row -4, column 6) is off the playfield", true},
      {"no player", numbers(0, " 0 "), true, 0, "the player's start (row 0, column 2) is off the playfield",
       false},
      {"the wrong mark", levelBytes("\x06", blankRows(), NUMBERS, "T"), true, 0,
       "not a level file (its first line is not the level mark)", false},
  };
}

TEST_F(LevelFileTest, GameReaderRefusesBadFilesWithTheirReason) {
  for (const BadFileCase &c : badFileCases()) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.present) dir.write("level9.pic", c.bytes);
    // -1 means nothing was thrown. It matches no expected value, so a bad file that is accepted
    // fails the test.
    int raised = -1;
    std::string reason;
    try {
      readLevelFileForPlay("level9.pic");
    } catch (const console::ConsoleError &e) {
      raised = e.number;
    } catch (const LevelFileDamaged &damaged) {
      raised = 0;
      reason = damaged.what();
    }
    EXPECT_EQ(raised, c.error);
    EXPECT_EQ(reason, c.reason);
    // The caller must be able to open the next file.
    EXPECT_FALSE(console::fileIsOpen());
  }
}

// The editor reads into scratch: a file it refuses leaves the level it
// holds and the screen exactly as they were.
TEST_F(LevelFileTest, EditorReaderRefusesBadFilesAndChangesNothing) {
  for (const BadFileCase &c : badFileCases()) {
    // Files that the editor accepts, or declines by returning false, are covered by tests of their
    // own.
    if (!c.editorToo) continue;
    SCOPED_TRACE(c.name);
    SetUp();
    console::setCursor(5, 5);
    // Puts something on the screen before the snapshot, so that a reader that clears it or draws
    // too early is noticed.
    console::writeText("kept");
    const std::string before = hl::screenDump();
    if (c.present) dir.write("level9.pic", c.bytes);
    LevelData level = sampleLevel();
    // Differs from the 3 enemies in NUMBERS, so a count stored before the file is refused would
    // show.
    int enemies = 2;
    int raised = -1;
    std::string reason;
    try {
      // The callback may run only for a file that has passed all its checks, including the one for
      // a missing title line.
      readLevelFileForEdit("level9.pic", level, enemies, [] { ADD_FAILURE() << "the title step ran"; });
    } catch (const console::ConsoleError &e) {
      raised = e.number;
    } catch (const LevelFileDamaged &damaged) {
      raised = 0;
      reason = damaged.what();
    }
    EXPECT_EQ(raised, c.error);
    EXPECT_EQ(reason, c.reason);
    EXPECT_FALSE(console::fileIsOpen());
    EXPECT_EQ(hl::screenDump(), before);
    const LevelData sample = sampleLevel();
    for (int i = 1; i <= LEVEL_ROWS; ++i) EXPECT_EQ(level.rows[i], sample.rows[i]) << "row " << i;
    EXPECT_EQ(level.playerRow, sample.playerRow);
    EXPECT_EQ(level.playerCol, sample.playerCol);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(level.enemyRow[k], sample.enemyRow[k]) << k;
    EXPECT_EQ(level.planCount, sample.planCount);
    EXPECT_EQ(level.title, sample.title);
    EXPECT_EQ(enemies, 2);
  }
}

// Empty slots are how the editor keeps a level still being drawn; the game
// has an enemy of row 0 stand still off the screen, as the checker allows.
TEST_F(LevelFileTest, RowZeroIsAnEmptySlot) {
  // Row 0 alone marks a slot as empty: enemy 3 has column 9 and is still not counted. That leaves
  // enemy 2 at row 5, column 40.
  std::vector<std::string> numbers = {" 0 ", " 0 ", " 0 ", " 0 ", " 5 ", " 40 ", " 0 ", " 9 ", " 1 "};
  dir.write("level8.pic", levelBytes("\x05", blankRows(), numbers, "T"));
  LevelData level;
  int enemies = -1;
  ASSERT_TRUE(readLevelFileForEdit("level8.pic", level, enemies));
  EXPECT_EQ(enemies, 1);
  EXPECT_EQ(level.playerRow, 0);

  // The game insists on a player, so the same file gets one before it is read for play; row 23,
  // column 79 is the last cell inside the frame.
  numbers[0] = " 23 ";
  numbers[1] = " 79 ";
  dir.write("level8.pic", levelBytes("\x05", blankRows(), numbers, "T"));
  PlayLevelFile play = readLevelFileForPlay("level8.pic");
  EXPECT_EQ(play.enemyRow[1], 0);
  EXPECT_EQ(play.enemyCol[3], 9);
}

TEST_F(LevelFileTest, WrongMarkLeavesTheEditorsLevelAlone) {
  dir.write("level2.pic", levelBytes("\x06", blankRows(), NUMBERS, "T"));
  LevelData level = sampleLevel();
  int enemies = 2;
  std::string before = hl::screenDump();
  // For the editor a wrong mark is an answer and not an exception, so its callers must test the
  // result. The game's reader throws LevelFileDamaged for the same file.
  EXPECT_FALSE(readLevelFileForEdit("level2.pic", level, enemies));
  EXPECT_EQ(level.rows[1], sampleLevel().rows[1]);
  EXPECT_EQ(level.title, "Cellar");
  EXPECT_EQ(enemies, 2);
  EXPECT_EQ(hl::screenDump(), before);
  EXPECT_FALSE(console::fileIsOpen());
}

TEST_F(LevelFileTest, EditorReaderDrawsWhatItReads) {
  std::vector<std::string> rows = blankRows();
  // 101 characters: the editor keeps the first 79, the leading blank and 78 letters, where the
  // game's reader would keep them all.
  rows[0] = " " + std::string(100, 'w');  // cut to 79
  rows[1] = " ab";                        // padded to 79
  std::vector<std::string> numbers = {" 20 ", " 30 ", " 0 ", " 0 ", " 5 ", " 40 ", " 6 ", " 41 ", " 2 "};
  dir.write("level8.pic", levelBytes("\x05", rows, numbers, "(none)"));
  console::setColor(7, 0);
  console::setCursor(3, 1);
  // Filled with letters so that the padding of the short row must really be written: blanks left
  // undrawn would let the old "o" show through.
  console::writeText(std::string(80, 'o'));  // an old row that must be covered
  LevelData level;
  int enemies = 0;
  bool titleFieldSeen = false;
  // When the callback runs, the caller's level already holds the plan count. The flag proves that
  // it ran at all, since the expectations inside it would otherwise be skipped unnoticed.
  ASSERT_TRUE(readLevelFileForEdit("level8.pic", level, enemies, [&] {
    titleFieldSeen = true;
    EXPECT_EQ(level.planCount, 2);
    EXPECT_TRUE(level.title.empty());
  }));
  EXPECT_TRUE(titleFieldSeen);
  EXPECT_EQ(level.rows[1], " " + std::string(78, 'w'));
  EXPECT_EQ(level.rows[2], " ab" + std::string(76, ' '));
  EXPECT_EQ(enemies, 2);  // the first slot is empty
  EXPECT_EQ(level.title, "");

  EXPECT_EQ(hl::textAt(2, 1, 80), " " + std::string(78, 'w') + " ");
  EXPECT_EQ(hl::textAt(3, 1, 79), " ab" + std::string(76, ' '));
  EXPECT_EQ(console::readCellColor(2, 10), display.tileColor);
  EXPECT_EQ(console::readCellColor(3, 2), display.tileColor);
  // The player and the enemies come from the number lines, not from the rows, which hold neither
  // sign in this file; each is drawn in its own colour.
  EXPECT_EQ(console::readCell(20, 30), '#');
  EXPECT_EQ(console::readCellColor(20, 30), display.textColor);
  EXPECT_EQ(console::readCell(5, 40), '*');
  EXPECT_EQ(console::readCellColor(5, 40), display.enemyColor);
  // Enemy 3 is drawn although slot 1 is empty, so an empty slot must not end the drawing loop. The
  // nested searches below look for a third star in the dump and must find none.
  EXPECT_EQ(console::readCell(6, 41), '*');
  // The empty slot's cell (0, 0) is off the screen and draws nothing.
  EXPECT_EQ(hl::screenDump().find('*', hl::screenDump().find('*', hl::screenDump().find('*') + 1) + 1),
            std::string::npos);
}

}  // namespace
}  // namespace twf
