/*
 * Settles the level number, resets the play state, loads the level and shows it, then hands over
 * to the play loop. The number's text must be ready before loadLevel, which builds the file name
 * from it.
 */
#include "game/flow/start_level.h"

#include <cmath>
#include <string>

#include "common/display.h"
#include "common/level_file.h"
#include "console/console.h"
#include "game/engine/play_loop.h"
#include "game/engine/play_state.h"
#include "game/flow/game_policy.h"
#include "game/flow/level_loading.h"
#include "game/flow/run_state.h"
#include "game/flow/score.h"

namespace twf {

Screen startLevel() {
  if (runState.randomMode) {
    double highest = console::numberFromText(runState.highestLevelText);
    // A random value of 0.5 with a highest level of 9 gives floor(4.5) + 1 = 5.
    runState.levelNumber = static_cast<int>(std::floor(console::randomUnit() * highest)) + 1;
  }
  runState.levelNumberText = std::to_string(runState.levelNumber);
  runState.levelFileNameText = levelFileName(runState.levelNumberText);
  runState.selectedLevelText = runState.levelNumberText;
  runState.levelFileOpening = true;
  play.underPlayer = ' ';
  for (int k = 1; k <= 3; ++k) play.underEnemy[k] = ' ';
  clearActionState();
  console::showCursor(false);
  console::hideKeyLine();
  console::setColor(display.textColor, 0);
  console::clearScreen();
  console::clearScreen();
  console::setColor(display.tileColor, 0);
  loadLevel();
  // Cleared only after loadLevel: when the file is missing, handleGameError still needs the flag
  // to count those points.
  runState.lastPlanPending = false;  // the first status line of play adds them
  showLevelTitle();
  applyScoreStartRule();
  return Screen::PlayLevel;
}

void playLevelScreen() {
  useGamePolicy();
  playLevel();
}

}  // namespace twf
