// A string capability of the terminal description.
#pragma once

namespace console::terminal {

// The capability's text, or nullptr where the description lacks it or
// cancels it (curses' tigetstr then answers 0 or -1).
char *terminfoString(const char *name);

}  // namespace console::terminal
