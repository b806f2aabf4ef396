#include "apps/program_main.h"
#include "game/shell/start_game.h"

namespace {

const char *const KEYS =
    "  Menu: 1 play, 2 delay, 3 level editor, 4 high scores, 5 leave; p sets a path\n"
    "  put in front of the file names.\n"
    "  Play: Left/Right walk, Up climbs or jumps (Left/Right steer the jump), Down\n"
    "  climbs down, drops or slides; Insert pauses; Esc leaves; Home keeps or drops\n"
    "  keys typed ahead, r repeats the level, PgUp switches the sound.\n";

}  // namespace

int main(int argc, char **argv) {
  twf::ProgramInfo info{"twfgame", "Tarnwickfell, a text-mode platform game.", KEYS, ""};
  return twf::programMain(argc, argv, info, {}, [](const twf::CommandLine &) { twf::startGame(); });
}
