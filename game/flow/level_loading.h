// Bringing a level onto the screen: its file into the play state, the title
// screen, and the reveal of the frame and the rows from the middle out.
#pragma once

namespace twf {

inline constexpr int TITLE_LABEL_ROW = 7;
inline constexpr int TITLE_ROW = 18;
inline constexpr double REVEAL_PAUSE_SECONDS = 0.02;

// Reads settings.pathPrefix + levelFileName(levelNumberText) into the play
// and run state; levelFileOpening must already be set (a missing file is
// error 53 for the game's handler). A damaged file shows the error screen
// with the level and the reason for three seconds, then leaves for the
// run's high-score check (LeavePlay), as a missing one does.
void loadLevel();

// The player and enemy cells and plansLeft from the LevelStart copy.
void placeActorsAtLevelStart();

// Fades "Level n" and the title in and out in six half-second steps, lets
// "i" or "I" typed meanwhile switch dark mode, then reveals the level.
void showLevelTitle();

// The invisible frame, then the rows from rows 12-13 outwards in colours 8,
// 7 and finally the tile colour.
void revealLevel();

void halfSecondPause();
void revealPause();

}  // namespace twf
