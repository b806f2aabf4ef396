#include "console/terminal/terminal.h"

int main() {
  return console::terminal::runInTerminal([] {});
}
