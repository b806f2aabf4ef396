/*
 * Turns the text of a level source into level data in one pass over its lines, headings first and
 * then the picture. Each picture line is converted to one byte per cell and handed cell by cell to
 * placeCell, which records the starts, counts the plans and fills the row. The first fault ends
 * the parse with an exception that carries the line number; what can only be known to be absent is
 * checked after the last line.
 */
#include "tools/levelgen/level_source.h"

#include <sstream>
#include <vector>

#include "common/glyphs.h"
#include "console/console.h"

namespace twf {

namespace {

const char PICTURE_BAR = '|';
// Converted to the same one-byte code as the picture lines, so that a single char can be looked up
// in it.
const std::string TILE_CHARS = console::cp437(" ═║╔╗╚╝├─┤▌▐■");

[[noreturn]] void fail(int lineNumber, const std::string &problem) {
  throw LevelSourceError("line " + std::to_string(lineNumber) + ": " + problem);
}

// What a title must be for both readers and the editor's title field to
// give it back unchanged.
void checkTitle(const std::string &title, int lineNumber) {
  if (title.empty()) fail(lineNumber, "the title is empty");
  if (title.size() > static_cast<std::size_t>(MAX_TITLE_LENGTH)) {
    fail(lineNumber, "the title is longer than " + std::to_string(MAX_TITLE_LENGTH) + " characters");
  }
  if (title == NO_TITLE) fail(lineNumber, "the title " + NO_TITLE + " reads back as no title");
  if (title.front() == ' ' || title.back() == ' ') fail(lineNumber, "the title starts or ends with a blank");
  for (char ch : title) {
    // Bytes of a UTF-8 sequence fail here whether char is signed (below ' ') or unsigned (above
    // '~').
    if (ch < ' ' || ch > '~' || ch == ',' || ch == '"') {
      fail(lineNumber, "the title may hold printable ASCII only, without commas and double quotes");
    }
  }
}

// row and col count from 1 as on the screen, and the picture begins at row 2, so a stored row of 0
// means that no start has been seen yet. The digits 1 to 3 pick the enemy's index and are then
// replaced by the common enemy character.
void placeCell(LevelData &level, int row, int col, char ch, int lineNumber) {
  if (ch == PLAYER) {
    if (level.playerRow != 0) fail(lineNumber, "a second player start");
    level.playerRow = row;
    level.playerCol = col;
  } else if (ch >= '1' && ch <= '3') {
    int k = ch - '0';
    if (level.enemyRow[k] != 0) fail(lineNumber, std::string("a second start for enemy ") + ch);
    level.enemyRow[k] = row;
    level.enemyCol[k] = col;
    ch = ENEMY;
  } else if (TILE_CHARS.find(ch) == std::string::npos) {
    fail(lineNumber, "column " + std::to_string(col) + " holds a character outside the tile legend");
  }
  if (ch == PLAN) ++level.planCount;
  level.rows[row - 1][static_cast<std::size_t>(col - 1)] = ch;
}

}  // namespace

LevelSource parseLevelSource(const std::string &utf8Text) {
  LevelSource source;
  LevelData &level = source.level;
  std::istringstream in(utf8Text);
  std::string line;
  int lineNumber = 0;
  int pictureRows = 0;
  bool haveTitle = false;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == PICTURE_BAR) {
      // Converted before measuring, because a box character takes several bytes in UTF-8 and the
      // length must count cells.
      std::string cells = console::cp437(line);
      if (cells.size() != static_cast<std::size_t>(PLAY_ROW_LENGTH) + 2 || cells.back() != PICTURE_BAR) {
        fail(lineNumber, "a picture line is " + std::to_string(PLAY_ROW_LENGTH) + " cells between two bars");
      }
      if (++pictureRows > LEVEL_ROWS) fail(lineNumber, "more than " + std::to_string(LEVEL_ROWS) + " picture lines");
      // The first picture line is screen row 2, kept in rows[1]. The left bar stands at column 1,
      // so column col is cells[col - 1]; column 1 itself stays blank in the level.
      int row = pictureRows + 1;
      level.rows[pictureRows] = std::string(LEVEL_ROW_LENGTH, SPACE);
      for (int col = 2; col <= LEVEL_ROW_LENGTH; ++col) {
        placeCell(level, row, col, cells[static_cast<std::size_t>(col - 1)], lineNumber);
      }
      continue;
    }
    if (pictureRows > 0) fail(lineNumber, "text after the picture has begun");
    // Split at the first colon, so a title may contain others: "title: A: B" gives "A: B".
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) fail(lineNumber, "expected \"title:\", \"teaches:\" or a picture line");
    std::string key = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    // Drops one blank only; a second one stays and makes checkTitle refuse the title.
    if (!value.empty() && value.front() == ' ') value.erase(0, 1);
    if (key == "title") {
      checkTitle(value, lineNumber);
      level.title = value;
      haveTitle = true;
    } else if (key == "teaches") {
      source.teaches = value;
    } else {
      fail(lineNumber, "unknown heading \"" + key + "\"");
    }
  }
  // These faults have no line of their own, so they are reported with the number of the last line
  // read, or 0 for empty text.
  if (!haveTitle) fail(lineNumber, "no title");
  if (pictureRows != LEVEL_ROWS) fail(lineNumber, "the picture has " + std::to_string(pictureRows) + " lines, not " + std::to_string(LEVEL_ROWS));
  if (level.playerRow == 0) fail(lineNumber, "no player start \"#\"");
  for (int k = 1; k <= 3; ++k) {
    if (level.enemyRow[k] == 0) fail(lineNumber, "no start for enemy " + std::to_string(k));
  }
  if (level.planCount == 0) fail(lineNumber, "no plans");
  return source;
}

}  // namespace twf
