#include "apps/program_main.h"
#include "intro/introduction.h"

int main(int argc, char **argv) {
  // No launcher of its own: the window goes with the game's.
  twf::ProgramInfo info{"zavadade",
                        "The Tarnwickfell introduction.",
                        "  Esc ends it at once.\n",
                        "",
                        "Tarnwickfell Introduction",
                        "tarnwickfell",
                        "",
                        ""};
  return twf::programMain(argc, argv, info, {}, [](const twf::CommandLine &) { twf::runIntroduction(); });
}
