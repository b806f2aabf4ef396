// The console backend on a real terminal, drawn with ncursesw.
#pragma once

#include "console/backend.h"

namespace console::terminal {

// Starts curses on stdin/stdout. False, with the reason on stderr, when the
// terminal cannot be used.
bool openTerminal();

// The backend; openTerminal() first. Its shutdown() ends curses.
Backend &terminalBackend();

}  // namespace console::terminal
