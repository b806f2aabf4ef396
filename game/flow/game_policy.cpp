/*
 * Fills a whole PlayPolicy and installs it in one assignment, replacing the earlier handlers; both
 * leave handlers exit by throwing LeavePlay, so neither returns to play.
 */
#include "game/flow/game_policy.h"

#include "game/engine/enemies.h"
#include "game/engine/play_policy.h"
#include "game/flow/game_over.h"
#include "game/flow/score.h"
#include "game/flow/screens.h"

namespace twf {

void useGamePolicy() {
  PlayPolicy p;
  p.tick = enemyTick;
  p.caught = gameOver;
  p.planTaken = showPlansAndScore;
  p.startStatus = showStartOfPlayStatus;
  p.leaveToMainMenu = [] { throw LeavePlay{Screen::MainMenuHandler}; };
  p.leaveToEndRun = [] { throw LeavePlay{Screen::EndRun}; };
  playPolicy = p;
}

}  // namespace twf
