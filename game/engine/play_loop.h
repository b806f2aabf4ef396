// The game's play loop, its pacing, the pause, the status switches and the
// dark-mode lantern.
#pragma once

#include <string>

namespace twf {

// "   K P R S   " at row 25, column 45; the letters' columns.
inline const std::string STATUS_FLAGS_TEXT = "   K P R S   ";
inline constexpr int STATUS_ROW = 25;
inline constexpr int STATUS_FLAGS_COL = 45;
inline constexpr int TYPE_AHEAD_COL = 48;
inline constexpr int PAUSE_COL = 50;
inline constexpr int REPEAT_COL = 52;
inline constexpr int SOUND_COL = 54;
inline constexpr int LIT_COLOR = 15;
inline constexpr int DIM_COLOR = 7;

// Start of play, the first-key wait and the main loop. Never returns: play
// is left only through a policy hook that throws (caught, last plan, Esc).
[[noreturn]] void playLevel();

// A key that moves the player (also test play's): underPlayer is written
// back at the player's cell in tileColor, textColor is set, and Left, Right,
// Up and Down go to their moves; any other key ends in the redraw step.
void playerAction(const std::string &key);

// Ends every player action that does not end otherwise: the player's glyph
// in textColor, the lantern in dark mode, the policy's redrawPause, then
// settlePlayer.
void redrawStep();

// Busy-waits delaySeconds on the console clock; a wait across midnight ends
// after the same time.
void waitDelay();

// Insert: "P" blinks and play stands still until any key.
void pausePlay();

// Dark mode: tiles from now on in colour 3, and the player's eight neighbours
// written back visibly (never the frame).
void lightAroundPlayer();

// The switch keys PgUp (sound), Home (type-ahead) and "r" (repeat): flip the
// switch and draw its letter lit or dim. Returns false for any other key.
bool toggleSwitchKey(const std::string &key);

// Polls until a key string arrives.
std::string waitForKey();

}  // namespace twf
