// The level files shipped in data/: each proved completable, each as the
// editor reads and writes it, each written from its source in levels,
// and none lost while the player still stands at his start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/glyphs.h"
#include "common/level_file.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/enemies.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "game/engine/player_moves.h"
#include "levelcheck/level_check.h"
#include "tests/support/data_files.h"
#include "tests/support/play_fixture.h"
#include "tests/tools/level_fixture.h"
#include "tools/levelgen/level_source.h"

namespace twf {
namespace {

using test::TempDir;

std::string levelPath(int n) { return test::sourceRoot() + "/data/" + levelFileName(std::to_string(n)); }
std::string sourcePath(int n) { return test::sourceRoot() + "/levels/level" + std::to_string(n) + ".txt"; }

// The game plays levels by number until one has no file: the shipped
// levels are those from 1 up to the first number missing.
int countShippedLevels() {
  int n = 0;
  while (std::filesystem::exists(levelPath(n + 1))) ++n;
  return n;
}

const int SHIPPED_LEVELS = countShippedLevels();

// Every level file and every picture in the two folders, by name.
std::vector<std::string> namesIn(const std::string &folder, const std::string &prefix,
                                 const std::string &suffix) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(test::sourceRoot() + "/" + folder)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A level shipped without its picture, a picture whose level is not shipped,
// or a gap in the numbers (the levels after it would never be played).
TEST(ShippedLevels, EveryLevelHasItsPictureAndTheNumbersRunWithoutGaps) {
  ASSERT_GE(SHIPPED_LEVELS, 1);
  std::vector<std::string> files = namesIn("data", "level", ".pic");
  EXPECT_EQ(files, namesIn("levels", "level", ".txt"));
  EXPECT_EQ(files.size(), static_cast<std::size_t>(SHIPPED_LEVELS));
}

std::string readBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(ShippedLevels, EveryLevelCanBeCompleted) {
  for (int n = 1; n <= SHIPPED_LEVELS; ++n) {
    SCOPED_TRACE(levelPath(n));
    LevelCheck check = checkLevelFile(levelPath(n));
    EXPECT_TRUE(check.completable()) << describeCheck(check);
    EXPECT_FALSE(check.plans.empty());
  }
}

TEST(ShippedLevels, EachFileIsWrittenFromItsSource) {
  TempDir dir;
  for (int n = 1; n <= SHIPPED_LEVELS; ++n) {
    std::string source = sourcePath(n);
    SCOPED_TRACE(source);
    LevelSource parsed = parseLevelSource(readBytes(source));
    EXPECT_FALSE(parsed.teaches.empty());
    writeLevelFile(dir.file("written.pic"), parsed.level);
    EXPECT_EQ(dir.read("written.pic"), readBytes(levelPath(n))) << "run twflevelgen -o data levels/*.txt";
  }
}

// What the editor's save command demands, and the bookkeeping its drawing
// keys keep: so that the editor can load each level and save it again.
void expectValidForTheEditor(const LevelData &level, int enemyCount) {
  EXPECT_NE(level.playerRow, 0);
  EXPECT_EQ(enemyCount, 3);
  EXPECT_GT(level.planCount, 0);
  EXPECT_FALSE(level.title.empty());
  EXPECT_LE(level.title.size(), 16u);
  int plans = 0, players = 0;
  std::vector<std::pair<int, int>> enemies;
  for (int i = 1; i <= LEVEL_ROWS; ++i) {
    const std::string &row = level.rows[i];
    ASSERT_EQ(row.size(), static_cast<std::size_t>(LEVEL_ROW_LENGTH));
    EXPECT_EQ(row[0], SPACE) << "row " << i;
    for (int p = 1; p <= LEVEL_ROW_LENGTH; ++p) {
      char c = row[static_cast<std::size_t>(p - 1)];
      if (c == PLAN) ++plans;
      if (c == PLAYER) {
        ++players;
        EXPECT_EQ(i + 1, level.playerRow);
        EXPECT_EQ(p, level.playerCol);
      }
      if (c == ENEMY) enemies.emplace_back(i + 1, p);
    }
  }
  EXPECT_EQ(plans, level.planCount);
  EXPECT_EQ(players, 1);
  std::vector<std::pair<int, int>> slots;
  for (int k = 1; k <= 3; ++k) slots.emplace_back(level.enemyRow[k], level.enemyCol[k]);
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(enemies, slots);
}

TEST(ShippedLevels, EditorLoadsAndSavesEachLevelByteForByte) {
  TempDir dir;
  for (int n = 1; n <= SHIPPED_LEVELS; ++n) {
    SCOPED_TRACE(levelPath(n));
    console::headless::reset();
    LevelData level;
    int enemyCount = 0;
    ASSERT_TRUE(readLevelFileForEdit(levelPath(n), level, enemyCount));
    expectValidForTheEditor(level, enemyCount);
    writeLevelFile(dir.file("saved.pic"), level);
    EXPECT_EQ(dir.read("saved.pic"), readBytes(levelPath(n)));
  }
}

// After the first key the enemies start to move; a player who has not moved
// yet must not be caught within the first second at the shipped delay.
TEST(ShippedLevels, NoLevelIsLostInItsFirstSecond) {
  double delay = std::stod(test::shippedFile("delay"));
  for (int n = 1; n <= SHIPPED_LEVELS; ++n) {
    SCOPED_TRACE(levelPath(n));
    console::headless::reset();
    PlayLevelFile file = readLevelFileForPlay(levelPath(n));
    std::vector<std::string> rows;
    for (int i = 1; i <= LEVEL_ROWS; ++i) {
      std::string text = file.rows[i];
      for (int k = 1; k <= 3; ++k) {
        if (file.enemyRow[k] == i + 1)
          text[static_cast<std::size_t>(file.enemyCol[k] - 2)] = static_cast<char>('0' + k);
      }
      rows.push_back(console::utf8FromCp437(text));
    }
    for (int seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(seed);
      test::resetEngine(true);
      settings.delaySeconds = delay;
      console::seedRandom(seed);
      test::drawLevel(rows);
      ASSERT_EQ(play.playerRow, file.playerRow);
      double start = console::headless::now();
      try {
        settlePlayer();
        while (console::headless::now() - start < 1.0) tickStep();
      } catch (const test::Caught &) {
        ADD_FAILURE() << "caught after " << console::headless::now() - start << " s";
      }
    }
  }
}

}  // namespace
}  // namespace twf
