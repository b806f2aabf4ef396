// What stays on the normal screen after a program ends: the last screen as
// plain UTF-8 text.
#pragma once

#include <string>

#include "console/console.h"

namespace console::terminal {

// Rows 1 to the last row with anything visible, trailing blanks cut, each
// ended by "\n"; cells drawn in their background colour count as blank.
std::string finalScreenText(const ScreenModel &model);

}  // namespace console::terminal
