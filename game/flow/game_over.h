// Death and the end of a run: the game-over box, the restart of a level with
// the repeat switch on, and the high-score check.
#pragma once

#include "game/flow/screens.h"

namespace twf {

inline constexpr int GAME_OVER_ROW = 10;
inline constexpr int GAME_OVER_COL = 31;

// The box over the playfield, its shadow, the falling tones and two
// seconds; then the end of the run. Throws LeavePlay{Screen::EndRun}.
[[noreturn]] void gameOver();

// With repeatLevel on the level restarts and play begins again; otherwise
// the high-score check. Returns the next screen.
Screen endRun();

// endRun's second step: a score that is not 0 and reaches the fifth entry
// of the high-score table opens the new-entry screen, else the main menu.
Screen endRunScoreCheck();

// The level as loaded, revealed again with the actors on their start cells,
// every plan back and the score at 0.
void restartLevel();

}  // namespace twf
