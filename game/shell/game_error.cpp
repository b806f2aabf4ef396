/*
 * Ends just the run when a level file is missing, and hands other errors to showErrorAndEnd.
 */
#include "game/shell/game_error.h"

#include "common/display.h"
#include "common/error_report.h"
#include "console/console.h"
#include "game/flow/run_state.h"
#include "game/flow/score.h"
#include "game/flow/screens.h"

namespace twf {

inline constexpr double MISSING_LEVEL_SECONDS = 3;

void handleGameError(int errorNumber) {
  console::showCursor(false);
  console::setColor(display.textColor, 0);
  console::clearScreen();
  // The error number alone could mean some other file. levelFileOpening, set by startLevel and
  // cleared by showStartOfPlayStatus, ties it to a level start.
  if (errorNumber == console::ERR_FILE_NOT_FOUND && runState.levelFileOpening) {
    console::setCursor(12, 10);
    console::writeLine("Level " + runState.levelNumberText + " does not exist on the current path.....");
    runState.selectedLevelText.clear();
    waitSeconds(MISSING_LEVEL_SECONDS);
    runState.levelFileOpening = false;
    countLastPlanAtRunEnd();
    throw LeavePlay{Screen::EndRunScoreCheck};
  }
  showErrorAndEnd(errorNumber);
}

}  // namespace twf
