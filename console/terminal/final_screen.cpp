/*
 * Reduces the screen model to text in one pass over its rows, measuring each up to its last
 * visible cell and remembering the last row that has one.
 */
#include "console/terminal/final_screen.h"

namespace console::terminal {
namespace {

bool visible(const Cell &cell) {
  if (cell.ch == 0 || cell.ch == ' ') return false;
  // The mask drops the blink bit, which would otherwise make text in its background colour seem
  // visible.
  return (cell.fg & 15) != cell.bg;
}

}  // namespace

std::string finalScreenText(const ScreenModel &model) {
  std::string rows[SCREEN_ROWS];
  int lastRow = -1;
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    int lastCol = -1;
    for (int c = 0; c < SCREEN_COLS; ++c) {
      if (visible(model.cells[r][c])) lastCol = c;
    }
    std::string text;
    for (int c = 0; c <= lastCol; ++c) {
      const Cell &cell = model.cells[r][c];
      text += visible(cell) ? static_cast<char>(cell.ch) : ' ';
    }
    rows[r] = utf8FromCp437(text);
    if (lastCol >= 0) lastRow = r;
  }
  std::string out;
  for (int r = 0; r <= lastRow; ++r) out += rows[r] + "\n";
  return out;
}

}  // namespace console::terminal
