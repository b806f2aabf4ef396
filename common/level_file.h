// Level files "level<n>.pic": the picture of the playfield as 22 rows of
// characters, the start cells, the plan count and the title. Written by the
// level editor, read by the game and the editor.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace twf {

inline const std::string LEVEL_FILE_MARK = "\x05";  // line 1
inline constexpr int LEVEL_ROWS = 22;
inline constexpr int LEVEL_ROW_LENGTH = 79;  // screen columns 1-79
inline constexpr int PLAY_ROW_LENGTH = 78;   // screen columns 2-79
inline const std::string NO_TITLE = "(none)";
inline constexpr int TITLE_LENGTH = 16;  // longer titles are cut on reading

// Cells and counts are 16-bit whole numbers in the game: the numbers a
// level file may hold.
inline constexpr int LOWEST_LEVEL_NUMBER = -32768;
inline constexpr int HIGHEST_LEVEL_NUMBER = 32767;

// The playfield: the only screen cells where a start cell may lie.
inline constexpr int FIRST_PLAY_ROW = 2, LAST_PLAY_ROW = 23;
inline constexpr int FIRST_PLAY_COL = 2, LAST_PLAY_COL = 79;
inline bool onPlayfield(int row, int col) {
  return row >= FIRST_PLAY_ROW && row <= LAST_PLAY_ROW && col >= FIRST_PLAY_COL && col <= LAST_PLAY_COL;
}

// A level file that is there but cannot be used as a level: it ends early,
// a number line holds a value no cell or count can hold, or a start cell lies off the
// playfield (for the game also: no mark, an empty row line). Both readers
// and the level checker take start cells by this one rule. what() is the
// reason, e.g. "the file ends before its 33 lines".
struct LevelFileDamaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One level as the editor keeps it. Row i (1-22) is screen row i + 1 from
// column 1; position 1 is always a space. Cells are screen rows and columns;
// an enemy row of 0 marks an empty slot, a player row of 0 no player.
struct LevelData {
  std::string rows[LEVEL_ROWS + 1];  // index 1-22
  int playerRow = 0, playerCol = 0;
  int enemyRow[4] = {0, 0, 0, 0};  // index 1-3
  int enemyCol[4] = {0, 0, 0, 0};
  int planCount = 0;
  std::string title;  // at most 16 characters; empty or NO_TITLE: none
};

// "level" + numberText + ".pic"; the caller puts its path prefix in front.
std::string levelFileName(const std::string &numberText);
// The number of a level file name ("level12.pic", perhaps after a path);
// "" for a name of another form.
std::string levelNumberInName(const std::string &name);

// The title line the writer writes: NO_TITLE for an empty title, the title
// in double quotes when a field read would change it unquoted (a comma in
// it, a blank or a double quote in front), else the title as it is.
std::string titleLine(const std::string &title);

// Whether a title reads back unchanged from the line titleLine writes:
// false only for one that needs the quotes but holds a double quote.
bool titleReadsBack(const std::string &title);

// Writes the 33 lines; the title as titleLine gives it.
void writeLevelFile(const std::string &name, const LevelData &level);
// The same 33 lines, and the bytes of the file they make (CR LF after each).
std::vector<std::string> levelFileLines(const LevelData &level);
std::string levelFileText(const LevelData &level);

// A level as the game reads it for play.
struct PlayLevelFile {
  std::string rows[LEVEL_ROWS + 1];  // index 1-22: screen columns 2-79, at least 78 long
  int playerRow = 0, playerCol = 0;
  int enemyRow[4] = {0, 0, 0, 0};  // index 1-3
  int enemyCol[4] = {0, 0, 0, 0};
  int plansLeft = 0;
  std::string title;  // " " when the file says NO_TITLE
};

// The game's reader. A missing file raises 53 (and other failures to open
// it their console error); a file without the mark, a short one, an empty
// row line (there is no first character to drop), a number line whose
// number (read as the console reads one: the number at its start, 0 when
// there is none) lies outside -32768 to 32767, and a player start off the
// playfield or an enemy start off it with a row other than 0 (a row of 0
// is no enemy) throw LevelFileDamaged. The title is cut to
// TITLE_LENGTH characters.
PlayLevelFile readLevelFileForPlay(const std::string &name);

// The level as the game reads the file writeLevelFile makes of it.
PlayLevelFile levelAsPlayed(const LevelData &level);

// The editor's reader. The whole file is read and checked before anything
// changes: a damaged one throws LevelFileDamaged with level, enemyCount and
// the screen untouched; a start row of 0 is an empty slot (no player, no
// enemy), any other start must lie on the playfield. Then it fills level
// and draws it (rows from column 1 of screen rows 2-23 in the tile colour,
// the player in textColor, enemies in enemyColor); enemyCount becomes the
// number of enemy slots with a row other than 0; beforeTitle, if set, runs
// last, so the editor can blank its title field before showing the title.
// A title of NO_TITLE becomes empty; a longer one is cut to TITLE_LENGTH.
// Returns false, with the file closed and nothing changed, when the mark is
// wrong.
bool readLevelFileForEdit(const std::string &name, LevelData &level, int &enemyCount,
                          const std::function<void()> &beforeTitle = {});

}  // namespace twf
