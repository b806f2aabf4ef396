/*
 * Maps output pixels to screen cells and turns pointer events into key strings. Positions go
 * through cellAtPoint; the held flag and last cell, first set by a left press on the picture,
 * decide whether later motion and releases are reported.
 */
#include "console/raster/pointer_cells.h"

namespace console::raster {

bool cellAtPoint(const Placement &at, int x, int y, int &row, int &col) {
  // Refusing an empty picture first also keeps rasterColumn and rasterRow from dividing by zero.
  if (at.width <= 0 || at.height <= 0 || x < at.x || y < at.y || x >= at.x + at.width ||
      y >= at.y + at.height)
    return false;
  // With a picture 1440 wide, its column 18 shows raster column 9, which is cell column 2.
  col = at.rasterColumn(x - at.x) / FONT_WIDTH + 1;
  row = at.rasterRow(y - at.y) / FONT_HEIGHT + 1;
  return row >= 1 && row <= SCREEN_ROWS && col >= 1 && col <= SCREEN_COLS;
}

std::string PointerCells::press(int button, const Placement &at, int x, int y) {
  int row = 0, col = 0;
  if (!cellAtPoint(at, x, y, row, col)) return "";
  if (button == RIGHT) return mouseKey(MouseAction::RightPress, row, col);
  if (button != LEFT) return "";
  leftHeld_ = true;
  row_ = row;
  col_ = col;
  return mouseKey(MouseAction::Press, row, col);
}

std::string PointerCells::release(int button, const Placement &at, int x, int y) {
  if (button != LEFT || !leftHeld_) return "";
  leftHeld_ = false;
  int row = row_, col = col_;  // released off the picture: where it was last
  // Off the picture this call returns before writing row and col, so the stored cell stands.
  cellAtPoint(at, x, y, row, col);
  return mouseKey(MouseAction::Release, row, col);
}

std::string PointerCells::motion(const Placement &at, int x, int y) {
  int row = 0, col = 0;
  if (!leftHeld_ || !cellAtPoint(at, x, y, row, col) || (row == row_ && col == col_)) return "";
  row_ = row;
  col_ = col;
  return mouseKey(MouseAction::Drag, row, col);
}

std::string PointerCells::wheel(bool up, const Placement &at, int x, int y) {
  int row = 0, col = 0;
  if (!cellAtPoint(at, x, y, row, col)) return "";
  return mouseKey(up ? MouseAction::WheelUp : MouseAction::WheelDown, row, col);
}

}  // namespace console::raster
