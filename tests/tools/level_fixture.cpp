/*
 * Pads a few drawn rows to a full playfield, frames them as level source text and passes that
 * through the level generator's parser and the level file writer.
 */
#include "tests/tools/level_fixture.h"

#include <filesystem>

#include "common/level_file.h"
#include "console/console.h"
#include "tools/levelgen/level_source.h"

namespace twf::test {

namespace {

const std::vector<std::string> PEN = {"╔═══╗", "║123║", "╚═══╝"};
constexpr std::size_t PEN_COL = 70;  // cell index of its left wall

}  // namespace

std::string writeFixtureLevel(const TempDir &dir, const std::string &name,
                              const std::vector<std::string> &rows, int planCountChange) {
  std::vector<std::string> cells(LEVEL_ROWS, std::string(PLAY_ROW_LENGTH, ' '));
  bool haveEnemies = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // In CP437 each cell is one byte ("═" takes three in UTF-8), so sizes and offsets below count
    // cells.
    std::string text = console::cp437(rows[i]);
    cells[i].replace(0, text.size(), text);
    haveEnemies = haveEnemies || text.find('1') != std::string::npos;
  }
  // A "1" in the drawing keeps the pen out; otherwise it overwrites cells 70 to 74 of the first
  // three rows.
  if (!haveEnemies) {
    for (std::size_t i = 0; i < PEN.size(); ++i) {
      std::string text = console::cp437(PEN[i]);
      cells[i].replace(PEN_COL, text.size(), text);
    }
  }
  std::string source = "title: Fixture\n";
  for (const std::string &line : cells) source += "|" + console::utf8FromCp437(line) + "|\n";
  LevelData level = parseLevelSource(source).level;
  // Changed after parsing, so the stored count can disagree with the plans drawn.
  level.planCount += planCountChange;
  std::string path = dir.file(name);
  writeLevelFile(path, level);
  return path;
}

std::string sourceRoot() { return std::string(TWF_SOURCE_DIR); }

}  // namespace twf::test
