/*
 * Sets up the engine's global state for a test and reads the results back from the screen.
 * resetEngine comes first, since it clears the console, the play state and the record and installs
 * the policy hooks; drawLevel then places walls, player and enemies, and act makes moves.
 * levelData parses the same row notation into a LevelData without touching the screen.
 */
#include "tests/support/play_fixture.h"

#include "common/display.h"
#include "common/glyphs.h"
#include "common/settings.h"
#include "console/backend.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/cells.h"
#include "game/engine/enemies.h"
#include "game/engine/play_loop.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "tests/support/forwarding_backend.h"

namespace twf::test {

PlayRecord &playRecord() {
  static PlayRecord record;
  return record;
}

void resetEngine(bool withEnemies, double idleSeconds) {
  console::headless::reset();
  console::headless::setIdleLimit(idleSeconds);
  play = PlayState{};
  switches = PlaySwitches{};
  display = Display{};
  settings.delaySeconds = 0;
  playRecord() = PlayRecord{};
  playPolicy = PlayPolicy{};
  // The tick is recorded before enemyTick runs, so it holds the player's cell and glyph as they
  // were before the enemies moved.
  playPolicy.tick = [withEnemies] {
    bool shown = cellAt(play.playerRow, play.playerCol) == PLAYER_GLYPH;
    playRecord().ticks.push_back({play.playerRow, play.playerCol, shown});
    if (withEnemies) enemyTick();
  };
  // Throwing unwinds out of the engine at once, so the test regains control where the player was
  // caught.
  playPolicy.caught = [] { throw Caught{}; };
  playPolicy.planTaken = [] { ++playRecord().plansTaken; };
  playPolicy.leaveToMainMenu = [] { throw LeftPlay{"menu"}; };
  playPolicy.leaveToEndRun = [] { throw LeftPlay{"endRun"}; };
  for (int k = 1; k <= ENEMY_COUNT; ++k) {
    play.enemyRow[k] = 0;
    play.enemyCol[k] = 0;
  }
}

void drawLevel(const std::vector<std::string> &rowsUtf8) {
  console::setColor(display.tileColor, 0);
  for (int row = 1; row <= 23; ++row) {
    drawCell(row, 1, WALL_V);
    drawCell(row, 80, WALL_V);
  }
  drawCell(24, 1, std::string(79, WALL_H));
  // Drawn after the side walls, so the horizontal wall replaces their pieces at both top corners.
  drawCell(1, 1, std::string(80, WALL_H));
  play.plansLeft = 0;
  for (std::size_t i = 0; i < rowsUtf8.size(); ++i) {
    int row = 2 + static_cast<int>(i);
    // In CP437 each character is one byte, so the byte index gives the column: "■" takes three
    // bytes in UTF-8 but only one cell here.
    std::string text = console::cp437(rowsUtf8[i]);
    for (std::size_t j = 0; j < text.size(); ++j) {
      int col = 2 + static_cast<int>(j);
      char ch = text[j];
      if (ch == PLAYER_GLYPH) {
        play.playerRow = row;
        play.playerCol = col;
        drawCell(row, col, PLAYER_GLYPH, display.textColor);
      } else if (ch >= '1' && ch <= '3') {
        // Enemy slots count from 1: '2' - '0' is 2, so "2" fills enemyRow[2] and enemyCol[2].
        int k = ch - '0';
        play.enemyRow[k] = row;
        play.enemyCol[k] = col;
        drawCell(row, col, ENEMY_GLYPH, display.enemyColor);
      } else {
        if (ch == PLAN) ++play.plansLeft;
        drawCell(row, col, ch, display.tileColor);
      }
    }
  }
  console::setColor(display.textColor, 0);
}

void act(const std::string &key) { playerAction(key); }

std::string cellText(int row, int col) {
  return console::utf8FromCp437(std::string(1, static_cast<char>(console::readCell(row, col))));
}

std::string rowText(int row, int from, int to) {
  // Both ends are included: the default 2 to 79 reads 78 cells.
  std::string bytes = console::headless::textAt(row, from, to - from + 1);
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  return console::utf8FromCp437(bytes);
}

LevelData levelData(const std::vector<std::string> &rowsUtf8, const std::string &title) {
  LevelData level;
  for (int i = 1; i <= LEVEL_ROWS; ++i) level.rows[i] = std::string(LEVEL_ROW_LENGTH, ' ');
  for (std::size_t i = 0; i < rowsUtf8.size() && i < LEVEL_ROWS; ++i) {
    int row = 2 + static_cast<int>(i);
    std::string text = console::cp437(rowsUtf8[i]);
    // Text too long for the row is cut off, which keeps the write to j + 1 below inside the
    // string.
    for (std::size_t j = 0; j < text.size() && j + 1 < LEVEL_ROW_LENGTH; ++j) {
      int col = 2 + static_cast<int>(j);
      char ch = text[j];
      if (ch == PLAYER_GLYPH) {
        level.playerRow = row;
        level.playerCol = col;
      } else if (ch >= '1' && ch <= '3') {
        int k = ch - '0';
        level.enemyRow[k] = row;
        level.enemyCol[k] = col;
        ch = ENEMY_GLYPH;
      } else if (ch == PLAN) {
        ++level.planCount;
      }
      // Level rows start at screen row 2 and count from 1, while string index 0 stands for screen
      // column 1. The first character given, at screen cell (2, 2), therefore lands in rows[1][1],
      // and index 0 stays blank.
      level.rows[i + 1][j + 1] = ch;
    }
  }
  level.title = title;
  return level;
}

class IdleWatch::Forwarder final : public ForwardingBackend {
 public:
  explicit Forwarder(std::function<void()> look) : look_(std::move(look)) {}
  void idle(double maxSeconds) override {
    // The look comes before the wait is passed on, so it sees the screen as the program left it.
    look_();
    ForwardingBackend::idle(maxSeconds);
  }

 private:
  std::function<void()> look_;
};

IdleWatch::IdleWatch(std::function<void()> look) : forwarder_(std::make_unique<Forwarder>(std::move(look))) {
  console::installBackend(forwarder_.get());
}

// This runs before forwarder_ is destroyed, so the console is not left with a pointer to a dead
// backend. It puts back the headless backend, not whichever one was installed before.
IdleWatch::~IdleWatch() { console::installBackend(&console::headless::backendInstance()); }

}  // namespace twf::test
