// Long random play on every shipped level with enemies, with the repeat
// switch on and off, through the game's own screens: no crash, no hang, no
// growth of memory or stack, and whenever the play loop waits for a key the
// screen shows one player and three enemies.
//
// TWF_SOAK_TICKS sets the number of enemy ticks (the default is a short
// run for every test pass).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/glyphs.h"
#include "common/keys.h"
#include "common/level_file.h"
#include "console/backend.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/cells.h"
#include "game/engine/play_loop.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "game/flow/run_state.h"
#include "game/flow/screens.h"
#include "tests/support/game_harness.h"
#include "tests/support/process_figures.h"

namespace twf::test {
namespace {

constexpr long DEFAULT_TICKS = 60000;
constexpr long SEGMENT_TICKS = 5000;
constexpr long MIN_SEGMENT_TICKS = 500;
constexpr std::size_t WARM_UP_SEGMENTS = 2;
// Key polls outside play before a segment gives up on the screens in
// between (the main menu after a lost game waits for ever).
constexpr long POLLS_OUTSIDE_PLAY = 400;
constexpr long ALLOWED_RSS_GROWTH = 4L << 20;
constexpr std::ptrdiff_t ALLOWED_STACK_GROWTH = 16 << 10;

long soakTicks() {
  const char *text = std::getenv("TWF_SOAK_TICKS");
  long ticks = text == nullptr ? 0 : std::atol(text);
  return ticks > 0 ? ticks : DEFAULT_TICKS;
}

std::filesystem::path dataDir() { return std::filesystem::path(TWF_SOURCE_DIR) / "data"; }

std::string fileBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> fileLines(const std::string &bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A level file with all three enemy rows (lines 26, 28, 30) set.
bool hasThreeEnemies(const std::string &bytes) {
  std::vector<std::string> lines = fileLines(bytes);
  if (lines.size() < 33 || lines[0] != LEVEL_FILE_MARK) return false;
  for (int line : {26, 28, 30}) {
    if (console::numberFromText(lines[static_cast<std::size_t>(line - 1)]) == 0) return false;
  }
  return true;
}

// A level file from a picture of the playfield rows (UTF-8, from screen
// column 2): "#" the player, "1"-"3" the enemies.
std::string levelFile(const std::vector<std::string> &rowsUtf8, const std::string &title) {
  std::string out = LEVEL_FILE_MARK + "\r\n";
  int numbers[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < LEVEL_ROWS; ++i) {
    std::string row =
        i < static_cast<int>(rowsUtf8.size()) ? console::cp437(rowsUtf8[static_cast<std::size_t>(i)]) : "";
    row.resize(PLAY_ROW_LENGTH, ' ');
    for (int j = 0; j < PLAY_ROW_LENGTH; ++j) {
      char &c = row[static_cast<std::size_t>(j)];
      if (c == PLAYER) {
        numbers[0] = i + 2;
        numbers[1] = j + 2;
      } else if (c >= '1' && c <= '3') {
        int k = c - '0';
        numbers[2 * k] = i + 2;
        numbers[2 * k + 1] = j + 2;
        c = ENEMY;
      } else if (c == PLAN) {
        ++numbers[8];
      }
    }
    out += " " + row + "\r\n";
  }
  for (int n : numbers) out += console::numberOutput(n) + "\r\n";
  return out + title + "\r\n";
}

// Used only while data/ ships no level with enemies.
std::vector<std::string> fixtureLevels() {
  std::vector<std::string> a = {
      "",
      "      ■                       1                          ■",
      "   ═══════════├─┤════════════════════════════├─┤═════════════",
      "              ├─┤                            ├─┤",
      "              ├─┤       ▌           ■        ├─┤",
      "              ├─┤   ════▌═══════════════     ├─┤",
      "              ├─┤       ▌                    ├─┤",
      "   ■          ├─┤       ▌        2           ├─┤          ■",
      "═════════════════════════════════════════════════════════════════",
      "",
      "     ──────────────────────",
      "",
      "  #       ■              3           ■              ■",
      "══════════════════════════════════════════════════════════════════════════════"};
  std::vector<std::string> b = {
      "1                                                                            2",
      "══════════════════════════════════════════════════════════════════════════════",
      "",
      "",
      "        ■        ├─┤        ■         ├─┤        ■",
      "    ═════════════├─┤══════════════════├─┤══════════════",
      "                 ├─┤                  ├─┤",
      "  #              ├─┤   3              ├─┤           ■",
      "══════════════════════════════════════════════════════════════════════════════"};
  return {levelFile(a, "Fixture A"), levelFile(b, "Fixture B")};
}

struct SoakLevel {
  std::string name;  // level<n>.pic as the game opens it
  int number;
  std::string bytes;
};

std::vector<SoakLevel> soakLevels() {
  std::vector<SoakLevel> levels;
  std::error_code ec;
  for (int n = 0; n <= 999; ++n) {
    std::filesystem::path path = dataDir() / levelFileName(std::to_string(n));
    if (!std::filesystem::exists(path, ec)) continue;
    std::string bytes = fileBytes(path);
    if (hasThreeEnemies(bytes)) levels.push_back({path.filename().string(), n, bytes});
  }
  if (levels.empty()) {
    int n = 1;
    for (std::string &bytes : fixtureLevels()) {
      levels.push_back({levelFileName(std::to_string(n)), n, bytes});
      ++n;
    }
  }
  return levels;
}

struct StopSegment {};

struct SoakFigures {
  long ticks = 0;
  long checks = 0;
  long playEntries = 0;
  long keys = 0;
  std::ptrdiff_t deepestStack = 0;
  std::ptrdiff_t deepestStackEarly = -1;
  std::vector<std::string> failures;
};

// Play is on screen: the top frame row and the status switch letters.
bool playOnScreen() {
  for (int col = 1; col <= console::SCREEN_COLS; ++col) {
    if (console::readCell(1, col) != static_cast<unsigned char>(WALL_H)) return false;
  }
  return console::readCell(STATUS_ROW, TYPE_AHEAD_COL) == 'K' &&
         console::readCell(STATUS_ROW, PAUSE_COL) == 'P' &&
         console::readCell(STATUS_ROW, REPEAT_COL) == 'R' && console::readCell(STATUS_ROW, SOUND_COL) == 'S';
}

std::string invariantFailure() {
  int players = 0, enemies = 0;
  for (int row = 2; row <= 23; ++row) {
    for (int col = 2; col <= 79; ++col) {
      int c = console::readCell(row, col);
      if (c == PLAYER_GLYPH) ++players;
      if (c == ENEMY_GLYPH) ++enemies;
    }
  }
  if (players == 1 && enemies == 3) return "";
  std::ostringstream out;
  out << players << " '#' and " << enemies << " '*' on screen; player at " << play.playerRow << ","
      << play.playerCol << "\n"
      << console::headless::screenDump();
  return out.str();
}

class GameSoak : public GameTest {
 protected:
  // Plays one level from its start for about SEGMENT_TICKS enemy ticks.
  void runSegment(const SoakLevel &level, bool repeat, long segmentTicks, std::mt19937 &random,
                  SoakFigures &figures, const char *stackBase) {
    resetGame(dir, false, 1e9);
    settings.delaySeconds = 0;
    allowedNameChars = ALLOWED_NAME_CHARS;
    switches.typeAhead = true;
    switches.repeatLevel = repeat;
    runState.levelNumber = level.number;

    const long stopAt = figures.ticks + segmentTicks;
    bool inTick = false;
    long pollsOutsidePlay = 0;
    // Mostly no key (the player waits), mostly moves, now and then a switch,
    // a pause or Esc. "r" stays out: the repeat switch is the segment's.
    const std::vector<std::string> moves = {KEY_LEFT, KEY_RIGHT, KEY_UP,   KEY_DOWN,
                                            KEY_UP,   KEY_LEFT,  KEY_RIGHT};
    const std::vector<std::string> others = {KEY_INSERT, KEY_HOME, KEY_PAGE_UP, " ",
                                             "i",        "x",      KEY_ENTER,   "A"};

    console::headless::setKeySource([&]() -> std::string {
      char probe = 0;
      figures.deepestStack = std::max(figures.deepestStack, stackBase - &probe);
      // The game installs its policy each time play is entered; count its
      // ticks from then on.
      if (playPolicy.tick && playPolicy.tick.target<void (*)()>() != nullptr) {
        std::function<void()> inner = playPolicy.tick;
        playPolicy.tick = [inner, &inTick, &figures, stopAt] {
          struct Guard {
            bool &flag;
            ~Guard() { flag = false; }
          } guard{inTick};
          inTick = true;
          ++figures.ticks;
          inner();
          // The enemies drawn, the player shown where he stands.
          if (!play.jumping) {
            ++figures.checks;
            std::string failure = invariantFailure();
            if (!failure.empty() && figures.failures.size() < 3) figures.failures.push_back(failure);
            if (figures.ticks >= stopAt) throw StopSegment{};
          }
        };
        ++figures.playEntries;
        inTick = false;
      }
      // Every reading of the keyboard may find a key, as when a player
      // types at any moment; one that a flush reads is lost, as it would be.
      bool inPlay = playOnScreen();
      pollsOutsidePlay = inPlay ? 0 : pollsOutsidePlay + 1;
      if (pollsOutsidePlay > POLLS_OUTSIDE_PLAY) throw StopSegment{};
      int roll = static_cast<int>(random() % 100);
      if (roll < 55) return "";
      ++figures.keys;
      if (roll < 93) return moves[random() % moves.size()];
      if (roll < 99) return others[random() % others.size()];
      return KEY_ESC;
    });

    std::string ended;
    try {
      console::headless::RunResult result = console::headless::run([] {
        runScreen(Screen::MainMenuHandler);
        runGame(Screen::StartLevel);
      });
      ended = "the game ended: status " + std::to_string(result.exitStatus) + " " + result.report;
    } catch (const StopSegment &) {
    } catch (const console::headless::VirtualTimeout &timeout) {
      ended = "no key asked for until " + std::to_string(timeout.atSeconds) + " virtual seconds";
    }
    console::installBackend(&console::headless::backendInstance());
    console::headless::setKeySource({});
    // The tick wrapper refers to this segment's counters.
    playPolicy = PlayPolicy{};
    if (!ended.empty())
      figures.failures.push_back(ended + " on " + level.name + "\n" + console::headless::screenDump());
  }
};

TEST_F(GameSoak, RandomPlayKeepsOnePlayerAndThreeEnemiesWithoutGrowth) {
  const std::vector<SoakLevel> levels = soakLevels();
  ASSERT_FALSE(levels.empty());
  for (const SoakLevel &level : levels) dir.write(level.name, level.bytes);
  char stackBase = 0;
  const long total = soakTicks();
  SoakFigures figures;
  std::mt19937 random(20261222u);
  long rssAfterWarmUp = 0;
  std::size_t segment = 0;
  int idleSegments = 0;
  // Short runs still visit every level both ways.
  const long segmentTicks =
      std::clamp(total / static_cast<long>(2 * levels.size()), MIN_SEGMENT_TICKS, SEGMENT_TICKS);
  while (figures.ticks < total && figures.failures.empty()) {
    const SoakLevel &level = levels[segment % levels.size()];
    // Every level with the repeat switch off, then every level with it on.
    bool repeat = (segment / levels.size()) % 2 == 1;
    long before = figures.ticks;
    runSegment(level, repeat, std::min(segmentTicks, total - figures.ticks), random, figures, &stackBase);
    // Esc in the first-key wait may end a segment before its first tick;
    // many in a row mean play is never reached.
    idleSegments = figures.ticks == before ? idleSegments + 1 : 0;
    if (idleSegments > 10) {
      figures.failures.push_back("no tick on " + level.name + (repeat ? " with" : " without") + " repeat\n" +
                                 console::headless::screenDump());
    }
    ++segment;
    if (segment == WARM_UP_SEGMENTS) {
      rssAfterWarmUp = residentBytes();
      figures.deepestStackEarly = figures.deepestStack;
    }
  }
  for (const std::string &failure : figures.failures) ADD_FAILURE() << failure;
  RecordProperty("ticks", std::to_string(figures.ticks));
  std::printf(
      "soak: %ld enemy ticks, %ld screen checks, %ld plays, %ld keys, %zu levels in %zu segments, deepest "
      "stack %td "
      "bytes\n",
      figures.ticks, figures.checks, figures.playEntries, figures.keys, levels.size(), segment,
      figures.deepestStack);
  EXPECT_GE(figures.ticks, total);
  EXPECT_GT(figures.checks, figures.ticks / 10);
  if (figures.deepestStackEarly >= 0) {
    EXPECT_LE(figures.deepestStack - figures.deepestStackEarly, ALLOWED_STACK_GROWTH);
  }
  if (!UNDER_ADDRESS_SANITIZER && rssAfterWarmUp > 0) {
    long growth = residentBytes() - rssAfterWarmUp;
    std::printf("soak: resident memory grew by %ld bytes after the warm-up\n", growth);
    EXPECT_LE(growth, ALLOWED_RSS_GROWTH);
  }
}

}  // namespace
}  // namespace twf::test
