// "high" on arbitrary bytes: the start-up read, the viewing screen with its
// tamper test, and a new entry that saves the table and must read back as
// it was held.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/game_records.h"
#include "game/flow/high_score_table.h"
#include "game/flow/run_state.h"
#include "game/flow/screens.h"
#include "game/shell/high_scores.h"

namespace {

constexpr double IDLE_SECONDS = 120;

bool sameTable(const twf::HighScoreTable &a, const twf::HighScoreTable &b) {
  for (int k = 1; k <= twf::HIGH_SCORE_ENTRIES; ++k) {
    if (a.entries[k].name != b.entries[k].name || a.entries[k].scoreText != b.entries[k].scoreText)
      return false;
  }
  return true;
}

// The keys in order, one per poll of an empty keyboard, then the end of
// the run.
void giveKeys(std::vector<std::string> keys) {
  std::size_t next = 0;
  console::headless::setKeySource([keys = std::move(keys), next]() mutable -> std::string {
    if (next == keys.size()) throw twf::fuzz::StopRun{};
    return keys[next++];
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace twf;
  fuzz::resetGameState(IDLE_SECONDS);
  fuzz::writeScratchFile("high", data, size);
  fuzz::KeyDice dice(data, size);
  bool loaded = false;
  fuzz::runProgramBody([&] {
    loadHighScores();
    loaded = true;
  });
  if (!loaded) return 0;  // too few lines: the console's report, as at start-up

  // Viewing: any key but "c" leaves the file alone.
  const std::string before(reinterpret_cast<const char *>(data), size);
  giveKeys({"x"});
  fuzz::runProgramBody([] {
    runScreen(Screen::MainMenuHandler);
    runScreen(Screen::HighScores);
  });
  if (fuzz::readScratchFile("high") != before) fuzz::fail("viewing changed the file");

  // The end of a game with a score that may or may not reach the table as
  // it stands; when it does, a name is typed and the table saved.
  const double scores[] = {50, 1250, 0.5, 1e7, 150, 3.4e38};
  runState.score = scores[dice.below(6)];
  giveKeys({"Z", "z", KEY_BACKSPACE, "9", KEY_ENTER});
  bool entered = false;
  fuzz::runProgramBody([&] {
    if (runScreen(Screen::EndRunScoreCheck) != Screen::HighScores) return;
    runScreen(Screen::HighScores);
    entered = true;
  });
  if (!entered) return 0;
  HighScoreTable held = highScores;
  fuzz::runProgramBody([] { loadHighScores(); });
  if (!sameTable(held, highScores)) fuzz::fail("the saved table reads back differently");
  return 0;
}
