/*
 * Asks curses for a string capability and turns its -1 answer into nullptr.
 */
#include "console/terminal/terminfo.h"

#include <ncursesw/curses.h>

namespace console::terminal {

char *terminfoString(const char *name) {
  char *value = tigetstr(name);
  return value == reinterpret_cast<char *>(-1) ? nullptr : value;
}

}  // namespace console::terminal
