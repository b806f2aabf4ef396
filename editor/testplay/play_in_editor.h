// Test play: the level being edited, played on the editing screen with the
// engine's player rules. No enemies, no score, no game over; a fixed pace;
// Esc gives the screen back to editing with the level as it was.
#pragma once

namespace twf {

// The fixed pause that stands in for the game's enemy tick and its delay.
inline constexpr double TEST_STEP_SECONDS = 0.1;

struct TestPlayState {
  int savedCursorRow = 0, savedCursorCol = 0;
  int savedPlanCount = 0;
  bool suppressTone = false;
};

extern TestPlayState testPlayState;

// Plays until Esc; the caller rebuilds the editing screen afterwards. The
// level must have a player.
void testPlay();

// The plan count on the status line, and the collect tone.
void testPlayStatus();

}  // namespace twf
