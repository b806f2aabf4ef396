#include "apps/program_main.h"
#include "editor/editor_loop.h"

int main(int argc, char **argv) {
  twf::ProgramInfo info{"twfmake", "The Tarnwickfell level editor.", ""};
  return twf::programMain(argc, argv, info, {}, [](const twf::CommandLine &) { twf::runEditor(); });
}
