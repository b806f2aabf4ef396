/*
 * Asks before a level is cleared or the editor is left, shows the exit menu, and brackets test
 * play with a check for a player and a full redraw. The commands hand back a Reentry that names
 * how the editing screen returns. Leaving has no way back once confirmed: the menu keeps asking
 * until a choice ends the editor.
 */
#include "editor/leave_commands.h"

#include "common/display.h"
#include "common/error_report.h"
#include "common/glyphs.h"
#include "common/screen_text.h"
#include "console/console.h"
#include "editor/editor_loop.h"
#include "editor/state/editor_state.h"
#include "editor/testplay/play_in_editor.h"

namespace twf {
namespace {

const std::string CLEAR_QUESTION = "Are you sure you want to clear (Y/N)  ?         ";
const std::string EXIT_QUESTION = "Are you sure you want to exit (Y/N)  ?          ";

// True for "y" or "Y", false for "n" or "N"; other keys are ignored.
bool askYesNo(const std::string &question) {
  console::setColor(11, 0);
  writeAt(COMMAND_LINE_ROW, COMMAND_LINE_COL, question);
  for (;;) {
    std::string key = console::pollKey();
    if (key == "y" || key == "Y") return true;
    if (key == "n" || key == "N") return false;
  }
}

}  // namespace

Reentry confirmClear() {
  // The question comes up only for unsaved changes; an unmodified level is cleared at once. On "n"
  // nothing has been touched yet.
  if (editor.modified && !askYesNo(CLEAR_QUESTION)) return Reentry::Short;
  editor.currentLevelText.clear();
  editor.openedFile.clear();
  editor.level.title.clear();
  editor.modified = false;
  resetEditor();
  return Reentry::Full;
}

Reentry confirmLeave() {
  if (!askYesNo(EXIT_QUESTION)) return Reentry::Short;
  exitMenu();
}

void exitMenu() {
  // From here an error shows its message and ends the program, as there is no editing loop to go
  // back to.
  console::onError([](int errorNumber) { showErrorAndEnd(errorNumber); });
  console::setColor(15, 0);
  console::clearScreen();
  writeAt(5, 30, " <1> Exit to Game Menu");
  writeAt(7, 30, " <2> Exit to DOS");
  // The prompt fills columns 1 to 22, so the key is echoed in column 23, the one erased below.
  writeAt(16, 1, "Please choose 1 or 2 :");
  for (;;) {
    std::string key;
    while (key.empty()) key = console::pollKey();
    // An extended key has no character to show; its scan code byte would
    // stay on screen behind the column the erasing covers.
    if (console::isExtendedKey(key)) continue;
    console::writeLine(key);
    if (key == "1") console::runProgram("twfgame.exe");
    if (key == "2") console::endProgram();
    // Erase the key and stand on its column again.
    writeAt(16, 23, std::string(" ") + '\x1d');
  }
}

Reentry testModeCommand() {
  if (editor.level.playerRow == 0) {
    showEditorMessage(COMMAND_LINE_COL, "You forgot to put your man in !!");
    return Reentry::Normal;
  }
  testPlay();
  rebuildEditingScreen();
  return Reentry::None;
}

void rebuildEditingScreen() {
  console::setColor(display.textColor, 0);
  console::clearScreen();
  drawLegendRow24();
  drawLegendRow25();
  showTitleAndNumber(editor.level.title);
  drawCommandLine();
  console::setColor(display.tileColor, 0);
  // The rows go first because the player and the enemies are written over them. A recorded row of
  // 0 means there is none to draw.
  for (int i = 1; i <= LEVEL_ROWS; ++i) writeAt(i + 1, 1, editor.level.rows[i]);
  const LevelData &level = editor.level;
  console::setColor(display.textColor, 0);
  if (level.playerRow != 0) writeAt(level.playerRow, level.playerCol, std::string(1, PLAYER));
  console::setColor(display.enemyColor, 0);
  for (int k = 1; k <= MAX_ENEMIES; ++k) {
    if (level.enemyRow[k] != 0) writeAt(level.enemyRow[k], level.enemyCol[k], std::string(1, ENEMY));
  }
  console::setCursor(editor.editRow, editor.editCol);
}

}  // namespace twf
