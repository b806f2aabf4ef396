#include "game/shell/start_game.h"

#include "common/display.h"
#include "common/error_messages.h"
#include "common/level_file.h"
#include "common/settings.h"
#include "console/console.h"
#include "game/engine/play_state.h"
#include "game/flow/high_score_table.h"
#include "game/flow/run_state.h"
#include "game/flow/screens.h"
#include "game/shell/game_error.h"

namespace twf {

inline constexpr double SLIDE_TONE = 2400;

namespace {

void startUp() {
  detectDisplay();
  settings.delaySeconds = readDelayFile("delay");
  switches.typeAhead = true;
  loadErrorMessages();
  console::seedRandom(console::clockSeconds());
  play.slideTone = SLIDE_TONE;
  switches.darkMode = false;
  allowedNameChars = ALLOWED_NAME_CHARS;
  loadHighScores();
}

}  // namespace

void startGame() {
  startUp();
  // The full entry of the main menu installs the error handler, so that the
  // reads above end with the console's own report.
  runGame(Screen::MainMenuFull);
}

void startGameWithLevelFile() {
  startUp();
  console::onError(handleGameError);
  std::string number = levelNumberInName(runState.levelFile);
  runState.levelNumber = number.empty() ? 1 : static_cast<int>(console::numberFromText(number));
  runState.randomMode = false;
  runState.score = 0;
  console::showCursor(false);
  runGame(Screen::StartLevel);
}

}  // namespace twf
