/*
 * Runs the level dialog as a small state machine: each stop handles keys until one leaves it and
 * returns the Focus that comes next. The text fields and the radio mark write straight into
 * runState, so entries outlast a redraw and the dialog itself. lastKey is shared with the field
 * editor and still holds the closing key when the loop ends, which is how runLevelSelection tells
 * Enter from Esc. editFieldState, boxFrame and cellUnderCursor are shared too and must be set
 * before the calls that use them.
 */
#include "game/flow/level_selection.h"

#include <string>

#include "common/boxes.h"
#include "common/field_editor.h"
#include "common/glyphs.h"
#include "common/keys.h"
#include "common/screen_text.h"
#include "console/console.h"
#include "game/flow/run_state.h"

namespace twf {
namespace {

constexpr int DIALOG_FG = 0;
constexpr int DIALOG_BG = 7;
constexpr BoxFrame NUMBER_FRAME = {8, 34, 10, 39};
constexpr BoxFrame CANCEL_FRAME = {8, 48, 10, 57};

// Finish and Leave are endings, not stops: the dialog loop runs until it gets one of them.
enum class Focus { NumberField, RadioButtons, HighestField, CancelButton, Finish, Leave };

// What a text field does with the keys that leave it: in the first-key step
// and after editField.
struct TextStop {
  // Refers to the runState string itself, so edits need no copying back at the end of the dialog.
  std::string &text;
  int row, firstCol, lastCol;
  bool showAgainBeforeEdit;
  // Both pairs name the same two neighbours but in opposite order: Tab's target comes first in the
  // first-key pair and last in the edit pair.
  Focus firstKeyTab, firstKeyShiftTab, editShiftTab, editOtherEnding;
};

void useDialogColours() { console::setColor(DIALOG_FG, DIALOG_BG); }

bool isDigitKey(const std::string &key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

// randomMode is the only record of which button is marked, so the mark's row is derived from it
// each time.
int markedRow() { return runState.randomMode ? RANDOM_ROW : SELECTION_ROW; }

void drawDialog() {
  drawCenteredDoubleBox(SELECTION_BOX_WIDTH, SELECTION_BOX_HEIGHT);
  useDialogColours();
  writeAt(NUMBER_ROW, 15, "Play Level Number: ");
  // drawSingleBox takes no arguments and draws the frame held in boxFrame, so this has to be set
  // first.
  boxFrame = NUMBER_FRAME;
  drawSingleBox();
  boxFrame = CANCEL_FRAME;
  drawSingleBox();
  useDialogColours();
  writeAt(CANCEL_ROW, CANCEL_COL, "Cancel");
  writeAt(SELECTION_ROW, 15, "Play Level Selection  ( )");
  writeAt(RANDOM_ROW, 15, "Play Random Level No  ( )   Highest Level  [    ]");
  console::setColor(15, 0);
  writeAt(NUMBER_ROW, NUMBER_FIRST_COL, runState.selectedLevelText);
  useDialogColours();
  writeAt(HIGHEST_ROW, HIGHEST_FIRST_COL, runState.highestLevelText);
  writeAt(markedRow(), RADIO_COL, std::string(1, PLAN));
  editFieldState.digitsOnly = true;
  editFieldState.arrowsLeave = false;
}

// A filled field first waits for one key, which decides what happens to the old text. With "12" in
// the field, typing 7 replaces it by "7" and goes on to the editor, while a key that is neither a
// digit nor a way out edits "12" as it stands. An empty field goes straight to the editor.
Focus runTextStop(const TextStop &stop) {
  EditField &f = editFieldState;
  useDialogColours();
  if (!stop.text.empty()) {
    f.fieldRow = stop.row;
    f.cursorCol = stop.firstCol + static_cast<int>(stop.text.size());
    cellUnderCursor = ' ';
    waitKeyBlinking();
    if (isDigitKey(lastKey)) {
      writeAt(stop.row, stop.firstCol, std::string(stop.lastCol - stop.firstCol, ' '));
      stop.text = lastKey;
      writeAt(stop.row, stop.firstCol, stop.text);
    } else if (lastKey == KEY_ENTER || lastKey == KEY_ESC) {
      return Focus::Finish;
    } else if (lastKey == KEY_TAB) {
      return stop.firstKeyTab;
    } else if (lastKey == KEY_SHIFT_TAB) {
      return stop.firstKeyShiftTab;
    }
  }
  if (stop.showAgainBeforeEdit && !stop.text.empty()) writeAt(stop.row, stop.firstCol, stop.text);
  f.fieldRow = stop.row;
  f.firstCol = stop.firstCol;
  f.lastCol = stop.lastCol;
  f.cursorCol = stop.firstCol + static_cast<int>(stop.text.size());
  // The editor works on its own copy. The result is fetched before the ending is tested, so this
  // happens after a cancel as well.
  f.editText = stop.text;
  editField();
  stop.text = f.editText;
  if (lastKey == KEY_ENTER || f.cancelled) return Focus::Finish;
  if (lastKey == KEY_SHIFT_TAB) return stop.editShiftTab;
  // What remains is Tab, or an arrow while arrowsLeave is on.
  return stop.editOtherEnding;
}

Focus runNumberField() {
  return runTextStop({runState.selectedLevelText, NUMBER_ROW, NUMBER_FIRST_COL, NUMBER_LAST_COL, true,
                      Focus::RadioButtons, Focus::CancelButton, Focus::CancelButton, Focus::RadioButtons});
}

Focus runHighestField() {
  return runTextStop({runState.highestLevelText, HIGHEST_ROW, HIGHEST_FIRST_COL, HIGHEST_LAST_COL, false,
                      Focus::CancelButton, Focus::RadioButtons, Focus::RadioButtons, Focus::CancelButton});
}

// Up and Down only move the mark; Tab is the one way on to the highest
// level, and only that exit stops the arrows from ending the text fields.
Focus runRadioButtons() {
  EditField &f = editFieldState;
  f.arrowsLeave = true;
  for (;;) {
    useDialogColours();
    f.fieldRow = markedRow();
    f.cursorCol = RADIO_COL;
    // The cursor blinks on the mark itself, so the cell under it is PLAN here and not the space
    // used by the text fields.
    cellUnderCursor = PLAN;
    waitKeyBlinking();
    if (lastKey == KEY_ENTER || lastKey == KEY_ESC) return Focus::Finish;
    if (lastKey == KEY_SHIFT_TAB) return Focus::NumberField;
    if (lastKey == KEY_UP || lastKey == KEY_DOWN) {
      // The old mark has to go before randomMode flips, because markedRow() gives the other row
      // afterwards.
      writeAt(markedRow(), RADIO_COL, " ");
      runState.randomMode = !runState.randomMode;
      writeAt(markedRow(), RADIO_COL, std::string(1, PLAN));
      continue;
    }
    if (lastKey == KEY_TAB) {
      f.arrowsLeave = false;
      return Focus::HighestField;
    }
  }
}

void drawCancelButton(bool focused) {
  boxFrame = CANCEL_FRAME;
  if (focused) {
    useDialogColours();
    drawDoubleBox();
  } else {
    drawSingleBox();
  }
  useDialogColours();
  writeAt(CANCEL_ROW, CANCEL_COL, "Cancel");
}

Focus runCancelButton() {
  drawCancelButton(true);
  console::setCursor(CANCEL_ROW, CANCEL_COL);
  console::showCursor(true);
  for (;;) {
    lastKey = console::pollKey();
    // Enter must give Leave here: Finish with Enter as the last key would start a level from the
    // Cancel button.
    if (lastKey == KEY_ENTER || lastKey == KEY_ESC) return Focus::Leave;
    if (lastKey == KEY_TAB || lastKey == KEY_SHIFT_TAB) {
      // Puts the single frame back before the focus moves on, as no other stop redraws this
      // button.
      drawCancelButton(false);
      return lastKey == KEY_TAB ? Focus::NumberField : Focus::HighestField;
    }
  }
}

Focus runFocus(Focus focus) {
  switch (focus) {
    case Focus::NumberField:
      return runNumberField();
    case Focus::RadioButtons:
      return runRadioButtons();
    case Focus::HighestField:
      return runHighestField();
    case Focus::CancelButton:
      return runCancelButton();
    default:
      return focus;
  }
}

}  // namespace

Screen runLevelSelection() {
  for (;;) {
    drawDialog();
    Focus focus = Focus::NumberField;
    while (focus != Focus::Finish && focus != Focus::Leave) focus = runFocus(focus);
    // Only Enter and Esc reach Finish; an edit cancelled with Esc leaves Esc
    // as the last key, so the key alone tells the two apart.
    if (focus == Focus::Leave || lastKey == KEY_ESC) return Screen::MainMenuDraw;
    // Only the field of the chosen mode has to be filled in. In random mode an empty number field
    // is accepted, and the other way round.
    const std::string &needed = runState.randomMode ? runState.highestLevelText : runState.selectedLevelText;
    // Starts the outer loop again, which redraws the dialog with the focus on the number field.
    if (needed.empty()) continue;
    runState.levelNumber = static_cast<int>(console::numberFromText(runState.selectedLevelText));
    console::showCursor(false);
    return Screen::StartLevel;
  }
}

}  // namespace twf
