/*
 * Starts the editor, optionally loads one file, then runs editing turns without end. startEditor
 * has to come first, since it sets up the display, the empty level and the error handler the turns
 * rely on. A console error in a turn goes to that handler, which can throw ResumeEditing to name
 * what is redrawn before editing goes on.
 */
#include "editor/editor_loop.h"

#include "common/display.h"
#include "common/error_messages.h"
#include "console/console.h"
#include "editor/edit_history.h"
#include "editor/editing_keys.h"
#include "editor/editing_screen.h"
#include "editor/file_commands.h"
#include "editor/level_proof.h"
#include "editor/state/editor_state.h"

namespace twf {

void runEditor() {
  startEditor();
  editingLoop();
}

void runEditorOn(const std::string &levelFile) {
  startEditor();
  // Set before the load, so that a file not found is still the one that saving writes.
  editor.openedFile = levelFile;
  try {
    Reentry reentry = Reentry::Normal;
    loadLevelFile(levelFile, levelNumberInName(levelFile), reentry);
    reenterEditing(reentry);
  } catch (const console::ConsoleError &e) {
    try {
      console::handleError(e);  // a file not there yet: the level starts empty
    } catch (const ResumeEditing &resume) {
      reenterEditing(resume.reentry);
    }
  }
  editingLoop();
}

void startEditor() {
  console::hideKeyLine();
  detectDisplay();
  console::showCursor(false);
  console::takeEditingInput();
  loadErrorMessages();
  clearHistory();
  resetEditor();
  // Comes last because resetEditor clears the screen and would wipe the legend.
  reenterEditing(Reentry::Full);
}

void resetEditor() {
  // Rows and enemy slots count from 1, and a row of 0 further down means that nothing is placed.
  for (int i = 1; i <= LEVEL_ROWS; ++i) editor.level.rows[i] = std::string(LEVEL_ROW_LENGTH, ' ');
  editor.enemyCount = 0;
  editor.playerPlaced = false;
  editor.level.planCount = 0;
  editor.editRow = FIRST_EDIT_ROW;
  editor.editCol = FIRST_EDIT_COL;
  console::setColor(display.textColor, 0);
  console::clearScreen();
  for (int k = 1; k <= MAX_ENEMIES; ++k) {
    editor.level.enemyRow[k] = 0;
    editor.level.enemyCol[k] = 0;
  }
  editor.level.playerRow = 0;
  editor.level.playerCol = 0;
  // F1-F10 type the characters of codes 59-68, which the key table reads.
  for (int n = 1; n <= 10; ++n) console::setFunctionKey(n, std::string(1, static_cast<char>(58 + n)));
  console::onError(handleEditorError);
}

void editingTurn() {
  try {
    showPosition();
    console::setColor(display.textColor, 0);
    console::setCursor(editor.editRow, editor.editCol);
    std::string key = waitKeyOnGrid();
    // The proof shows until the next key, which then acts as usual.
    while (key == KEY_PROVE) {
      Reentry reentry = Reentry::None;
      key = proveLevelCommand(reentry);
      reenterEditing(reentry);
    }
    // The proof can hand back an empty key, which is dropped here.
    if (!key.empty()) reenterEditing(takeKey(key));
  } catch (const console::ConsoleError &e) {
    try {
      console::handleError(e);
    } catch (const ResumeEditing &resume) {
      reenterEditing(resume.reentry);
    }
  }
}

void editingLoop() {
  for (;;) editingTurn();
}

}  // namespace twf
