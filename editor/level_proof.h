// "v": the level being edited proved with the level checker's own search.
// Row 1 says in one line whether every plan can be reached and whether a
// slip can strand the player; the plans that cannot be reached and the
// cell where the first stranding leaves him blink on the field until the
// next key, which puts every cell back.
#pragma once

#include <string>

#include "editor/editing_screen.h"
#include "levelcheck/level_check.h"

namespace twf {

inline const std::string KEY_PROVE = "v";

// The checker's findings in one line for row 1 (at most 80 characters).
std::string proofLine(const LevelCheck &check);

// Proves the level and shows what it found until a key comes; returns that
// key, which then acts as usual. Without a player it refuses as test play
// does, names the re-entry and returns "".
std::string proveLevelCommand(Reentry &reentry);

}  // namespace twf
