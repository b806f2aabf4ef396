// The one-line field editor with a blinking block cursor, used by the game's
// dialogs and (reduced) by the level editor, and the blinking key wait.
#pragma once

#include <string>

#include "common/boxes.h"

namespace twf {

// Set by the caller before each call; one instance shared by all callers.
struct EditField {
  int fieldRow = 0;
  int firstCol = 0;
  int lastCol = 0;       // the text holds at most lastCol - firstCol characters
  int cursorCol = 0;     // the caller puts it behind the text
  std::string editText;  // already shown at firstCol by the caller
  bool digitsOnly = false;
  // A level title: refuses a comma anywhere, a blank or a double quote as
  // its first character, and whatever would leave a title the level file
  // cannot give back (a double quote in one that needs quoting).
  bool titleText = false;
  bool arrowsLeave = false;  // Up and Down end the edit
  bool cancelled = false;    // result: Esc ended the edit
};

extern EditField editFieldState;

inline constexpr int BLINK_POLLS = 50;            // keyboard polls per blink phase
inline constexpr char INSERT_CURSOR = '\xDC';     // ▄
inline constexpr char OVERWRITE_CURSOR = '\xDB';  // █

// Carried from field to field for the whole run.
extern bool insertMode;
extern std::string cursorGlyph;  // empty until the first key wait
extern int charsAfterCursor;     // characters from the cursor to the end
extern char cellUnderCursor;
// The key last read by a menu, dialog or the level editor.
extern std::string lastKey;

// Edits editFieldState.editText in place; returns on Enter, Esc, Tab,
// Shift+Tab and, with arrowsLeave, Up or Down. lastKey holds that key,
// cancelled is true only for Esc, cursorCol is where the cursor stood.
void editField();

// The level editor's variant: only Enter and Esc end it, and it never
// changes the visibility of the console cursor.
void editFieldForEditor();

// Blinks cursorGlyph at (fieldRow, cursorCol) until a key arrives, then puts
// cellUnderCursor back, leaves the cursor there and the key in lastKey.
void waitKeyBlinking();

}  // namespace twf
