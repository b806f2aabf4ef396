// The box that offers a cut-off run, drawn in the programs' own style over
// the run's screen. It is shown on the display alone: the program's screen
// stays as the run left it, so that the run goes on exactly.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace twf {

enum class BoxAnswer { Enter, Esc };

// Shows lines (code page 437, each at most 70 characters) over the screen
// the program has drawn and waits for Enter or Esc.
BoxAnswer askInBox(const std::vector<std::string> &lines);

// Cuts text into lines of at most width characters, at spaces where it can.
std::vector<std::string> wrapText(const std::string &text, std::size_t width);

// Shows look in place of the screen until any key, which goes no further.
void holdOn(const console::ScreenModel &look);

inline constexpr std::size_t BOX_TEXT_WIDTH = 70;

}  // namespace twf
