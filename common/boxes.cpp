/*
 * Draws dialog frames row by row and blanks the inside. Both line styles go through one routine
 * that takes its position from the shared boxFrame, so boxFrame must be set first.
 */
#include "common/boxes.h"

#include <string>

#include "console/console.h"

namespace twf {
namespace {

struct BoxLines {
  char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

constexpr BoxLines DOUBLE_LINES = {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};  // ╔╗╚╝═║
constexpr BoxLines SINGLE_LINES = {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};  // ┌┐└┘─│

void drawBox(const BoxLines &lines) {
  const BoxFrame &f = boxFrame;
  int inner = f.right - f.left - 1;
  // Without the clamp, a frame whose right is at or left of its left would turn a negative count
  // into a huge string length.
  std::string horizontal(inner > 0 ? inner : 0, lines.horizontal);
  std::string spaces(horizontal.size(), ' ');
  console::setCursor(f.top, f.left);
  console::writeLine(lines.topLeft + horizontal + lines.topRight);
  for (int row = f.top + 1; row <= f.bottom - 1; ++row) {
    console::setCursor(row, f.left);
    console::writeText(lines.vertical + spaces + lines.vertical);
  }
  console::setCursor(f.bottom, f.left);
  console::writeText(lines.bottomLeft + horizontal + lines.bottomRight);
  console::setColor(15, 0);
}

}  // namespace

BoxFrame boxFrame;

void drawCenteredDoubleBox(int width, int height) {
  console::showCursor(false);
  console::setColor(0, 7);
  // A height of 24 would put the top at (25 - 24) / 2 = 0, above row 1; 23 gives rows 1 to 23.
  if (width > 78 || width < 3 || height > 23 || height < 2) {
    console::beep();
    console::endProgram();
  }
  boxFrame.top = (console::SCREEN_ROWS - height) / 2;
  boxFrame.left = (console::SCREEN_COLS - width) / 2;
  boxFrame.bottom = boxFrame.top + height - 1;
  boxFrame.right = boxFrame.left + width - 1;
  drawDoubleBox();
}

void drawDoubleBox() { drawBox(DOUBLE_LINES); }

void drawSingleBox() {
  console::setColor(0, 7);
  drawBox(SINGLE_LINES);
}

}  // namespace twf
