// Leaves the terminal usable when a signal ends the program: the user's
// terminal modes come back and the alternate screen is left, then the
// signal takes its default action (so the shell sees how we ended).
#pragma once

#include <string>

namespace console::terminal {

// Remembers the terminal modes of stdin and catches SIGINT, SIGTERM,
// SIGHUP, SIGQUIT and the crash signals. Call before curses starts.
void restoreOnSignals();

// The bytes that undo curses' screen set-up (attributes off, cursor shown,
// keypad and alternate screen left); written by a signal handler while set.
// Empty: curses is not active, only the modes are restored.
void setRestoreSequence(const std::string &bytes);

// Puts back the signal dispositions that were there before.
void stopRestoringOnSignals();

}  // namespace console::terminal
