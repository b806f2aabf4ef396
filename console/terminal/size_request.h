// A terminal smaller than the screen is asked once to grow, with the xterm
// window operation that sets the text area's size (xterm, VTE terminals and
// others honour it), and is put back to its own size at the end. Free of
// curses so that it can be tested alone.
#pragma once

#include <optional>
#include <string>

namespace console::terminal {

struct TerminalSize {
  int rows = 0;
  int cols = 0;
  bool operator==(const TerminalSize &) const = default;
};

// Holds the size the terminal had before the first program of a run asked
// it to grow, while programs hand over to one another ("COLSxROWS"): the
// last one puts it back.
inline constexpr const char *SIZE_VARIABLE = "TWF_TERMINAL_SIZE";

// CSI 8 ; rows ; cols t
std::string sizeSequence(const TerminalSize &size);

// The size to ask for: at least 80x25, never smaller than it is.
TerminalSize grownSize(const TerminalSize &size, const TerminalSize &wanted);

std::string sizeText(const TerminalSize &size);
std::optional<TerminalSize> parseSizeText(const std::string &text);

}  // namespace console::terminal
