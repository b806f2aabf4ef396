// A small terminal emulator for the tests: follows the output curses sends
// to an xterm-like terminal (cursor moves, erases, repeats, text, colours)
// so that a test can read what a person would see, row by row.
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
  // The colours and attributes a cell (1-based) was drawn or erased with:
  // "FG/BG" and " bold", " reverse"; a colour is "default", an ANSI number
  // ("4", "12" for bright blue), "5;N" for an xterm index or the
  // direct-colour parameter as sent ("38:2::R:G:B").
  std::string look(int row, int col) const;
  bool alternateScreen() const { return alternate_; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorRow() const { return row_ + 1; }  // 1-based

 private:
  using Line = std::vector<std::string>;  // one UTF-8 character a cell
  struct Rendition {
    std::string fg = "default", bg = "default";
    bool bold = false, reverse = false;
  };
  void selectRendition(const std::string &params);
  std::string currentLook() const;
  std::string blankLook() const;  // erases take the background (bce)
  void put(const std::string &c);
  void control(char c);
  void csi(const std::string &params, char final);
  void lineFeed();
  void clip();
  int rows_, cols_;
  std::vector<Line> cells_;
  std::vector<Line> looks_;  // beside cells_, one look a cell
  Rendition rendition_;
  int row_ = 0, col_ = 0;
  int savedRow_ = 0, savedCol_ = 0;
  bool wrapPending_ = false;
  std::string last_ = " ";
  bool alternate_ = false;
  bool cursorVisible_ = true;
  std::string pending_;  // an unfinished escape or UTF-8 sequence
};

}  // namespace twf::test
