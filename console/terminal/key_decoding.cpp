// Builds a table from curses key codes to key strings, then turns each character or key code read
// from curses into one of those strings. setUpKeys fills the table and must run before keyString
// can recognise any key code; plain characters bypass the table and depend only on the control-key
// flag. Mouse reports take a separate path: one of two parsers reduces the raw form to a common
// MouseReport, which is then checked against the screen and turned into a key string. Input with
// no meaning here ends as an empty string.
#define NCURSES_WIDECHAR 1
#include "console/terminal/key_decoding.h"

#include <ncursesw/curses.h>

#include <algorithm>
#include <map>
#include <utility>

#include "console/console.h"
#include "console/terminal/terminfo.h"

namespace console::terminal {
namespace {

// Codes for sequences we define ourselves, far above those curses assigns
// to the extended terminfo names.
constexpr int OWN_KEY_BASE = 0x6000;

std::map<int, std::string> &keyCodes() {
  static std::map<int, std::string> codes;
  return codes;
}

// Common xterm, tmux and vt220 forms, taught to curses only when the
// terminal's own description does not already name them.
const std::pair<const char *, int> FALLBACK_SEQUENCES[] = {
    {"\033[A", 72},     {"\033[B", 80},     {"\033[D", 75},     {"\033[C", 77},     {"\033OA", 72},
    {"\033OB", 80},     {"\033OD", 75},     {"\033OC", 77},     {"\033[H", 71},     {"\033OH", 71},
    {"\033[1~", 71},    {"\033[7~", 71},    {"\033[F", 79},     {"\033OF", 79},     {"\033[4~", 79},
    {"\033[8~", 79},    {"\033[5~", 73},    {"\033[6~", 81},    {"\033[2~", 82},    {"\033[3~", 83},
    {"\033[Z", 15},     {"\033[1;5H", 119}, {"\033[1;5F", 117}, {"\033[7^", 119},   {"\033[8^", 117},
    {"\033OP", 59},     {"\033OQ", 60},     {"\033OR", 61},     {"\033OS", 62},     {"\033[11~", 59},
    {"\033[12~", 60},   {"\033[13~", 61},   {"\033[14~", 62},   {"\033[15~", 63},   {"\033[17~", 64},
    {"\033[18~", 65},   {"\033[19~", 66},   {"\033[20~", 67},   {"\033[21~", 68},   {"\033[1;2P", 84},
    {"\033[1;2Q", 85},  {"\033[1;2R", 86},  {"\033[1;2S", 87},  {"\033[15;2~", 88}, {"\033[17;2~", 89},
    {"\033[18;2~", 90}, {"\033[19;2~", 91}, {"\033[20;2~", 92}, {"\033[21;2~", 93},
};

// Keys that terminfo knows only by extended capability names.
const std::pair<const char *, int> NAMED_KEYS[] = {{"kHOM5", 119}, {"kEND5", 117}};

// Binds a sequence without disturbing what curses already knows. A positive result from
// key_defined is an existing code, and try_emplace keeps any string that code already has. Zero
// means the sequence is free, so it gets a new code. A negative result means it conflicts with
// longer bound sequences, and it is left alone.
void defineSequence(const char *sequence, int scanCode, int &nextOwnCode) {
  int code = key_defined(sequence);
  if (code > 0) {
    keyCodes().try_emplace(code, extendedKey(scanCode));
  } else if (code == 0) {
    define_key(sequence, nextOwnCode);
    keyCodes()[nextOwnCode++] = extendedKey(scanCode);
  }
}

bool controlKeysTaken = false;

std::string typedCharacter(wint_t value) {
  // Without the flag, 25 and 26 fall through to the checks below and give "".
  if (controlKeysTaken && (value == 25 || value == 26)) return std::string(1, static_cast<char>(value));
  switch (value) {
    case '\r':
    case '\n':
      return "\r";
    case 27:
      return "\x1b";
    case 8:
    case 127:
      return "\b";
    case '\t':
      return "\t";
    default:
      break;
  }
  if (value >= 32 && value < 127) return std::string(1, static_cast<char>(value));
  if (value < 128) return "";
  std::string utf8;
  appendUtf8(utf8, static_cast<char32_t>(value));
  // For example, é becomes byte 130 and is kept, while ♪ is 13 in code page 437, the same as
  // Enter.
  std::string code = cp437(utf8);
  // Only the upper half: a typed symbol that looks like a control code must
  // not act as Enter or Backspace.
  if (code.size() != 1 || static_cast<unsigned char>(code[0]) < 128) return "";
  return code;
}

}  // namespace

void setUpKeys() {
  std::map<int, std::string> &codes = keyCodes();
  codes.clear();
  // These entries go in before any defineSequence call, so the terminal's own meaning of a code
  // wins over the fallback tables.
  const std::pair<int, int> standard[] = {
      {KEY_UP, 72},    {KEY_DOWN, 80},  {KEY_LEFT, 75}, {KEY_RIGHT, 77}, {KEY_HOME, 71}, {KEY_END, 79},
      {KEY_PPAGE, 73}, {KEY_NPAGE, 81}, {KEY_IC, 82},   {KEY_DC, 83},    {KEY_BTAB, 15}, {KEY_A1, 71},
      {KEY_A3, 73},    {KEY_B2, 76},    {KEY_C1, 79},   {KEY_C3, 81},
  };
  for (auto [code, scan] : standard) codes[code] = extendedKey(scan);
  for (int n = 1; n <= 10; ++n) {
    // F1 gives 59 and F10 gives 68; with Shift, codes F13 to F22 give 84 to 93.
    codes[KEY_F(n)] = extendedKey(58 + n);
    codes[KEY_F(12 + n)] = extendedKey(83 + n);  // Shift+F1-F10
  }
  codes[KEY_BACKSPACE] = "\b";
  codes[KEY_ENTER] = "\r";

  int nextOwnCode = OWN_KEY_BASE;
  // Named capabilities come before the fallbacks, so a fallback with the same sequence finds it
  // already defined.
  for (auto [name, scan] : NAMED_KEYS) {
    if (const char *sequence = terminfoString(name)) defineSequence(sequence, scan, nextOwnCode);
  }
  for (auto [sequence, scan] : FALLBACK_SEQUENCES) defineSequence(sequence, scan, nextOwnCode);
}

void takeControlKeys(bool on) { controlKeysTaken = on; }

// Accepts exactly three numbers and a final M or m; anything else, including trailing bytes,
// leaves the report invalid. "0;10;9M" gives button 0, column 10, row 9, pressed.
MouseReport sgrReport(const std::string &rest) {
  MouseReport report;
  int numbers[3] = {0, 0, 0};
  int n = 0;
  bool digits = false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c >= '0' && c <= '9' && n < 3) {
      // The cap keeps a long run of digits from overflowing int.
      numbers[n] = std::min(numbers[n] * 10 + (c - '0'), 10000);
      digits = true;
    } else if (c == ';' && digits && n < 2) {
      ++n;
      // Each field needs a digit of its own, so "0;;9M" is rejected.
      digits = false;
    } else if ((c == 'M' || c == 'm') && digits && n == 2 && i + 1 == rest.size()) {
      report = {true, numbers[0], numbers[1], numbers[2], c == 'm'};
    } else {
      break;
    }
  }
  return report;
}

MouseReport x10Report(int button, int col, int row) {
  MouseReport report;
  if (button < 32 || col < 33 || row < 33) return report;
  button -= 32;
  // Bytes 32, 42, 41 give button 0 at column 10, row 9. Wheel codes start at 64 and are kept from
  // counting as releases.
  report = {true, button, col - 32, row - 32, (button & 3) == 3 && button < 64};
  return report;
}

std::string mouseKeyOfReport(const MouseReport &report) {
  if (!report.valid || report.row < 1 || report.row > SCREEN_ROWS || report.col < 1 ||
      report.col > SCREEN_COLS)
    return "";
  int button = report.button & ~(4 | 8 | 16);  // Shift, Alt and Ctrl held or not
  const bool motion = (button & 32) != 0;
  button &= ~32;
  if (button == 64) return motion ? "" : mouseKey(MouseAction::WheelUp, report.row, report.col);
  if (button == 65) return motion ? "" : mouseKey(MouseAction::WheelDown, report.row, report.col);
  // Tested before the release: in the older form, motion with no button held (35) also has both
  // low bits set and so arrives marked as released.
  if (motion) return button == 0 ? mouseKey(MouseAction::Drag, report.row, report.col) : "";
  if (report.released)
    return button == 0 || button == 3 ? mouseKey(MouseAction::Release, report.row, report.col) : "";
  if (button == 0) return mouseKey(MouseAction::Press, report.row, report.col);
  if (button == 2) return mouseKey(MouseAction::RightPress, report.row, report.col);
  return "";
}

std::string keyString(bool isKeyCode, wint_t value) {
  // The flag must decide, because the number ranges overlap: KEY_UP is 259, which is also the
  // character ă.
  if (!isKeyCode) return typedCharacter(value);
  auto it = keyCodes().find(static_cast<int>(value));
  return it == keyCodes().end() ? "" : it->second;
}

}  // namespace console::terminal
