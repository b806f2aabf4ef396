// The game's level reader on arbitrary bytes, then the title screen, the
// reveal and a few hundred passes of play with random keys, all through the
// game's own screen loop and error handler.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/game_records.h"
#include "game/engine/play_state.h"
#include "game/flow/run_state.h"
#include "game/flow/screens.h"

namespace {

constexpr int KEY_POLLS = 400;
constexpr double IDLE_SECONDS = 900;

const std::vector<std::string> PLAY_KEYS = {twf::KEY_LEFT,
                                            twf::KEY_RIGHT,
                                            twf::KEY_UP,
                                            twf::KEY_DOWN,
                                            twf::KEY_LEFT,
                                            twf::KEY_RIGHT,
                                            twf::KEY_UP,
                                            twf::KEY_UP,
                                            twf::KEY_INSERT,
                                            twf::KEY_HOME,
                                            "r",
                                            "i",
                                            " ",
                                            "x",
                                            twf::KEY_ESC,
                                            twf::KEY_PAGE_UP,
                                            "A",
                                            twf::KEY_ENTER};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace twf;
  fuzz::resetGameState(IDLE_SECONDS);
  fuzz::writeScratchFile("level1.pic", data, size);
  fuzz::KeyDice dice(data, size);
  switches.repeatLevel = dice.below(2) == 0;
  switches.darkMode = dice.below(4) == 0;
  switches.soundOff = dice.below(2) == 0;
  runState.levelNumber = 1;
  int polls = 0;
  console::headless::setKeySource([&]() -> std::string {
    if (++polls > KEY_POLLS) throw fuzz::StopRun{};
    // Most passes of the play loop find no key, as when the player waits.
    if (dice.below(3) != 0) return "";
    return dice.pick(PLAY_KEYS);
  });
  fuzz::runProgramBody([] {
    // The handler as the main menu installs it, then straight into the level.
    runScreen(Screen::MainMenuHandler);
    runGame(Screen::StartLevel);
  });
  return 0;
}
