// A recording on arbitrary bytes, replayed by the game: whatever the bytes,
// the replay ends in step or with a message, never a crash or a hang, and
// leaves no file open.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/journal/journal.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/game_records.h"
#include "game/shell/start_game.h"

namespace {

constexpr double IDLE_SECONDS = 600;
// Past the most inputs a replay takes before the time must go on (a
// million), so that recordings which ask for more are reached; each run
// stays under a second.
constexpr long long INPUT_LIMIT = 3'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace twf;
  namespace journal = console::journal;
  fuzz::resetGameState(IDLE_SECONDS);
  journal::ReplayOptions options;
  options.inputLimit = INPUT_LIMIT;
  std::string message;
  std::string text(reinterpret_cast<const char *>(data), size);
  if (!journal::startReplayFromText(text, "twfgame", options, message)) {
    if (message.empty()) fuzz::fail("a refused recording without a message");
    return 0;
  }
  journal::ReplayOutcome outcome;
  fuzz::runProgramBody([&] { outcome = journal::replayRun([] { startGame(); }); }, true);
  journal::stop();
  if (!outcome.inStep && outcome.message.empty()) fuzz::fail("a replay stopped without a message");
  return 0;
}
