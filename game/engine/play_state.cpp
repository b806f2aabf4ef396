/*
 * Defines the two shared globals; clearActionState resets only the action fields, leaving
 * positions, the chaser's fall and wander directions alone.
 */
#include "game/engine/play_state.h"

#include "game/engine/player_moves.h"

namespace twf {

PlayState play;
PlaySwitches switches;

void clearActionState() {
  play.jumping = false;
  play.jumpHeight = 0;
  play.ascending = false;
  play.sideStepOK = false;
  play.sideBlocked = false;
  play.dropRequested = false;
  play.slideTone = SLIDE_TONE_START;
}

}  // namespace twf
