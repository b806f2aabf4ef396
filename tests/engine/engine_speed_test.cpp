// How fast the engine runs with no delay: enemy ticks per second of wall
// time on the headless console, over the shipped levels. Not part of the
// suite (it takes a while); run it with
//   test_engine --gtest_also_run_disabled_tests --gtest_filter='*EngineSpeed*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/enemies.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "game/flow/level_loading.h"
#include "game/flow/run_state.h"
#include "tests/support/data_files.h"
#include "tests/support/play_fixture.h"
#include "tests/support/temp_dir.h"

namespace twf {
namespace {

TEST(EngineSpeed, DISABLED_EnemyTicksPerSecondWithoutDelay) {
  constexpr int LEVELS = 30;
  constexpr long TICKS_PER_LEVEL = 200000;
  test::TempDir dir;
  for (int n = 1; n <= LEVELS; ++n) {
    std::string name = "level" + std::to_string(n) + ".pic";
    dir.write(name, test::shippedFile(name));
  }
  double seconds = 0;
  long moves = 0;
  for (int n = 1; n <= LEVELS; ++n) {
    test::resetEngine(false, 0);
    runState = RunState{};
    settings.pathPrefix = dir.path() + "/";
    playPolicy.caught = nullptr;  // the enemies go on over the player
    runState.levelNumberText = std::to_string(n);
    loadLevel();
    revealLevel();
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < TICKS_PER_LEVEL; ++i) {
      int before = play.enemyRow[2] * 100 + play.enemyCol[2];
      enemyTick();
      if (play.enemyRow[2] * 100 + play.enemyCol[2] != before) ++moves;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double rate = LEVELS * TICKS_PER_LEVEL / seconds;
  std::printf("enemy ticks per second: %.0f (%d levels, %ld ticks each)\n", rate, LEVELS, TICKS_PER_LEVEL);
  EXPECT_GT(moves, 0);  // the enemies really moved
}

}  // namespace
}  // namespace twf
