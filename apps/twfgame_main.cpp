#include "console/terminal/terminal.h"
#include "game/shell/start_game.h"

int main() {
  return console::terminal::runInTerminal([] { twf::startGame(); });
}
