// The "Play Level" dialog of menu choice 1: a level number to play from, or
// random levels up to a highest number.
#pragma once

#include "game/flow/screens.h"

namespace twf {

inline constexpr int SELECTION_BOX_WIDTH = 53;
inline constexpr int SELECTION_BOX_HEIGHT = 12;
inline constexpr int NUMBER_ROW = 9;
inline constexpr int NUMBER_FIRST_COL = 35;
inline constexpr int NUMBER_LAST_COL = 38;
inline constexpr int CANCEL_ROW = 9;
inline constexpr int CANCEL_COL = 50;
inline constexpr int SELECTION_ROW = 13;
inline constexpr int RANDOM_ROW = 15;
inline constexpr int RADIO_COL = 38;
inline constexpr int HIGHEST_ROW = 15;
inline constexpr int HIGHEST_FIRST_COL = 59;
inline constexpr int HIGHEST_LAST_COL = 62;

// Four focus stops in Tab order: the number field, the radio buttons, the
// highest-level field and Cancel. Enter with the needed field filled in
// returns Screen::StartLevel with runState.levelNumber set; Esc anywhere and
// the Cancel button return the main menu's draw entry. Enter with the
// needed field empty draws the dialog afresh.
Screen runLevelSelection();

}  // namespace twf
