#include "console/terminal/terminal.h"
#include "intro/introduction.h"

int main() {
  return console::terminal::runInTerminal([] { twf::runIntroduction(); });
}
