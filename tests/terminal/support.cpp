/*
 * Carries a child's reports to the test line by line, and searches collected terminal output for
 * given byte sequences.
 */
#include "tests/terminal/support.h"

#include <unistd.h>

#include "console/console.h"
#include "tests/terminal/pty_child.h"

namespace twf::test {

void say(int fd, const std::string &line) {
  std::string text = line + "\n";
  // A failed write ends the process at once with status 3, without exit handlers or stdio
  // flushing.
  if (::write(fd, text.data(), text.size()) < 0) ::_exit(3);
}

void reportKeys(int fd) {
  say(fd, "ready");
  for (;;) {
    std::string key = console::pollKey();
    if (!key.empty()) say(fd, hexBytes(key));
  }
}

std::size_t occurrences(const std::string &text, const std::string &part) {
  std::size_t n = 0;
  // Restarting one byte after each match counts overlaps: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool leftAlternateScreen(const std::string &output) {
  std::size_t entered = output.rfind("\x1b[?1049h");
  std::size_t left = output.rfind("\x1b[?1049l");
  return entered != std::string::npos && left != std::string::npos && left > entered;
}

}  // namespace twf::test
