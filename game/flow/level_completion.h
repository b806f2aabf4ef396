// The "Good Job !!!" picture, its tones and the player's walk over it, then
// the next level.
#pragma once

namespace twf {

// Never returns: ends by throwing LeavePlay{Screen::StartLevel} with
// levelNumber set to the completed level's number plus one.
[[noreturn]] void completeLevel();

// One step of the walk: until the next clock step, then the cursor back on
// the cell just written.
void stepPause(int row, int col);

}  // namespace twf
