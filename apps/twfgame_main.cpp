#include "apps/program_main.h"
#include "game/shell/start_game.h"

int main(int argc, char **argv) {
  twf::ProgramInfo info{"twfgame", "Tarnwickfell, a text-mode platform game.", ""};
  return twf::programMain(argc, argv, info, {}, [](const twf::CommandLine &) { twf::startGame(); });
}
