#include <string>

#include "apps/program_main.h"
#include "console/journal/journal.h"
#include "editor/editor_loop.h"

namespace {

const char *const KEYS =
    "  Arrows, Home, End, Ctrl+Home, Ctrl+End, Tab, Shift+Tab move the cursor.\n"
    "  F1 ladder, F2/Shift+F2 vines, F3/F4 walls, F5 plans, F6 enemy, F7-F10\n"
    "  corners, r rope, m the player, Space and Backspace erase.\n"
    "  l load, s save, p path, c clear, t test play, e leave. A relative path\n"
    "  starts in the directory the editor was started from.\n";

}  // namespace

int main(int argc, char **argv) {
  twf::ProgramInfo info{"twfmake", "The Tarnwickfell level editor.", KEYS,
                        "",        "Tarnwickfell Level Editor",      "tarnwickfell-editor"};
  twf::JournalHooks hooks;
  hooks.summary = [] {
    std::string files;
    for (const std::string &name : console::journal::filesRead()) files += " " + name;
    return "files read" + files + "\n";
  };
  return twf::programMain(
      argc, argv, info, twf::journalOptions(), [](const twf::CommandLine &) { twf::runEditor(); }, hooks);
}
