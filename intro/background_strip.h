// The scrolling strip of playfield behind the demonstrations.
#pragma once

#include "intro/intro_state.h"

namespace twf {

BackgroundStrip buildBackgroundStrip();

// Waits one animation step, then draws rows 9-12 and moves the strip one
// column to the left.
void scrollFrame();

}  // namespace twf
