// Placing text on the screen, shared by the dialogs of game and editor.
#pragma once

#include <string>

#include "console/console.h"

namespace twf {

// The text from the given cell on, in the colours last set.
inline void writeAt(int row, int col, const std::string &text) {
  console::setCursor(row, col);
  console::writeText(text);
}

}  // namespace twf
