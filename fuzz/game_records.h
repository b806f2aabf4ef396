// The game's own records at their program-start values, for targets that
// run game screens.
#pragma once

#include "fuzz/fuzz_support.h"
#include "game/flow/high_score_table.h"
#include "game/flow/run_state.h"

namespace twf::fuzz {

inline void resetGameState(double idleSeconds) {
  resetCommonState(idleSeconds);
  runState = RunState{};
  highScores = HighScoreTable{};
  allowedNameChars = ALLOWED_NAME_CHARS;
}

}  // namespace twf::fuzz
