// The editor program: start-up, the start state and the editing loop.
#pragma once

#include <string>

namespace twf {

[[noreturn]] void runEditor();
// The same with a level file opened by its path (as the console names
// files), which saving writes back.
[[noreturn]] void runEditorOn(const std::string &levelFile);
// Start-up up to the first turn of the editing loop.
void startEditor();
void resetEditor();
// One turn: position display, blinking cursor, then the key. A console
// error goes to the installed handler, which ends the program or names the
// re-entry into editing.
void editingTurn();
[[noreturn]] void editingLoop();

}  // namespace twf
