// Level files "level<n>.pic": the picture of the playfield as 22 rows of
// characters, the start cells, the plan count and the title. Written by the
// level editor, read by the game and the editor.
#pragma once

#include <functional>
#include <string>

namespace twf {

inline const std::string LEVEL_FILE_MARK = "\x05";  // line 1
inline constexpr int LEVEL_ROWS = 22;
inline constexpr int LEVEL_ROW_LENGTH = 79;  // screen columns 1-79
inline constexpr int PLAY_ROW_LENGTH = 78;   // screen columns 2-79
inline const std::string NO_TITLE = "(none)";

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

// Writes the 33 lines; an empty title is written as NO_TITLE.
void writeLevelFile(const std::string &name, const LevelData &level);

// A level as the game reads it for play.
struct PlayLevelFile {
  std::string rows[LEVEL_ROWS + 1];  // index 1-22: screen columns 2-79, at least 78 long
  int playerRow = 0, playerCol = 0;
  int enemyRow[4] = {0, 0, 0, 0};  // index 1-3
  int enemyCol[4] = {0, 0, 0, 0};
  int plansLeft = 0;
  std::string title;  // " " when the file says NO_TITLE
};

// The game's reader. A file without the mark ends the program at once,
// without a message (closeFile, endProgram). A missing file raises 53, a
// short one 62, an empty row line 5 (there is no first character to drop).
// Numbers are kept as read, unchecked; one outside the whole-number range
// the game keeps (-32768 to 32767) raises 6.
PlayLevelFile readLevelFileForPlay(const std::string &name);

// The editor's reader: fills level and draws it as it reads (rows from
// column 1 of screen rows 2-23 in the tile colour, the player in textColor,
// enemies in enemyColor). enemyCount becomes the number of enemy slots with
// a row other than 0. beforeTitle, if set, runs after the nine numbers and
// before the title is read, so the editor can blank its title field. A title
// of NO_TITLE becomes empty. Returns false, with the file closed and level
// untouched, when the mark is wrong.
bool readLevelFileForEdit(const std::string &name, LevelData &level, int &enemyCount,
                          const std::function<void()> &beforeTitle = {});

}  // namespace twf
