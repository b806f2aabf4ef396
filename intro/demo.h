// The player's demonstration moves and the object caption.
#pragma once

#include <optional>

namespace twf {

// Writes objectTitle on row 20 and objectText on row 22.
void showObject();

// The player at (demoRow, demoCol), then one scroll frame.
void demoFrame();

// The player at (row, col) for one wait; afterwards `after`, when given,
// is written back into the cell.
void demoStep(int row, int col, std::optional<char> after);

}  // namespace twf
