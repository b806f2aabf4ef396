// Turns what curses reads into the console's key strings: one character, or
// "\0" followed by a PC scan code.
#pragma once

#include <cwchar>
#include <string>

namespace console::terminal {

// Teaches curses the key sequences that its terminal description may lack
// (Ctrl+Home/End, Shift+F1-F10 as xterm and tmux send them ...) and builds
// the code table. Call once the curses screen exists.
void setUpKeys();

// The key string for one get_wch result (isKeyCode: it returned
// KEY_CODE_YES), or "" for a key the console has no string for.
std::string keyString(bool isKeyCode, wint_t value);

}  // namespace console::terminal
