#include "common/field_editor.h"

#include <algorithm>

#include "common/keys.h"
#include "common/level_file.h"
#include "common/screen_text.h"
#include "console/console.h"

namespace twf {

EditField editFieldState;
bool insertMode = false;
std::string cursorGlyph;
int charsAfterCursor = 0;
char cellUnderCursor = ' ';
std::string lastKey;

namespace {

struct EditorRules {
  bool endsOnTabAndArrows;
  bool hidesCursor;
};

constexpr EditorRules DIALOG_RULES = {true, true};
constexpr EditorRules LEVEL_EDITOR_RULES = {false, false};

// Polls up to BLINK_POLLS times; empty when no key came.
std::string pollBlinkPhase() {
  for (int poll = 0; poll < BLINK_POLLS; ++poll) {
    std::string key = console::pollKey();
    if (!key.empty()) return key;
  }
  return {};
}

void blinkUntilKey(bool hidesCursor) {
  const EditField &f = editFieldState;
  std::string key;
  while (key.empty()) {
    writeAt(f.fieldRow, f.cursorCol, cursorGlyph);
    if (hidesCursor) console::showCursor(false);
    key = pollBlinkPhase();
    if (!key.empty()) break;
    writeAt(f.fieldRow, f.cursorCol, std::string(1, cellUnderCursor));
    key = pollBlinkPhase();
  }
  writeAt(f.fieldRow, f.cursorCol, std::string(1, cellUnderCursor));
  console::setCursor(f.fieldRow, f.cursorCol);
  lastKey = key;
}

// Index of the cursor in editText; a character is under the cursor when it
// is inside the text.
int cursorIndex() { return editFieldState.cursorCol - editFieldState.firstCol; }

bool characterUnderCursor() {
  int index = cursorIndex();
  return index >= 0 && index < static_cast<int>(editFieldState.editText.size());
}

bool textIsFull() {
  const EditField &f = editFieldState;
  return static_cast<int>(f.editText.size()) >= f.lastCol - f.firstCol;
}

bool isTypedCharacter(const std::string &key) { return key.size() == 1 && key[0] >= ' ' && key[0] <= 'z'; }

// A title line is read back as a field: it would end at a comma, and lose a
// leading blank or be taken as quoted text after a leading double quote.
bool badTitleStart(char c) { return c == ' ' || c == '"'; }

bool refusedInTitle(char c, int index) { return c == ',' || (index == 0 && badTitleStart(c)); }

// Deleting the first character must not leave a bad one in front, nor
// leave a title that the file could not give back.
bool deleteRefusedInTitle() {
  const EditField &f = editFieldState;
  if (cursorIndex() == 0 && f.editText.size() > 1 && badTitleStart(f.editText[1])) return true;
  std::string after = f.editText;
  after.erase(static_cast<std::size_t>(cursorIndex()), 1);
  return !titleReadsBack(after);
}

// A title loaded from a file may hold a comma or a leading blank, which
// the file keeps in double quotes; a double quote typed into such a title
// would end the quotes early.
bool typingRefusedInTitle(char c) {
  const EditField &f = editFieldState;
  std::string after = f.editText;
  auto index = static_cast<std::size_t>(std::max(0, cursorIndex()));
  if (insertMode || index >= after.size()) {
    after.insert(std::min(index, after.size()), 1, c);
  } else {
    after[index] = c;
  }
  return refusedInTitle(c, cursorIndex()) || !titleReadsBack(after);
}

enum class KeyResult { Continue, Return };

KeyResult handleKey(const std::string &key, const EditorRules &rules) {
  EditField &f = editFieldState;
  bool atLastCol = f.cursorCol == f.lastCol;
  if (rules.endsOnTabAndArrows && f.arrowsLeave && (key == KEY_UP || key == KEY_DOWN))
    return KeyResult::Return;
  if (rules.endsOnTabAndArrows && (key == KEY_TAB || key == KEY_SHIFT_TAB)) return KeyResult::Return;
  if (atLastCol && key != KEY_BACKSPACE && key != KEY_LEFT && key != KEY_ENTER && key != KEY_ESC)
    return KeyResult::Continue;
  if (key == KEY_BACKSPACE && f.cursorCol != f.firstCol && charsAfterCursor == 0) {
    writeAt(f.fieldRow, f.cursorCol - 1, " ");
    --f.cursorCol;
    if (!f.editText.empty()) f.editText.pop_back();
    return KeyResult::Continue;
  }
  if (key == KEY_INSERT && insertMode) {
    insertMode = false;
    return KeyResult::Continue;
  }
  if (key == KEY_LEFT && f.cursorCol != f.firstCol) {
    --f.cursorCol;
    ++charsAfterCursor;
    return KeyResult::Continue;
  }
  if (key == KEY_RIGHT && !atLastCol && characterUnderCursor()) {
    ++f.cursorCol;
    --charsAfterCursor;
    return KeyResult::Continue;
  }
  if (key == KEY_ENTER) return KeyResult::Return;
  if (key == KEY_ESC) {
    f.cancelled = true;
    return KeyResult::Return;
  }
  if (key == KEY_DELETE && characterUnderCursor() && !(f.titleText && deleteRefusedInTitle())) {
    --charsAfterCursor;
    writeAt(f.fieldRow, f.cursorCol, f.editText.substr(cursorIndex() + 1) + " ");
    f.editText.erase(cursorIndex(), 1);
    return KeyResult::Continue;
  }
  if (key == KEY_INSERT && !textIsFull() && characterUnderCursor()) {
    insertMode = true;
    return KeyResult::Continue;
  }
  if (f.digitsOnly && (key < "0" || key > "9")) return KeyResult::Continue;
  if (!isTypedCharacter(key)) return KeyResult::Continue;
  if (f.titleText && typingRefusedInTitle(key[0])) return KeyResult::Continue;
  if (insertMode) {
    if (textIsFull()) return KeyResult::Continue;
    std::size_t index = std::min<std::size_t>(cursorIndex(), f.editText.size());
    writeAt(f.fieldRow, f.cursorCol, key + f.editText.substr(index));
    f.editText.insert(index, key);
    ++f.cursorCol;
    return KeyResult::Continue;
  }
  writeAt(f.fieldRow, f.cursorCol, key);
  if (characterUnderCursor()) {
    f.editText[cursorIndex()] = key[0];
    --charsAfterCursor;
  } else {
    f.editText += key;
  }
  ++f.cursorCol;
  return KeyResult::Continue;
}

void runFieldEditor(const EditorRules &rules) {
  EditField &f = editFieldState;
  charsAfterCursor = 0;
  f.cancelled = false;
  if (rules.hidesCursor) console::showCursor(false);
  for (;;) {
    cursorGlyph = std::string(1, insertMode ? INSERT_CURSOR : OVERWRITE_CURSOR);
    cellUnderCursor = characterUnderCursor() ? f.editText[cursorIndex()] : ' ';
    blinkUntilKey(rules.hidesCursor);
    if (handleKey(lastKey, rules) == KeyResult::Return) return;
  }
}

}  // namespace

void editField() { runFieldEditor(DIALOG_RULES); }

void editFieldForEditor() { runFieldEditor(LEVEL_EDITOR_RULES); }

void waitKeyBlinking() { blinkUntilKey(true); }

}  // namespace twf
