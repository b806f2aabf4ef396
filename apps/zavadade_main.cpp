/*
 * Hands programMain a callback that runs the introduction and ignores the parsed command line.
 */
#include "apps/program_main.h"
#include "intro/introduction.h"

int main(int argc, char **argv) {
  twf::ProgramInfo info{"zavadade", "The Tarnwickfell introduction.", "  Esc ends it at once.\n", ""};
  return twf::programMain(argc, argv, info, {}, [](const twf::CommandLine &) { twf::runIntroduction(); });
}
