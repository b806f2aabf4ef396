// The screen model: what the program has written, read back by readCell.
#include <algorithm>
#include <cstring>

#include "console/backend.h"
#include "console/console.h"
#include "console/state.h"

namespace console {

const ScreenModel &screen() { return state().screen; }

namespace {

bool onScreen(int row, int col) { return row >= 1 && row <= SCREEN_ROWS && col >= 1 && col <= SCREEN_COLS; }

void scrollUp(ScreenModel &s) {
  std::memmove(&s.cells[0][0], &s.cells[1][0], sizeof(Cell) * SCREEN_COLS * (SCREEN_ROWS - 1));
  for (Cell &c : s.cells[SCREEN_ROWS - 1])
    c = Cell{' ', static_cast<std::uint8_t>(s.fg), static_cast<std::uint8_t>(s.bg)};
}

void lineBreak(ScreenModel &s) {
  s.wrapPending = false;
  s.cursorCol = 1;
  if (s.cursorRow < 1 || s.cursorRow > SCREEN_ROWS) return;  // off-screen cursor stays off
  if (s.cursorRow == SCREEN_ROWS) {
    scrollUp(s);
  } else {
    ++s.cursorRow;
  }
}

void putChar(ScreenModel &s, std::uint8_t ch) {
  if (ch == 11) {  // cursor home
    s.cursorRow = 1;
    s.cursorCol = 1;
    s.wrapPending = false;
    return;
  }
  if (ch == 29) {  // cursor left
    s.wrapPending = false;
    if (s.cursorCol > 1) --s.cursorCol;
    return;
  }
  if (s.wrapPending) lineBreak(s);
  if (!onScreen(s.cursorRow, s.cursorCol)) {
    // A position outside the screen (from a hand-made level) draws nothing.
    ++s.cursorCol;
    return;
  }
  s.cells[s.cursorRow - 1][s.cursorCol - 1] =
      Cell{ch, static_cast<std::uint8_t>(s.fg), static_cast<std::uint8_t>(s.bg)};
  if (s.cursorCol == SCREEN_COLS) {
    s.wrapPending = true;
  } else {
    ++s.cursorCol;
  }
}

}  // namespace

void setCursor(int row, int col) {
  ScreenModel &s = state().screen;
  s.cursorRow = row;
  s.cursorCol = col;
  s.wrapPending = false;
  ++state().screenChanges;
}

void showCursor(bool on) {
  state().screen.cursorVisible = on;
  ++state().screenChanges;
}

void setColor(int fg, int bg) {
  ScreenModel &s = state().screen;
  s.fg = fg & 31;
  s.bg = bg & 7;
}

void clearScreen() {
  ScreenModel &s = state().screen;
  for (auto &row : s.cells)
    for (Cell &c : row) c = Cell{' ', static_cast<std::uint8_t>(s.fg), static_cast<std::uint8_t>(s.bg)};
  s.cursorRow = 1;
  s.cursorCol = 1;
  s.wrapPending = false;
  ++state().screenChanges;
}

void writeText(const std::string &text) {
  ScreenModel &s = state().screen;
  for (char ch : text) putChar(s, static_cast<std::uint8_t>(ch));
  ++state().screenChanges;
}

void writeLine(const std::string &text) {
  writeText(text);
  lineBreak(state().screen);
}

int readCell(int row, int col) {
  if (!onScreen(row, col)) return 0;
  return state().screen.cells[row - 1][col - 1].ch;
}

int readCellColor(int row, int col) {
  if (!onScreen(row, col)) return 0;
  const Cell &c = state().screen.cells[row - 1][col - 1];
  return (c.fg & 15) + 16 * c.bg + ((c.fg & BLINK_BIT) ? 128 : 0);
}

void setVideoMode(int /*mode*/) {
  // Any mode change leaves a cleared text screen in the default colours.
  setColor(7, 0);
  clearScreen();
}

void hideKeyLine() {
  // Row 25 always belongs to the program here; nothing to hide.
}

}  // namespace console
