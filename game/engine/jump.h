// The player's jump: three rows up, one column sideways per step, hopping
// onto walls and catching ropes. Each step costs one tick.
#pragma once

namespace twf {

// Entered from climbUp; ends in settlePlayer or the redraw step.
void startJump();

// Sets play.sideStepOK or play.sideBlocked for a side step in direction dir;
// may take a plan and change underPlayer, never moves the player.
void jumpSideTest(int dir);

// The landing and ceiling rules; stopCell is the cell that stopped the jump,
// lastOwnCell the last character a step of this jump read at the player's
// own cell (a space when no step read one).
void endJump(char stopCell, char lastOwnCell);

}  // namespace twf
