// The player's moves in answer to the arrow keys, and the gravity after every
// action. The play loop has already written underPlayer back at the player's
// cell and set textColor before it calls stepSideways, climbUp or climbDown.
// Each of them ends the action itself (redraw step, a fall, a slide or a jump)
// and returns to the main loop afterwards.
#pragma once

namespace twf {

inline constexpr double SLIDE_TONE_START = 2400;
inline constexpr double SLIDE_TONE_STEP = 100;
inline constexpr double SLIDE_TONE_TICKS = 0.5;

void stepSideways(int dir);  // -1 Left, +1 Right
void climbUp();              // may start a jump
void climbDown();            // may start a fall or a vine slide
void slideVine();
void settlePlayer();
void fallPlayer();

}  // namespace twf
