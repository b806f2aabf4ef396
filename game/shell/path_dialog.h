// The path dialog (the menu's unlisted "p"): the text put in front of the
// names of the data files the game writes and of the level files it opens.
#pragma once

#include "game/flow/screens.h"

namespace twf {

inline constexpr int PATH_FIELD_ROW = 12;
inline constexpr int PATH_FIELD_FIRST_COL = 19;
inline constexpr int PATH_FIELD_LAST_COL = 60;  // at most 41 characters

// Framed over the main menu. Enter on an empty field or Esc keeps the
// prefix; anything else typed becomes it exactly. Returns the menu's draw
// entry.
Screen changePath();

}  // namespace twf
