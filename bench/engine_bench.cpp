// How fast the engine runs with no delay: enemy ticks per second on the
// headless console, on each shipped level laid out as play begins. The
// enemies go on over the player (no game over), so every tick does the full
// work of moving all three. Run by hand:
//   build/engine_bench [--benchmark_filter=EnemyTick/3]
#include <benchmark/benchmark.h>

#include <string>

#include "common/display.h"
#include "common/settings.h"
#include "console/headless/headless.h"
#include "game/engine/enemies.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "game/flow/level_loading.h"
#include "game/flow/run_state.h"

namespace {

constexpr int SHIPPED_LEVELS = 15;

void startLevelWithoutDelay(int levelNumber) {
  console::headless::reset();
  twf::play = twf::PlayState{};
  twf::switches = twf::PlaySwitches{};
  twf::display = twf::Display{};
  twf::runState = twf::RunState{};
  twf::settings = twf::Settings{};
  twf::settings.delaySeconds = 0;
  twf::settings.pathPrefix = TWF_DATA_DIR;
  twf::playPolicy = twf::PlayPolicy{};
  twf::playPolicy.caught = nullptr;
  twf::play.underPlayer = ' ';
  for (int k = 1; k <= twf::ENEMY_COUNT; ++k) twf::play.underEnemy[k] = ' ';
  twf::runState.levelNumberText = std::to_string(levelNumber);
  twf::runState.levelFileOpening = true;
  twf::loadLevel();
  twf::runState.levelFileOpening = false;
  twf::revealLevel();
  console::headless::clearTones();
}

// Enemies that changed cell since the cells were taken.
struct EnemyCells {
  int cell[twf::ENEMY_COUNT + 1] = {};
  EnemyCells() {
    for (int k = 1; k <= twf::ENEMY_COUNT; ++k) cell[k] = twf::play.enemyRow[k] * 100 + twf::play.enemyCol[k];
  }
  int movedSince(const EnemyCells &before) const {
    int moved = 0;
    for (int k = 1; k <= twf::ENEMY_COUNT; ++k) moved += cell[k] != before.cell[k];
    return moved;
  }
};

void EnemyTick(benchmark::State &state) {
  startLevelWithoutDelay(static_cast<int>(state.range(0)));
  long moves = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    EnemyCells before;
    twf::enemyTick();
    moves += EnemyCells{}.movedSince(before);
  }
  state.SetItemsProcessed(state.iterations());
  // A level whose enemies stood still would measure nothing (a short
  // trial run may end before the enemies' first step).
  if (state.iterations() >= 1000 && moves == 0) state.SkipWithError("no enemy ever moved");
  state.counters["enemy moves"] = static_cast<double>(moves);
}

BENCHMARK(EnemyTick)->DenseRange(1, SHIPPED_LEVELS);

}  // namespace

BENCHMARK_MAIN();
