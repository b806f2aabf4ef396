#include <algorithm>
#include <string>
#include <vector>

#include "apps/cut_off_hooks.h"
#include "apps/program_main.h"
#include "console/console.h"
#include "console/files/file_places.h"
#include "console/journal/journal.h"
#include "game/flow/run_state.h"
#include "game/shell/start_game.h"

namespace {

const char *const KEYS =
    "  Menu: 1 play, 2 delay, 3 level editor, 4 high scores, 5 leave; p sets a path\n"
    "  put in front of the file names (a relative one starts in the directory the\n"
    "  game was started from).\n"
    "  Play: Left/Right walk, Up climbs or jumps (Left/Right steer the jump), Down\n"
    "  climbs down, drops or slides; Insert pauses; Esc leaves; Home keeps or drops\n"
    "  keys typed ahead, r repeats the level, PgUp switches the sound.\n";

std::vector<twf::OptionSpec> gameOptions() {
  std::vector<twf::OptionSpec> options = twf::journalOptions();
  options.push_back({"--level", "FILE.pic", "play this one level file, anywhere, then go to the menu"});
  return options;
}

}  // namespace

int main(int argc, char **argv) {
  twf::ProgramInfo info{
      "twfgame", "Tarnwickfell, a text-mode platform game.", KEYS, "", "Tarnwickfell", "tarnwickfell", "",
      ""};
  // A replay's report: the levels the run loaded and the best score it
  // reached (the menu sets the score back to 0 after every game).
  double best = 0;
  twf::JournalHooks hooks;
  hooks.observe = [&](bool) { best = std::max(best, twf::runState.score); };
  hooks.summary = [&] {
    std::string levels;
    for (const std::string &name : console::journal::filesRead()) {
      std::string number = twf::levelNumberInName(name);
      if (!number.empty()) levels += " " + number;
    }
    return "levels" + levels + "\nscore" + console::numberText(best) + "\n";
  };
  twf::addGameCutOffHooks(hooks);
  return twf::programMain(
      argc, argv, info, gameOptions(),
      [](const twf::CommandLine &line) {
        if (!line.has("--level")) twf::startGame();
        twf::runState.levelFile = console::fromWorkingDirectory(line.value("--level"));
        twf::startGameWithLevelFile();
      },
      hooks);
}
