#include "tools/playtest/careful_player.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/display.h"
#include "common/glyphs.h"
#include "common/level_file.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/cells.h"
#include "game/engine/enemies.h"
#include "game/engine/play_loop.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "game/engine/player_moves.h"
#include "levelcheck/level_check.h"
#include "levelcheck/state_search.h"

namespace twf {

namespace {

struct Caught {};
struct Cleared {};

constexpr long ROUTE_SEARCH_STATES = 200000;
constexpr int WAITS_BEFORE_DODGING = 30;
// Random draws are made afresh for each pass of the play loop, so that a
// look ahead sees exactly what the pass will bring. A fair look ahead seeds
// its guesses apart from every pass's own draws.
constexpr double SEED_STRIDE = 1000003.0;
constexpr double GUESS_OFFSET = 0.5;
constexpr double GUESS_STRIDE = 1.0 / 64;

// Everything a pass of the play loop changes: play state, screen and clock.
struct Snapshot {
  PlayState state;
  std::vector<int> chars, colours;
  double clock = 0;
};

Snapshot takeSnapshot() {
  Snapshot snap;
  snap.state = play;
  snap.clock = console::headless::now();
  for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
    for (int col = 1; col <= console::SCREEN_COLS; ++col) {
      snap.chars.push_back(console::readCell(row, col));
      snap.colours.push_back(console::readCellColor(row, col));
    }
  }
  return snap;
}

void restoreSnapshot(const Snapshot &snap) {
  play = snap.state;
  std::size_t i = 0;
  for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
    for (int col = 1; col <= console::SCREEN_COLS; ++col, ++i) {
      if (console::readCell(row, col) == snap.chars[i] && console::readCellColor(row, col) == snap.colours[i])
        continue;
      console::setCursor(row, col);
      console::setColor(snap.colours[i] % 16, snap.colours[i] / 16);
      console::writeText(std::string(1, static_cast<char>(snap.chars[i])));
    }
  }
  console::headless::setClock(snap.clock);
}

struct Player {
  int seed = 0;
  PlaytestOptions options;
  std::vector<RouteStep> route;
  std::size_t step = 0;
  std::string jumpKeys;  // for the jump of the action being made
  std::size_t jumpKey = 0;
  std::string pendingKey;
};

void installPolicy(Player &p) {
  playPolicy = PlayPolicy{};
  playPolicy.tick = [&p] {
    p.pendingKey.clear();
    if (play.jumping) {
      char key = p.jumpKey < p.jumpKeys.size() ? p.jumpKeys[p.jumpKey] : '-';
      ++p.jumpKey;
      p.pendingKey = routeKey(key);
    }
    enemyTick();
  };
  playPolicy.caught = [] { throw Caught{}; };
  playPolicy.planTaken = [] {
    if (play.plansLeft == 0) throw Cleared{};
  };
  playPolicy.insertPauses = false;
  playPolicy.lantern = false;
  console::headless::setKeySource([&p] { return std::exchange(p.pendingKey, std::string()); });
}

// One pass of the play loop: the enemy tick, then the action (none for '-').
// guess 0 is the pass as it comes; a fair look ahead plays guesses 1 and up.
void playPass(Player &p, long pass, const RouteStep &action, int guess = 0) {
  double seed = p.seed * SEED_STRIDE + static_cast<double>(pass);
  if (guess > 0) seed += GUESS_OFFSET + guess * GUESS_STRIDE;
  console::seedRandom(seed);
  tickStep();
  if (action.key == '-') return;
  p.jumpKeys = action.jumpKeys;
  p.jumpKey = 0;
  playerAction(routeKey(action.key));
}

// Whether the action and the passes looked at after it (standing still)
// leave the player uncaught. The state is put back either way.
bool isSafe(Player &p, long pass, const RouteStep &action) {
  Snapshot snap = takeSnapshot();
  bool safe = true;
  int guesses = p.options.fair ? p.options.guesses : 0;
  for (int guess = p.options.fair ? 1 : 0; guess <= guesses && safe; ++guess) {
    try {
      playPass(p, pass, action, guess);
      for (int k = 1; k <= p.options.lookahead; ++k) playPass(p, pass + k, RouteStep{}, guess);
    } catch (const Caught &) {
      safe = false;
    } catch (const Cleared &) {
    }
    restoreSnapshot(snap);
  }
  return safe;
}

// A route from where the player is, with the enemies taken off the screen
// for the search. False when none takes every plan left.
bool findRoute(Player &p) {
  Snapshot snap = takeSnapshot();
  for (int k = 1; k <= ENEMY_COUNT; ++k) drawCell(play.enemyRow[k], play.enemyCol[k], play.underEnemy[k]);
  drawCell(play.playerRow, play.playerCol, play.underPlayer);
  std::vector<CellPos> plans;
  for (int row = 2; row <= 23; ++row) {
    for (int col = 2; col <= 79; ++col) {
      if (cellAt(row, col) == PLAN) plans.push_back({row, col});
    }
  }
  SearchResult found = searchStates(plans, {play.playerRow, play.playerCol}, ROUTE_SEARCH_STATES);
  restoreSnapshot(snap);
  installPolicy(p);
  if (!found.allInOneRun) return false;
  p.route = std::move(found.route);
  p.step = 0;
  return true;
}

// A move that keeps the player safe, tried in a fixed order; '-' when none.
RouteStep dodge(Player &p, long pass) {
  for (char key : {'L', 'R', 'U', 'D'}) {
    for (const char *jumpKeys : {"", "LLLL", "RRRR"}) {
      if (key != 'U' && *jumpKeys) continue;
      RouteStep move{key, jumpKeys};
      if (isSafe(p, pass, move)) return move;
    }
  }
  return RouteStep{};
}

void layOutForPlay(const PlayLevelFile &level) {
  layOutLevel(level);
  play.playerRow = level.playerRow;
  play.playerCol = level.playerCol;
  play.plansLeft = level.plansLeft;
  for (int k = 1; k <= ENEMY_COUNT; ++k) {
    play.enemyRow[k] = level.enemyRow[k];
    play.enemyCol[k] = level.enemyCol[k];
    drawCell(play.enemyRow[k], play.enemyCol[k], ENEMY_GLYPH, display.enemyColor);
  }
  drawCell(play.playerRow, play.playerCol, PLAYER_GLYPH, display.textColor);
}

void playLevel(Player &p, PlaytestResult &result) {
  bool needRoute = false;
  int waitsInARow = 0;
  settlePlayer();
  for (long pass = 0; pass < p.options.maxPasses; ++pass) {
    if (needRoute || p.step >= p.route.size()) {
      if (findRoute(p)) {
        needRoute = false;
      } else {
        // Holding on where no route starts: move on safely, or wait.
        playPass(p, pass, dodge(p, pass));
        continue;
      }
    }
    const RouteStep &next = p.route[p.step];
    if (isSafe(p, pass, next)) {
      playPass(p, pass, next);
      ++p.step;
      waitsInARow = 0;
    } else if (waitsInARow < WAITS_BEFORE_DODGING && isSafe(p, pass, RouteStep{})) {
      playPass(p, pass, RouteStep{});
      ++result.waits;
      ++waitsInARow;
    } else if (RouteStep move = dodge(p, pass); move.key != '-') {
      playPass(p, pass, move);
      needRoute = true;
      waitsInARow = 0;
    } else {
      playPass(p, pass, next);  // nothing is safe: go on and hope
      ++p.step;
    }
  }
}

}  // namespace

PlaytestResult playCarefully(const std::string &file, int seed, const PlaytestOptions &options) {
  PlaytestResult result;
  LevelCheck check = checkLevelFile(file);
  if (!check.error.empty()) {
    result.error = check.error;
    return result;
  }
  if (!check.completable()) {
    result.error = "the level cannot be completed";
    return result;
  }
  console::headless::reset();
  display = Display{};
  play = PlayState{};
  switches = PlaySwitches{};
  switches.soundOff = true;
  settings.delaySeconds = options.delaySeconds;
  PlayLevelFile level = readLevelFileForPlay(file);
  layOutForPlay(level);

  Player p;
  p.seed = seed;
  p.options = options;
  p.route = check.route;
  installPolicy(p);
  double started = console::headless::now();
  try {
    playLevel(p, result);
  } catch (const Caught &) {
    result.caught = true;
  } catch (const Cleared &) {
    result.cleared = true;
  }
  console::headless::setKeySource({});
  result.row = play.playerRow;
  result.col = play.playerCol;
  for (int k = 1; k <= ENEMY_COUNT; ++k) {
    result.enemyRow[k] = play.enemyRow[k];
    result.enemyCol[k] = play.enemyCol[k];
  }
  result.plansLeft = play.plansLeft;
  result.seconds = console::headless::now() - started;
  return result;
}

}  // namespace twf
