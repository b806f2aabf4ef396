#include "apps/program_main.h"
#include "intro/introduction.h"

int main(int argc, char **argv) {
  twf::ProgramInfo info{"zavadade", "The Tarnwickfell introduction.", ""};
  return twf::programMain(argc, argv, info, {}, [](const twf::CommandLine &) { twf::runIntroduction(); });
}
