/*
 * Helpers for both sides of a terminal test. Some run in the program under test and report through
 * a pipe, one line per message. The others work on what the test has captured, run a shell
 * command, or build a level file as text in the layout the game reads.
 */
#include "tests/terminal/support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "console/console.h"
#include "tests/terminal/pty_child.h"

namespace twf::test {

std::string program(const std::string &name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

void say(int fd, const std::string &line) {
  std::string text = line + "\n";
  // A failed write ends the process at once with status 3, skipping exit handlers.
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
  // Moving on by one byte counts overlaps: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool leftAlternateScreen(const std::string &output) {
  std::size_t entered = output.rfind("\x1b[?1049h");
  std::size_t left = output.rfind("\x1b[?1049l");
  return entered != std::string::npos && left != std::string::npos && left > entered;
}

Finished runCommand(const std::string &command) {
  Finished done;
  std::FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return done;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) done.output += buffer.data();
  int status = ::pclose(pipe);
  // A command ended by a signal gives -1, the same as a pipe that did not open.
  done.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return done;
}

std::string walledInLevel(const std::vector<int> &planCols, const std::string &title) {
  std::string rows[23];
  for (int i = 1; i <= 22; ++i) rows[i] = std::string(79, ' ');
  // Takes screen positions: the floor's row 23 lands in rows[22], the last row written. rows[0] is
  // not written.
  auto set = [&](int row, int col, char ch) { rows[row - 1][static_cast<std::size_t>(col - 1)] = ch; };
  for (int col = 2; col <= 79; ++col) set(23, col, '\xCD');
  for (int col : {60, 65, 70}) {
    set(3, col - 1, '\xC9'), set(3, col, '\xCD'), set(3, col + 1, '\xBB');
    set(4, col - 1, '\xBA'), set(4, col, '*'), set(4, col + 1, '\xBA');
    set(5, col - 1, '\xC8'), set(5, col, '\xCD'), set(5, col + 1, '\xBC');
  }
  set(22, 10, '#');
  for (int col : planCols) set(22, col, '\xFE');
  std::string file = "\x05\r\n";
  for (int i = 1; i <= 22; ++i) file += rows[i] + "\r\n";
  // The player's row and column, then each enemy's, must match the cells drawn above. The number
  // of plans comes last.
  for (int n : {22, 10, 4, 60, 4, 65, 4, 70, static_cast<int>(planCols.size())})
    file += " " + std::to_string(n) + " \r\n";
  return file + title + "\r\n";
}

std::string quietLevelFile(const std::string &title) { return walledInLevel({40}, title); }

}  // namespace twf::test
