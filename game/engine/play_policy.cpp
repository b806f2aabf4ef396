/*
 * Holds the record through which the engine calls the running program, starting out with enemyTick
 * as its clock and no other hook set.
 */
#include "game/engine/play_policy.h"

#include <stdexcept>

#include "game/engine/enemies.h"

namespace twf {

namespace {
PlayPolicy defaultPolicy() {
  PlayPolicy p;
  p.tick = enemyTick;
  return p;
}
}  // namespace

PlayPolicy playPolicy = defaultPolicy();

bool enemiesCatch() { return static_cast<bool>(playPolicy.caught); }

void caughtByEnemy() {
  if (!playPolicy.caught) return;
  playPolicy.caught();
  throw std::logic_error("the caught hook returned");
}

void tickStep() {
  if (playPolicy.tick) playPolicy.tick();
}

}  // namespace twf
