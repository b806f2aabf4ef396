#include "common/level_file.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "common/display.h"
#include "common/glyphs.h"
#include "console/console.h"

namespace twf {
namespace {

constexpr double LOWEST_NUMBER = LOWEST_LEVEL_NUMBER;
constexpr double HIGHEST_NUMBER = HIGHEST_LEVEL_NUMBER;
constexpr int NUMBER_COUNT = 9;
constexpr int FIRST_NUMBER_LINE = LEVEL_ROWS + 2;
constexpr int TITLE_LINE = FIRST_NUMBER_LINE + NUMBER_COUNT;

// The 33 lines as the file holds them.
struct RawLevel {
  std::string rows[LEVEL_ROWS + 1];  // index 1-22, whole lines
  int numbers[NUMBER_COUNT] = {};    // lines 24-32
  std::string title;                 // the title field
};

std::string lineText(int line) { return "line " + std::to_string(line); }

// One number line, read as the console reads a number: the number at the
// start of the field, 0 when there is none, rounded half to even like an
// assignment to a whole number. A value the game cannot hold is damage,
// not a wrapped cell.
int readNumberLine(int line) {
  double value = console::numberFromText(console::readField());
  if (value < LOWEST_NUMBER - 0.5 || value >= HIGHEST_NUMBER + 0.5)
    throw LevelFileDamaged(lineText(line) + " is out of range");
  return static_cast<int>(console::roundHalfEven(value));
}

// Reads the whole file, closing it whatever happens; false when the mark
// is wrong. emptyRowIsDamage: the game needs a first character to drop.
bool readRawLevel(const std::string &name, RawLevel &raw, bool emptyRowIsDamage) {
  console::openInput(name);
  try {
    bool marked = console::readField() == LEVEL_FILE_MARK;
    if (marked) {
      for (int i = 1; i <= LEVEL_ROWS; ++i) {
        raw.rows[i] = console::readLine();
        if (emptyRowIsDamage && raw.rows[i].empty()) throw LevelFileDamaged(lineText(i + 1) + " is empty");
      }
      for (int n = 0; n < NUMBER_COUNT; ++n) raw.numbers[n] = readNumberLine(FIRST_NUMBER_LINE + n);
      raw.title = console::readField();
    }
    console::closeFile();
    return marked;
  } catch (const console::ConsoleError &e) {
    console::closeFile();
    if (e.number == console::ERR_INPUT_PAST_END)
      throw LevelFileDamaged("the file ends before its " + std::to_string(TITLE_LINE) + " lines");
    throw;
  } catch (const LevelFileDamaged &) {
    console::closeFile();
    throw;
  }
}

// A start cell must lie on the playfield, or be an empty slot: a row of 0
// is no enemy, and for the editor also no player.
void checkStart(const std::string &who, int row, int col, bool emptySlotAllowed) {
  if (emptySlotAllowed && row == 0) return;
  if (!onPlayfield(row, col)) {
    throw LevelFileDamaged(who + " (row " + std::to_string(row) + ", column " + std::to_string(col) +
                           ") is off the playfield");
  }
}

void checkStarts(const RawLevel &raw, bool playerMayBeMissing) {
  checkStart("the player's start", raw.numbers[0], raw.numbers[1], playerMayBeMissing);
  for (int k = 1; k <= 3; ++k)
    checkStart("enemy " + std::to_string(k) + "'s start", raw.numbers[2 * k], raw.numbers[2 * k + 1], true);
}

void drawGlyph(int row, int col, char glyph, int color) {
  console::setColor(color, 0);
  console::setCursor(row, col);
  console::writeText(std::string(1, glyph));
}

// A row line of the file as play lays it out: the first column dropped
// (the screen's border), short rows filled with spaces.
std::string playRow(const std::string &fileRow) {
  std::string row = fileRow.empty() ? std::string() : fileRow.substr(1);
  if (row.size() < PLAY_ROW_LENGTH) row.resize(PLAY_ROW_LENGTH, SPACE);
  return row;
}

std::string playTitle(const std::string &fileTitle) {
  return fileTitle == NO_TITLE ? std::string(1, SPACE) : fileTitle.substr(0, TITLE_LENGTH);
}

}  // namespace

std::string levelFileName(const std::string &numberText) { return "level" + numberText + ".pic"; }

std::string levelNumberInName(const std::string &name) {
  std::size_t slash = name.find_last_of('/');
  std::string base = name.substr(slash == std::string::npos ? 0 : slash + 1);
  if (base.size() < 10 || base.rfind("level", 0) != 0 || base.substr(base.size() - 4) != ".pic") return "";
  std::string number = base.substr(5, base.size() - 9);
  bool digits = std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits ? number : "";
}

namespace {
// Read as a field, an unquoted title loses its leading blanks, ends at a
// comma and is taken as quoted text after a leading double quote.
bool titleNeedsQuotes(const std::string &title) {
  return !title.empty() && (title.front() == ' ' || title.front() == '\t' || title.front() == '"' ||
                            title.find(',') != std::string::npos);
}

}  // namespace

bool titleReadsBack(const std::string &title) {
  return !titleNeedsQuotes(title) || title.find('"') == std::string::npos;
}

std::string titleLine(const std::string &title) {
  if (title.empty()) return NO_TITLE;
  return titleNeedsQuotes(title) ? '"' + title + '"' : title;
}

std::vector<std::string> levelFileLines(const LevelData &level) {
  std::vector<std::string> lines{LEVEL_FILE_MARK};
  for (int i = 1; i <= LEVEL_ROWS; ++i) lines.push_back(level.rows[i]);
  const int numbers[] = {level.playerRow,   level.playerCol,   level.enemyRow[1],
                         level.enemyCol[1], level.enemyRow[2], level.enemyCol[2],
                         level.enemyRow[3], level.enemyCol[3], level.planCount};
  std::transform(std::begin(numbers), std::end(numbers), std::back_inserter(lines), console::numberOutput);
  lines.push_back(titleLine(level.title));
  return lines;
}

std::string levelFileText(const LevelData &level) {
  std::string text;
  for (const std::string &line : levelFileLines(level)) text += line + "\r\n";
  return text;
}

void writeLevelFile(const std::string &name, const LevelData &level) {
  console::openOutput(name);
  for (const std::string &line : levelFileLines(level)) console::writeRecord(line);
  console::closeFile();
}

PlayLevelFile readLevelFileForPlay(const std::string &name) {
  RawLevel raw;
  if (!readRawLevel(name, raw, true))
    throw LevelFileDamaged("not a level file (its first line is not the level mark)");
  checkStarts(raw, false);
  PlayLevelFile level;
  for (int i = 1; i <= LEVEL_ROWS; ++i) level.rows[i] = playRow(raw.rows[i]);
  level.playerRow = raw.numbers[0];
  level.playerCol = raw.numbers[1];
  for (int k = 1; k <= 3; ++k) {
    level.enemyRow[k] = raw.numbers[2 * k];
    level.enemyCol[k] = raw.numbers[2 * k + 1];
  }
  level.plansLeft = raw.numbers[8];
  level.title = playTitle(raw.title);
  return level;
}

PlayLevelFile levelAsPlayed(const LevelData &level) {
  PlayLevelFile played;
  for (int i = 1; i <= LEVEL_ROWS; ++i) played.rows[i] = playRow(level.rows[i]);
  played.playerRow = level.playerRow;
  played.playerCol = level.playerCol;
  for (int k = 1; k <= 3; ++k) {
    played.enemyRow[k] = level.enemyRow[k];
    played.enemyCol[k] = level.enemyCol[k];
  }
  played.plansLeft = level.planCount;
  played.title = playTitle(level.title.empty() ? NO_TITLE : level.title);
  return played;
}

bool readLevelFileForEdit(const std::string &name, LevelData &level, int &enemyCount,
                          const std::function<void()> &beforeTitle) {
  RawLevel raw;
  if (!readRawLevel(name, raw, false)) return false;
  checkStarts(raw, true);
  for (int i = 1; i <= LEVEL_ROWS; ++i) {
    level.rows[i] = raw.rows[i];
    level.rows[i].resize(LEVEL_ROW_LENGTH, ' ');
    console::setColor(display.tileColor, 0);
    console::setCursor(i + 1, 1);
    console::writeText(level.rows[i]);
  }
  level.playerRow = raw.numbers[0];
  level.playerCol = raw.numbers[1];
  if (level.playerRow != 0) drawGlyph(level.playerRow, level.playerCol, PLAYER, display.textColor);
  enemyCount = 0;
  for (int k = 1; k <= 3; ++k) {
    level.enemyRow[k] = raw.numbers[2 * k];
    level.enemyCol[k] = raw.numbers[2 * k + 1];
    if (level.enemyRow[k] == 0) continue;
    ++enemyCount;
    drawGlyph(level.enemyRow[k], level.enemyCol[k], ENEMY, display.enemyColor);
  }
  level.planCount = raw.numbers[8];
  if (beforeTitle) beforeTitle();
  level.title = raw.title == NO_TITLE ? std::string() : raw.title.substr(0, TITLE_LENGTH);
  return true;
}

}  // namespace twf
