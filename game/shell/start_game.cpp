#include "game/shell/start_game.h"

#include "common/display.h"
#include "common/error_messages.h"
#include "common/settings.h"
#include "console/console.h"
#include "game/engine/play_state.h"
#include "game/flow/high_score_table.h"
#include "game/flow/screens.h"

namespace twf {

inline constexpr double SLIDE_TONE = 2400;

void startGame() {
  detectDisplay();
  settings.delaySeconds = readDelayFile("delay");
  switches.typeAhead = true;
  loadErrorMessages();
  console::seedRandom(console::clockSeconds());
  play.slideTone = SLIDE_TONE;
  switches.darkMode = false;
  allowedNameChars = ALLOWED_NAME_CHARS;
  loadHighScores();
  // The full entry of the main menu installs the error handler, so that the
  // reads above end with the console's own report.
  runGame(Screen::MainMenuFull);
}

}  // namespace twf
