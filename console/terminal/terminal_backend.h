// The console backend on a real terminal, drawn with ncursesw.
#pragma once

#include "console/backend.h"

namespace console::terminal {

// Starts curses on stdin/stdout. False, with the reason on stderr, when the
// terminal cannot be used.
bool openTerminal();

// The backend; openTerminal() first. Its shutdown() ends curses and puts
// back the size of a terminal that was asked to grow.
Backend &terminalBackend();

// Before a hand-over: the next program puts the size back instead.
void handOverTerminalSize();

}  // namespace console::terminal
