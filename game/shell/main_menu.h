// The main menu, its three entries, the hand-over to the level editor and
// the exit confirmation. Each returns the screen that comes next.
#pragma once

#include "game/flow/screens.h"

namespace twf {

inline constexpr int MAIN_MENU_PROMPT_ROW = 19;
inline constexpr int MAIN_MENU_PROMPT_COL = 22;

// Full entry: cursor off, cleared screen in textColor on 0; then the handler
// entry.
Screen enterMainMenu();
// Handler entry: cursor on, installs handleGameError; then the draw entry.
Screen enterMainMenuHandler();
// Draw entry: sets score to 0, draws the menu and reads keys until a choice.
Screen runMainMenu();
// Choice 3: "Loading level creator...." and the hand-over to "twfmake.exe";
// a missing editor raises the error to the installed handler.
[[noreturn]] void goToLevelCreator();
// Choice 5: asks Y or N; N returns the handler entry, Y leaves the banner
// and ends the program.
Screen confirmExit();

}  // namespace twf
