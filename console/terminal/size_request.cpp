/*
 * Writes and reads terminal sizes as text; the sequence puts rows first, the text form columns
 * first, so 25 rows by 80 columns is "8;25;80" in one and "80x25" in the other.
 */
#include "console/terminal/size_request.h"

#include <algorithm>
#include <cstdio>

namespace console::terminal {

std::string sizeSequence(const TerminalSize &size) {
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.cols) + "t";
}

TerminalSize grownSize(const TerminalSize &size, const TerminalSize &wanted) {
  return TerminalSize{std::max(size.rows, wanted.rows), std::max(size.cols, wanted.cols)};
}

std::string sizeText(const TerminalSize &size) {
  return std::to_string(size.cols) + "x" + std::to_string(size.rows);
}

std::optional<TerminalSize> parseSizeText(const std::string &text) {
  TerminalSize size;
  char x = 0, extra = 0;
  // The fourth conversion must fail: "80x25" fills three, while "80x25a" fills four and is
  // refused.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &size.cols, &x, &size.rows, &extra) != 3 || x != 'x') {
    return std::nullopt;
  }
  if (size.rows < 1 || size.cols < 1 || size.rows > 9999 || size.cols > 9999) return std::nullopt;
  return size;
}

}  // namespace console::terminal
