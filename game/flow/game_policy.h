// The game's values for the engine's play policy: enemyTick paces play,
// gameOver catches, showPlansAndScore counts the plans, Esc leaves to the
// main menu or the end of the run.
#pragma once

namespace twf {

void useGamePolicy();

}  // namespace twf
