/*
 * Plays a terminal's output into a grid of characters and a second grid of their looks, so that a
 * test can ask what stands where and in which colours. feed cuts the bytes into characters,
 * control codes and escape sequences and keeps an unfinished tail for its next call. These move
 * the cursor and change both grids, which must keep the same shape. Colours selected by one
 * sequence apply to the cells written or blanked after it. The cursor counts from 0, the questions
 * a test asks count from 1.
 */
#include "tests/terminal/virtual_screen.h"

#include <algorithm>
#include <cstdlib>

namespace twf::test {
namespace {

std::vector<int> numbers(const std::string &params) {
  std::vector<int> out;
  std::string part;
  // Runs one step past the end to store the last number. An empty part counts as 0, so "" gives
  // {0} and "5;" gives {5, 0}.
  for (std::size_t i = 0; i <= params.size(); ++i) {
    if (i == params.size() || params[i] == ';') {
      out.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
      part.clear();
    } else {
      part += params[i];
    }
  }
  return out;
}

// A missing parameter and a 0 both mean the default, so a bare "\x1b[H" goes to the top left cell.
int arg(const std::vector<int> &args, std::size_t index, int fallback) {
  return index < args.size() && args[index] != 0 ? args[index] : fallback;
}

// Bytes a complete sequence at the start of text needs; 0 while unfinished.
std::size_t escapeLength(const std::string &text) {
  if (text.size() < 2) return 0;
  char kind = text[1];
  if (kind == '[') {
    for (std::size_t i = 2; i < text.size(); ++i) {
      // The first byte in this range ends the sequence: in "\x1b[31m" the "m" at index 4 gives a
      // length of 5.
      if (text[i] >= 0x40 && text[i] <= 0x7E) return i + 1;
    }
    return 0;
  }
  if (kind == ']') {  // operating system command, ended by BEL or ST
    for (std::size_t i = 2; i < text.size(); ++i) {
      if (text[i] == '\a') return i + 1;
      if (text[i] == '\\' && text[i - 1] == '\x1b') return i + 1;
    }
    return 0;
  }
  if (kind == '(' || kind == ')' || kind == '#') return text.size() >= 3 ? 3 : 0;
  return 2;
}

}  // namespace

VirtualScreen::VirtualScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  cells_.assign(static_cast<std::size_t>(rows), Line(static_cast<std::size_t>(cols), " "));
  looks_.assign(static_cast<std::size_t>(rows), Line(static_cast<std::size_t>(cols), blankLook()));
}

// Keeps the top left part of the old picture. New rows start empty and get their width in the loop
// that also fits the old ones.
void VirtualScreen::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  cells_.resize(static_cast<std::size_t>(rows), Line());
  for (Line &line : cells_) line.resize(static_cast<std::size_t>(cols), " ");
  looks_.resize(static_cast<std::size_t>(rows), Line());
  for (Line &line : looks_) line.resize(static_cast<std::size_t>(cols), blankLook());
  clip();
}

// Both sizes must be at least 1, or the upper bound would fall below the lower one, which
// std::clamp does not allow.
void VirtualScreen::clip() {
  row_ = std::clamp(row_, 0, rows_ - 1);
  col_ = std::clamp(col_, 0, cols_ - 1);
}

void VirtualScreen::feed(const std::string &bytes) {
  std::string input = pending_ + bytes;
  pending_.clear();
  std::size_t i = 0;
  while (i < input.size()) {
    auto c = static_cast<unsigned char>(input[i]);
    if (c == 0x1b) {
      std::size_t length = escapeLength(input.substr(i));
      if (length == 0) {
        // Output arrives in arbitrary pieces, so a sequence cut in the middle waits here for the
        // bytes of the next call.
        pending_ = input.substr(i);
        return;
      }
      std::string sequence = input.substr(i, length);
      i += length;
      if (sequence[1] == '[') {
        // Drops the escape, the bracket and the final byte: "\x1b[1;5H" passes on "1;5" and 'H'.
        csi(sequence.substr(2, length - 3), sequence[length - 1]);
      } else if (sequence ==
                 "\x1b"
                 "7") {
        savedRow_ = row_;
        savedCol_ = col_;
      } else if (sequence ==
                 "\x1b"
                 "8") {
        row_ = savedRow_;
        col_ = savedCol_;
      } else if (sequence == "\x1bM") {
        if (row_ > 0) --row_;
      }
      continue;
    }
    if (c < 0x20 || c == 0x7f) {
      control(static_cast<char>(c));
      ++i;
      continue;
    }
    // The lead byte tells the length of a UTF-8 character: the 0xE2 that starts "═" means 3 bytes.
    std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + length > input.size()) {
      pending_ = input.substr(i);
      return;
    }
    put(input.substr(i, length));
    i += length;
  }
}

void VirtualScreen::put(const std::string &c) {
  // The wrap comes only with the next character. Wrapping at once would scroll the screen as soon
  // as its bottom right cell was written.
  if (wrapPending_) {
    wrapPending_ = false;
    col_ = 0;
    lineFeed();
  }
  cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(col_)] = c;
  looks_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(col_)] = currentLook();
  last_ = c;
  if (col_ == cols_ - 1) {
    wrapPending_ = true;
  } else {
    ++col_;
  }
}

void VirtualScreen::lineFeed() {
  if (row_ < rows_ - 1) {
    ++row_;
    return;
  }
  // On the bottom row the top line goes and a blank one comes in below. Both grids must scroll
  // together, or looks would belong to the wrong text.
  cells_.erase(cells_.begin());
  cells_.emplace_back(static_cast<std::size_t>(cols_), " ");
  looks_.erase(looks_.begin());
  looks_.emplace_back(static_cast<std::size_t>(cols_), blankLook());
}

void VirtualScreen::control(char c) {
  wrapPending_ = false;
  switch (c) {
    case '\r':
      col_ = 0;
      break;
    case '\n':
      lineFeed();
      break;
    case '\b':
      if (col_ > 0) --col_;
      break;
    case '\t':
      // Tab stops are 8 columns apart: from column 3 to 8, from 8 to 16, but not beyond the last
      // column.
      col_ = std::min(cols_ - 1, (col_ / 8 + 1) * 8);
      break;
    default:
      break;
  }
}

void VirtualScreen::csi(const std::string &params, char final) {
  wrapPending_ = false;
  if (!params.empty() && params[0] == '?') {
    bool on = final == 'h';
    for (int mode : numbers(params.substr(1))) {
      if (mode == 1049 || mode == 47 || mode == 1047) {
        // Entering and leaving both blank the grid, as the main screen's contents are not kept.
        alternate_ = on;
        for (Line &line : cells_) line.assign(static_cast<std::size_t>(cols_), " ");
        for (Line &line : looks_) line.assign(static_cast<std::size_t>(cols_), blankLook());
      }
      if (mode == 25) cursorVisible_ = on;
    }
    return;
  }
  std::vector<int> args = numbers(params);
  Line &line = cells_[static_cast<std::size_t>(row_)];
  Line &lineLooks = looks_[static_cast<std::size_t>(row_)];
  // Clears the cells from "from" up to but not including "to", giving them the current background.
  auto blank = [&](int row, int from, int to) {
    for (int col = from; col < to; ++col) {
      cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = " ";
      looks_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = blankLook();
    }
  };
  switch (final) {
    case 'H':
    case 'f':
      row_ = arg(args, 0, 1) - 1;
      col_ = arg(args, 1, 1) - 1;
      break;
    case 'A':
      row_ -= arg(args, 0, 1);
      break;
    case 'B':
      row_ += arg(args, 0, 1);
      break;
    case 'C':
      col_ += arg(args, 0, 1);
      break;
    case 'D':
      col_ -= arg(args, 0, 1);
      break;
    case 'G':
    case '`':
      col_ = arg(args, 0, 1) - 1;
      break;
    case 'd':
      row_ = arg(args, 0, 1) - 1;
      break;
    case 'J': {
      int mode = args.empty() ? 0 : args[0];
      if (mode == 0) {
        blank(row_, col_, cols_);
        for (int r = row_ + 1; r < rows_; ++r) blank(r, 0, cols_);
      } else if (mode == 1) {
        for (int r = 0; r < row_; ++r) blank(r, 0, cols_);
        blank(row_, 0, col_ + 1);
      } else {
        for (int r = 0; r < rows_; ++r) blank(r, 0, cols_);
      }
      break;
    }
    case 'K': {
      int mode = args.empty() ? 0 : args[0];
      if (mode == 0) blank(row_, col_, cols_);
      if (mode == 1) blank(row_, 0, col_ + 1);
      if (mode == 2) blank(row_, 0, cols_);
      break;
    }
    case 'X':
      blank(row_, col_, std::min(cols_, col_ + arg(args, 0, 1)));
      break;
    case 'P': {
      // Limited to the cells right of the cursor: with 80 columns and the cursor at 77, a request
      // for 5 deletes 3. Blanks at the end restore the width.
      int n = std::min(arg(args, 0, 1), cols_ - col_);
      line.erase(line.begin() + col_, line.begin() + col_ + n);
      line.insert(line.end(), static_cast<std::size_t>(n), " ");
      lineLooks.erase(lineLooks.begin() + col_, lineLooks.begin() + col_ + n);
      lineLooks.insert(lineLooks.end(), static_cast<std::size_t>(n), blankLook());
      break;
    }
    case '@': {
      int n = std::min(arg(args, 0, 1), cols_ - col_);
      line.insert(line.begin() + col_, static_cast<std::size_t>(n), " ");
      // Cuts off what the insertion pushed past the right edge.
      line.resize(static_cast<std::size_t>(cols_));
      lineLooks.insert(lineLooks.begin() + col_, static_cast<std::size_t>(n), blankLook());
      lineLooks.resize(static_cast<std::size_t>(cols_));
      break;
    }
    case 'b':
      // Goes through put, so that the repeats take the current look, move the cursor and wrap like
      // characters sent one by one.
      for (int n = arg(args, 0, 1); n > 0; --n) put(last_);
      break;
    case 'm':
      selectRendition(params);
      break;
    default:
      break;  // modes, scroll regions: nothing a test reads
  }
  // The moves above may leave the screen: on 25 rows "\x1b[99;1H" sets row 98, which becomes 24.
  clip();
}

void VirtualScreen::selectRendition(const std::string &params) {
  if (!params.empty() && (params[0] == '<' || params[0] == '=' || params[0] == '>'))
    return;  // not a rendition
  // Kept as text, since a colour with colons such as "38:2::170:85:0" is a single parameter and
  // must be stored whole.
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    std::size_t stop = params.find(';', start);
    parts.push_back(params.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
    if (stop == std::string::npos) break;
    start = stop + 1;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string &part = parts[i];
    if (part.find(':') != std::string::npos) {
      (part.rfind("48", 0) == 0 ? rendition_.bg : rendition_.fg) = part;
      continue;
    }
    int p = part.empty() ? 0 : std::atoi(part.c_str());
    if ((p == 38 || p == 48) && i + 2 < parts.size() && parts[i + 1] == "5") {
      (p == 38 ? rendition_.fg : rendition_.bg) = "5;" + parts[i + 2];
      // Skips the two parts just used. Otherwise the colour number in "38;5;1" would be read again
      // as bold.
      i += 2;
    } else if (p == 0) {
      // Also reached by a bare "\x1b[m", whose one part is empty.
      rendition_ = Rendition{};
    } else if (p == 1) {
      rendition_.bold = true;
    } else if (p == 7) {
      rendition_.reverse = true;
    } else if (p == 22) {
      rendition_.bold = false;
    } else if (p == 27) {
      rendition_.reverse = false;
    } else if (p >= 30 && p <= 37) {
      rendition_.fg = std::to_string(p - 30);
    } else if (p == 39) {
      rendition_.fg = "default";
    } else if (p >= 40 && p <= 47) {
      rendition_.bg = std::to_string(p - 40);
    } else if (p == 49) {
      rendition_.bg = "default";
    } else if (p >= 90 && p <= 97) {
      // Bright colours follow the eight plain ones: 93 becomes "11".
      rendition_.fg = std::to_string(p - 90 + 8);
    } else if (p >= 100 && p <= 107) {
      rendition_.bg = std::to_string(p - 100 + 8);
    }
  }
}

// Tests compare this text exactly, so the order is fixed: foreground, background, bold, reverse,
// as in "3/1 bold".
std::string VirtualScreen::currentLook() const {
  return rendition_.fg + "/" + rendition_.bg + (rendition_.bold ? " bold" : "") +
         (rendition_.reverse ? " reverse" : "");
}

// A blanked cell takes only the background: after "\x1b[44m" it looks "default/4", whatever the
// text colour, bold or reverse.
std::string VirtualScreen::blankLook() const { return "default/" + rendition_.bg; }

std::string VirtualScreen::look(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return "";
  return looks_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
}

std::string VirtualScreen::row(int row) const {
  if (row < 1 || row > rows_) return "";
  std::string out;
  for (const std::string &cell : cells_[static_cast<std::size_t>(row - 1)]) out += cell;
  // For a row of spaces the search gives npos, and adding 1 wraps to 0, so the result is empty.
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

std::string VirtualScreen::text() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += row(r) + "\n";
  return out;
}

// Rows are joined by newlines, so a phrase that wraps onto the next row is not found.
bool VirtualScreen::contains(const std::string &utf8) const { return text().find(utf8) != std::string::npos; }

}  // namespace twf::test
