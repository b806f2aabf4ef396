// "delay" on arbitrary bytes: the start-up read, the delay dialog that shows
// the setting, and the play loop's wait, which must end on time for any
// delay up to a few seconds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/keys.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/game_records.h"
#include "game/engine/play_loop.h"
#include "game/flow/screens.h"

namespace {

constexpr double IDLE_SECONDS = 120;
constexpr double LONGEST_TIMED_DELAY = 5;
constexpr double CLOCK_STEP = 1 / console::CLOCK_STEPS_PER_SECOND;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace twf;
  fuzz::resetGameState(IDLE_SECONDS);
  fuzz::writeScratchFile("delay", data, size);
  fuzz::KeyDice dice(data, size);
  bool loaded = false;
  fuzz::runProgramBody([&] {
    settings.delaySeconds = readDelayFile("delay");
    loaded = true;
  });
  if (!loaded) return 0;
  const float delay = settings.delaySeconds;
  if (std::isnan(delay)) fuzz::fail("the delay read as not a number");

  // The dialog shows the setting; Esc leaves it unchanged.
  console::headless::setKeySource([] { return KEY_ESC; });
  fuzz::runProgramBody([] { runScreen(Screen::ChangeDelay); });
  if (settings.delaySeconds != delay && !(std::isnan(delay))) fuzz::fail("Esc changed the delay");

  if (!(std::fabs(delay) <= LONGEST_TIMED_DELAY)) return 0;
  // Near midnight now and then, where the clock starts again at 0.
  if (dice.below(4) == 0) console::headless::setClock(86400.0 - dice.below(40) * CLOCK_STEP);
  const double start = console::headless::now();
  fuzz::runProgramBody([] {
    for (int i = 0; i < 3; ++i) waitDelay();
  });
  double waited = console::headless::now() - start;
  if (waited < 0) waited += 86400.0;
  const double expected = 3 * std::max(0.0, static_cast<double>(delay));
  if (waited > expected + 3 * 2 * CLOCK_STEP + 0.01)
    fuzz::fail("waitDelay overran: " + std::to_string(waited));
  if (waited < expected - 3 * CLOCK_STEP - 0.01)
    fuzz::fail("waitDelay ended early: " + std::to_string(waited));
  return 0;
}
