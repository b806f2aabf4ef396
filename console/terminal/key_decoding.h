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

// Ctrl+Y and Ctrl+Z become keys of their own (codes 25 and 26), for a
// program that has taken them from the terminal.
void takeControlKeys(bool on);

// A mouse report as the terminal sends it: the button code (+32 for a
// motion, 64 and 65 the wheel), the cell (1-based) and, in SGR's form,
// whether a button went up.
struct MouseReport {
  bool valid = false;
  int button = 0;
  int col = 0, row = 0;
  bool released = false;
};
// SGR's form after "\x1b[<": "0;10;9M".
MouseReport sgrReport(const std::string &rest);
// The older form after "\x1b[M": three bytes, each 32 more than its number;
// button 3 is a release of whichever button.
MouseReport x10Report(int button, int col, int row);
// The console's mouse key string of a report, "" for one of no use (a
// release of the right button, the middle button, a motion of none).
std::string mouseKeyOfReport(const MouseReport &report);

}  // namespace console::terminal
