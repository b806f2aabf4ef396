// Runs a program's body on the real terminal: installs the terminal
// backend, restores the terminal on every way out, and performs the
// hand-over to the next program.
#pragma once

#include <functional>

namespace console::terminal {

// Returns the process exit status (or does not return when the body hands
// over to another program).
int runInTerminal(const std::function<void()> &body);

}  // namespace console::terminal
