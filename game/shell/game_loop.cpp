/*
 * Runs the game as a loop over screens: runScreen calls the function for one screen, and runGame
 * feeds the result back in. The next screen comes from a return value, from a LeavePlay thrown
 * during the screen, or from a LeavePlay thrown by the error handler.
 */
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "game/flow/game_over.h"
#include "game/flow/level_selection.h"
#include "game/flow/run_state.h"
#include "game/flow/screens.h"
#include "game/flow/start_level.h"
#include "game/shell/delay_dialog.h"
#include "game/shell/high_scores.h"
#include "game/shell/main_menu.h"
#include "game/shell/path_dialog.h"

namespace twf {

Screen runScreen(Screen screen) {
  switch (screen) {
    case Screen::MainMenuFull:
      return enterMainMenu();
    case Screen::MainMenuHandler:
      return enterMainMenuHandler();
    case Screen::MainMenuDraw:
      return runMainMenu();
    case Screen::ConfirmExit:
      return confirmExit();
    case Screen::ChangeDelay:
      return changeDelay();
    case Screen::ChangePath:
      return changePath();
    case Screen::HighScores:
      return showHighScores();
    case Screen::LevelSelection:
      return runLevelSelection();
    case Screen::StartLevel:
      return startLevel();
    case Screen::PlayLevel:
      // Needs no break: playLevelScreen is declared noreturn, so control cannot fall into EndRun.
      playLevelScreen();
    case Screen::EndRun:
      return endRun();
    case Screen::EndRunScoreCheck:
      return endRunScoreCheck();
    case Screen::RunEditor:
      goToLevelCreator();
    default:
      break;
  }
  throw std::logic_error("no screen function for screen " + std::to_string(static_cast<int>(screen)));
}

void runGame(Screen first) {
  Screen next = first;
  for (;;) {
    runState.screen = next;
    try {
      next = runScreen(next);
    } catch (const LeavePlay &leave) {
      next = leave.next;
    } catch (const console::ConsoleError &e) {
      // An exception thrown inside a catch block is not caught by the other catch blocks of the
      // same try, so the handler's LeavePlay needs a try of its own.
      try {
        console::handleError(e);
      } catch (const LeavePlay &leave) {
        next = leave.next;
        continue;
      }
      // The game's handler always goes on elsewhere; one that returned would
      // repeat the failing screen for ever.
      console::reportAndEnd(e);
    }
  }
}

}  // namespace twf
