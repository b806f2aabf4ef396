// Clearing the level, leaving the editor and handing the level to test play.
#pragma once

#include "editor/editing_screen.h"

namespace twf {

Reentry confirmClear();
Reentry confirmLeave();
[[noreturn]] void exitMenu();
// Test play when the level has a player; afterwards the screen is rebuilt.
Reentry testModeCommand();
// Redraws the whole editing screen from the editor's state.
void rebuildEditingScreen();

}  // namespace twf
