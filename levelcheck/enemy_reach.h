// What the enemies can do to the player's way through a level. Each enemy is
// moved by the engine's own rules on the level with the other actors taken
// away: a wanderer with every outcome of its random draws, the chaser with
// the player on every side of it where he can be. The plans may lie or be
// taken at any time. A start cell is looked at as well: the picture holds
// "*" there, so the tile it interrupts is lost once the enemy has left.
#pragma once

#include <string>
#include <vector>

#include "common/level_file.h"
#include "levelcheck/level_check.h"

namespace twf {

// The screen must show the level as laid out for play, the start glyphs
// still in the picture.
std::vector<StartGap> findStartGaps(const PlayLevelFile &level);

// way: the cells the player passes (on his route). The screen
// must show the playfield with the actors' start cells blank; it is left so.
std::vector<EnemyReach> findEnemyReach(const PlayLevelFile &level, const std::vector<CellPos> &way);

}  // namespace twf
