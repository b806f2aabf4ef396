// The delay dialog of the main menu: two digits set the play loop's pause
// and store it in "delay".
#pragma once

#include "game/flow/screens.h"

namespace twf {

// Returns the main menu's draw entry; the delay changes (and is written)
// at the second digit, Enter or Esc leave it as it was.
Screen changeDelay();

}  // namespace twf
