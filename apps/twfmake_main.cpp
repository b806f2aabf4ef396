#include <string>

#include "apps/program_main.h"
#include "console/journal.h"
#include "editor/editor_loop.h"

int main(int argc, char **argv) {
  twf::ProgramInfo info{"twfmake", "The Tarnwickfell level editor.", ""};
  twf::JournalHooks hooks;
  hooks.summary = [] {
    std::string files;
    for (const std::string &name : console::journal::filesRead()) files += " " + name;
    return "files read" + files + "\n";
  };
  return twf::programMain(
      argc, argv, info, twf::journalOptions(), [](const twf::CommandLine &) { twf::runEditor(); }, hooks);
}
