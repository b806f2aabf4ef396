// Placeholder until the ncurses backend lands: runs the body headless.
#include "console/headless.h"
#include "console/terminal/terminal.h"

namespace console::terminal {

int runInTerminal(const std::function<void()> &body) {
  headless::reset();
  return headless::run(body).exitStatus;
}

}  // namespace console::terminal
