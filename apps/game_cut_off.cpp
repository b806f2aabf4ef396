// What the game says of a run of its own that was cut off.
#include <string>
#include <vector>

#include "apps/cut_off_hooks.h"
#include "console/console.h"
#include "game/engine/cells.h"
#include "game/engine/play_loop.h"
#include "game/engine/play_state.h"
#include "game/flow/run_state.h"
#include "game/flow/screens.h"

namespace twf {
namespace {

std::string scoreText() { return "score" + console::numberText(runState.score); }

// What a cut-off game was doing, for the box that offers it.
std::vector<std::string> describeCutOff() {
  const std::string level = "level" + console::numberText(runState.levelNumber);
  switch (runState.screen) {
    case Screen::PlayLevel:
      return {"A game was cut off in " + level + ", \"" + runState.title + "\":",
              scoreText() + ", " + std::to_string(play.plansLeft) + " plans left."};
    case Screen::StartLevel:
      return {"A game was cut off starting " + level + ", " + scoreText() + "."};
    case Screen::HighScores:
      return {"A game was cut off entering a high score of" + console::numberText(runState.score) + "."};
    default:
      return {"A game was cut off at the end of a run, " + scoreText() + "."};
  }
}

// At the menu, its dialogs, the level selection or the way to the editor
// no game is under way.
bool nothingToGoBackTo() {
  switch (runState.screen) {
    case Screen::PlayLevel:
    case Screen::StartLevel:
    case Screen::EndRun:
    case Screen::EndRunScoreCheck:
      return false;
    case Screen::HighScores:
      return !runState.newScorePending && !runState.scoreBeingEntered;
    default:
      return true;
  }
}

bool blinking(const console::Cell &cell) { return cell.fg >= console::BLINK_BIT; }

// In play (past the first key, not paused already) the game comes back
// paused: as Insert shows it, the "P" lit and the player bright.
bool pausedLook(console::ScreenModel &look) {
  if (runState.screen != Screen::PlayLevel || play.plansLeft <= 0) return false;
  const int row = play.playerRow, col = play.playerCol;
  if (row < 1 || row > console::SCREEN_ROWS || col < 1 || col > console::SCREEN_COLS) return false;
  console::Cell &player = look.cells[row - 1][col - 1];
  console::Cell &pause = look.cells[STATUS_ROW - 1][PAUSE_COL - 1];
  if (blinking(player) || blinking(pause)) return false;
  pause = console::Cell{'P', BLINKING_WHITE, 0};
  player = console::Cell{PLAYER_GLYPH, LIT_COLOR, 0};
  look.cursorRow = 1;
  look.cursorCol = 1;
  return true;
}

}  // namespace

void addGameCutOffHooks(JournalHooks &hooks) {
  hooks.describeCutOff = describeCutOff;
  hooks.nothingToGoBackTo = nothingToGoBackTo;
  hooks.pausedLook = pausedLook;
}

}  // namespace twf
