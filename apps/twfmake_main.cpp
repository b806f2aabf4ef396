#include "console/terminal/terminal.h"
#include "editor/editor_loop.h"

int main() {
  return console::terminal::runInTerminal([] { twf::runEditor(); });
}
