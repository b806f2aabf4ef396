// A small terminal emulator for the tests: follows the output curses sends
// to an xterm-like terminal (cursor moves, erases, repeats, text) so that a
// test can read what a person would see, row by row.
#pragma once

#include <string>
#include <vector>

namespace twf::test {

class VirtualScreen {
 public:
  VirtualScreen(int rows, int cols);
  // Feeds output bytes; an escape or UTF-8 sequence may be split across calls.
  void feed(const std::string &bytes);
  void resize(int rows, int cols);
  // Row 1-based, as UTF-8 without trailing blanks.
  std::string row(int row) const;
  // Every row joined by newlines.
  std::string text() const;
  bool contains(const std::string &utf8) const;
  bool alternateScreen() const { return alternate_; }
  bool cursorVisible() const { return cursorVisible_; }

 private:
  using Line = std::vector<std::string>;  // one UTF-8 character a cell
  void put(const std::string &c);
  void control(char c);
  void csi(const std::string &params, char final);
  void lineFeed();
  void clip();
  int rows_, cols_;
  std::vector<Line> cells_;
  int row_ = 0, col_ = 0;
  int savedRow_ = 0, savedCol_ = 0;
  bool wrapPending_ = false;
  std::string last_ = " ";
  bool alternate_ = false;
  bool cursorVisible_ = true;
  std::string pending_;  // an unfinished escape or UTF-8 sequence
};

}  // namespace twf::test
