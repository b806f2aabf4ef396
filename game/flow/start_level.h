// Starting a level: the random choice, the file, the title screen, the
// reveal and the score start rule; then play.
#pragma once

#include "game/flow/screens.h"

namespace twf {

// Steps 1-7 of a level start; returns Screen::PlayLevel. A missing level
// file raises error 53 with levelFileOpening set, for the game's handler.
Screen startLevel();

// The play loop with the game's policy; never returns (leaves by LeavePlay).
[[noreturn]] void playLevelScreen();

}  // namespace twf
