// The pointer over the picture of the screen (in the window or the page)
// as the console's mouse key strings: the cell under it, presses of the
// left and right buttons, the left one's release, the wheel, and motion
// while the left button is held, once for each cell it reaches.
#pragma once

#include <string>

#include "console/raster/text_raster.h"

namespace console::raster {

// The screen cell (1-based) under a point of an output laid out as at
// says; false off the picture.
bool cellAtPoint(const Placement &at, int x, int y, int &row, int &col);

class PointerCells {
 public:
  enum Button { LEFT = 1, RIGHT = 3 };
  // Each returns the key string to queue, or "" for none.
  std::string press(int button, const Placement &at, int x, int y);
  std::string release(int button, const Placement &at, int x, int y);
  std::string motion(const Placement &at, int x, int y);
  std::string wheel(bool up, const Placement &at, int x, int y);

 private:
  bool leftHeld_ = false;
  int row_ = 0, col_ = 0;  // the last cell reported while the left button is held
};

}  // namespace console::raster
