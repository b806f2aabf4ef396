/*
 * Draws a framed box of text onto a copy of the console's screen and waits for keys on the
 * installed backend. askInBox takes the copy, lets drawBox write into it and presents it until
 * Enter or Esc comes; other keys are ignored. The wait itself is in nextKey, which holdOn shares
 * to take any key. wrapText stands apart and cuts a long message into lines that fit such a box.
 */
#include "apps/cut_off_box.h"

#include <algorithm>
#include <deque>

#include "common/keys.h"
#include "console/backend.h"

namespace twf {
namespace {

constexpr double KEY_WAIT = 0.25;
// As the dialogs' boxes: double lines, black on white.
constexpr std::uint8_t BOX_FG = 0, BOX_BG = 7;

// Rows and columns count from 1, the cells array from 0. What falls outside the screen is dropped,
// so a box with too many lines is clipped instead of writing past the array.
void put(console::ScreenModel &m, int row, int col, char ch) {
  if (row < 1 || row > console::SCREEN_ROWS || col < 1 || col > console::SCREEN_COLS) return;
  m.cells[row - 1][col - 1] = console::Cell{static_cast<std::uint8_t>(ch), BOX_FG, BOX_BG};
}

void drawBox(console::ScreenModel &m, const std::vector<std::string> &lines) {
  std::size_t widest = 0;
  for (const std::string &line : lines) widest = std::max(widest, line.size());
  // An edge and two blank columns on each side make the 6: a longest line of 20 characters gives a
  // width of 26, with text starting at left + 3. The 4 rows below are an edge and a blank row at
  // top and bottom.
  const int width = static_cast<int>(std::min(widest, BOX_TEXT_WIDTH)) + 6;
  const int height = static_cast<int>(lines.size()) + 4;
  const int top = (console::SCREEN_ROWS - height) / 2;
  const int left = (console::SCREEN_COLS - width) / 2;
  const int bottom = top + height - 1, right = left + width - 1;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      bool edgeRow = row == top || row == bottom, edgeCol = col == left || col == right;
      char ch = ' ';
      if (edgeRow && edgeCol) {
        ch = row == top ? (col == left ? '\xC9' : '\xBB') : (col == left ? '\xC8' : '\xBC');
      } else if (edgeRow) {
        ch = '\xCD';
      } else if (edgeCol) {
        ch = '\xBA';
      }
      put(m, row, col, ch);
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string &line = lines[i];
    for (std::size_t k = 0; k < line.size() && k < BOX_TEXT_WIDTH; ++k)
      put(m, top + 2 + static_cast<int>(i), left + 3 + static_cast<int>(k), line[k]);
  }
  m.cursorVisible = false;
}

// The next key the display gives, waiting for one.
std::string nextKey(const console::ScreenModel &shown) {
  console::Backend &b = console::backend();
  std::deque<std::string> keys;
  for (;;) {
    b.present(shown);
    b.fetchKeys(keys);
    // Keys fetched together with this one go away with the local queue.
    if (!keys.empty()) return keys.front();
    b.idle(KEY_WAIT);
  }
}

}  // namespace

BoxAnswer askInBox(const std::vector<std::string> &lines) {
  console::ScreenModel shown = console::screen();
  drawBox(shown, lines);
  for (;;) {
    std::string key = nextKey(shown);
    if (key == KEY_ENTER) return BoxAnswer::Enter;
    if (key == KEY_ESC) return BoxAnswer::Esc;
  }
}

std::vector<std::string> wrapText(const std::string &text, std::size_t width) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = std::min(text.size(), at + width);
    if (end < text.size()) {
      // The search starts at end itself, so a space just past the width still counts: "hello
      // world" at width 5 gives "hello" and "world". A word longer than width has no space after
      // at and is cut at width. The width must be at least 1 for at to move on.
      std::size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > at) end = space;
    }
    lines.push_back(text.substr(at, end - at));
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return lines;
}

void holdOn(const console::ScreenModel &look) { nextKey(look); }

}  // namespace twf
