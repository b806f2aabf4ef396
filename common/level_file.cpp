#include "common/level_file.h"

#include "common/display.h"
#include "common/glyphs.h"
#include "console/console.h"

namespace twf {
namespace {

constexpr int ERR_OVERFLOW = 6;
// The game keeps cells and counts as 16-bit whole numbers.
constexpr double LOWEST_NUMBER = -32768;
constexpr double HIGHEST_NUMBER = 32767;

// One number field, rounded half to even like an assignment to a whole
// number. A value the game cannot hold is an overflow, not a wrapped cell.
int readNumber(const std::string &name) {
  double value = console::numberFromText(console::readField());
  if (value < LOWEST_NUMBER - 0.5 || value >= HIGHEST_NUMBER + 0.5) console::raiseError(ERR_OVERFLOW, name);
  return static_cast<int>(console::roundHalfEven(value));
}

bool markIsRight() { return console::readField() == LEVEL_FILE_MARK; }

// A reader that fails half-way closes its file, so that whatever the
// handler does next can open another one.
template <typename Read>
auto closingOnError(Read read) {
  try {
    return read();
  } catch (const console::ConsoleError &) {
    if (console::fileIsOpen()) console::closeFile();
    throw;
  }
}

void drawGlyph(int row, int col, char glyph, int color) {
  console::setColor(color, 0);
  console::setCursor(row, col);
  console::writeText(std::string(1, glyph));
}

}  // namespace

std::string levelFileName(const std::string &numberText) { return "level" + numberText + ".pic"; }

void writeLevelFile(const std::string &name, const LevelData &level) {
  console::openOutput(name);
  console::writeRecord(LEVEL_FILE_MARK);
  for (int i = 1; i <= LEVEL_ROWS; ++i) console::writeRecord(level.rows[i]);
  const int numbers[] = {level.playerRow,   level.playerCol,   level.enemyRow[1],
                         level.enemyCol[1], level.enemyRow[2], level.enemyCol[2],
                         level.enemyRow[3], level.enemyCol[3], level.planCount};
  for (int n : numbers) console::writeRecord(console::numberOutput(n));
  console::writeRecord(level.title.empty() ? NO_TITLE : level.title);
  console::closeFile();
}

PlayLevelFile readLevelFileForPlay(const std::string &name) {
  console::openInput(name);
  return closingOnError([&] {
    PlayLevelFile level;
    if (!markIsRight()) {
      console::closeFile();
      console::endProgram();
    }
    for (int i = 1; i <= LEVEL_ROWS; ++i) {
      std::string line = console::readLine();
      if (line.empty()) console::raiseError(console::ERR_ILLEGAL_FUNCTION_CALL, name);
      line = line.substr(1);
      if (line.size() < PLAY_ROW_LENGTH) line.resize(PLAY_ROW_LENGTH, ' ');
      level.rows[i] = line;
    }
    level.playerRow = readNumber(name);
    level.playerCol = readNumber(name);
    for (int k = 1; k <= 3; ++k) {
      level.enemyRow[k] = readNumber(name);
      level.enemyCol[k] = readNumber(name);
    }
    level.plansLeft = readNumber(name);
    level.title = console::readField();
    if (level.title == NO_TITLE) level.title = std::string(1, SPACE);
    console::closeFile();
    return level;
  });
}

bool readLevelFileForEdit(const std::string &name, LevelData &level, int &enemyCount,
                          const std::function<void()> &beforeTitle) {
  console::openInput(name);
  return closingOnError([&] {
    if (!markIsRight()) {
      console::closeFile();
      return false;
    }
    for (int i = 1; i <= LEVEL_ROWS; ++i) {
      std::string line = console::readLine();
      line.resize(LEVEL_ROW_LENGTH, ' ');
      level.rows[i] = line;
      console::setColor(display.tileColor, 0);
      console::setCursor(i + 1, 1);
      console::writeText(line);
    }
    level.playerRow = readNumber(name);
    level.playerCol = readNumber(name);
    drawGlyph(level.playerRow, level.playerCol, PLAYER, display.textColor);
    enemyCount = 3;
    for (int k = 1; k <= 3; ++k) {
      level.enemyRow[k] = readNumber(name);
      level.enemyCol[k] = readNumber(name);
      if (level.enemyRow[k] == 0) {
        --enemyCount;
      } else {
        drawGlyph(level.enemyRow[k], level.enemyCol[k], ENEMY, display.enemyColor);
      }
    }
    level.planCount = readNumber(name);
    if (beforeTitle) beforeTitle();
    level.title = console::readField();
    if (level.title == NO_TITLE) level.title.clear();
    console::closeFile();
    return true;
  });
}

}  // namespace twf
