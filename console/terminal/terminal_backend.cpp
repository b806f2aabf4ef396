#define NCURSES_WIDECHAR 1
#include "console/terminal/terminal_backend.h"

#include <ncursesw/curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "console/audio/audio.h"
#include "console/host/wall_clock.h"
#include "console/palette/palette.h"
#include "console/terminal/final_screen.h"
#include "console/terminal/key_decoding.h"
#include "console/terminal/restore_on_signal.h"
#include "console/terminal/size_request.h"
#include "console/terminal/terminfo.h"

namespace console::terminal {
namespace {

using palette::ansiOfPc;
using palette::directColor;
using palette::nearestXtermIndex;
using palette::VGA_RGB;

// Blinking cells alternate between shown and hidden in phases of this length.
constexpr double BLINK_PHASE_SECONDS = 0.25;
// Keys read ahead while the program is busy; the console keeps at most 15.
constexpr std::size_t PENDING_LIMIT = 64;
// How long "no input" stays true without asking the terminal again.
constexpr double RECHECK_SECONDS = 0.001;
// How long a terminal asked to grow has to answer before the message says
// that it did not.
constexpr double GROW_ANSWER_SECONDS = 0.3;
// How long a program standing still waits for input or a resize at a time.
constexpr int SMALL_WAIT_MS = 100;

// Set by SIGWINCH, next to curses' own handler, which queues KEY_RESIZE.
volatile std::sig_atomic_t windowChanged = 0;
struct sigaction cursesWinch {};

void onWindowChange(int signalNumber, siginfo_t *info, void *context) {
  windowChanged = 1;
  if ((cursesWinch.sa_flags & SA_SIGINFO) != 0) {
    if (cursesWinch.sa_sigaction != nullptr) cursesWinch.sa_sigaction(signalNumber, info, context);
  } else if (cursesWinch.sa_handler != SIG_DFL && cursesWinch.sa_handler != SIG_IGN) {
    cursesWinch.sa_handler(signalNumber);
  }
}

void watchWindowChanges() {
  struct sigaction action {};
  action.sa_sigaction = onWindowChange;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_SIGINFO;
  ::sigaction(SIGWINCH, &action, &cursesWinch);
}

void stopWatchingWindowChanges() { ::sigaction(SIGWINCH, &cursesWinch, nullptr); }

// While the program is stopped (a SIGTSTP from elsewhere) the shell has the
// terminal: the mouse reports go off first and come back when it goes on.
// Only fixed storage and write(2) here, and curses' own handler, which
// stops the program and returns once it continues.
struct MouseSwitch {
  char off[64] = {};
  char on[64] = {};
  std::size_t offLength = 0, onLength = 0;
  volatile std::sig_atomic_t watching = 0;
};
MouseSwitch mouseSwitch;
struct sigaction cursesStop {};

void writeBytes(const char *bytes, std::size_t length) {
  for (std::size_t done = 0; done < length;) {
    ssize_t n = ::write(STDOUT_FILENO, bytes + done, length - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void onStop(int signalNumber, siginfo_t *info, void *context) {
  int saved = errno;
  if (mouseSwitch.watching) writeBytes(mouseSwitch.off, mouseSwitch.offLength);
  if ((cursesStop.sa_flags & SA_SIGINFO) != 0 && cursesStop.sa_sigaction != nullptr) {
    cursesStop.sa_sigaction(signalNumber, info, context);
  } else if (cursesStop.sa_handler == SIG_DFL) {
    ::kill(::getpid(), SIGSTOP);
  } else if (cursesStop.sa_handler != SIG_IGN) {
    cursesStop.sa_handler(signalNumber);
  }
  if (mouseSwitch.watching) writeBytes(mouseSwitch.on, mouseSwitch.onLength);
  errno = saved;
}

void switchMouseOnStops(const std::string &off, const std::string &on) {
  std::size_t offLength = std::min(off.size(), sizeof mouseSwitch.off);
  std::size_t onLength = std::min(on.size(), sizeof mouseSwitch.on);
  std::memcpy(mouseSwitch.off, off.data(), offLength);
  std::memcpy(mouseSwitch.on, on.data(), onLength);
  mouseSwitch.offLength = offLength;
  mouseSwitch.onLength = onLength;
  struct sigaction action {};
  action.sa_sigaction = onStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_SIGINFO;
  if (::sigaction(SIGTSTP, &action, &cursesStop) == 0) mouseSwitch.watching = 1;
}

void stopSwitchingMouseOnStops() {
  if (!mouseSwitch.watching) return;
  mouseSwitch.watching = 0;
  ::sigaction(SIGTSTP, &cursesStop, nullptr);
}

enum class Colors { None, Ansi8, Ansi16, Xterm256, Direct };

bool blinkHiddenAt(double steady) {
  return static_cast<long long>(std::floor(steady / BLINK_PHASE_SECONDS)) % 2 == 1;
}

int colorPairOf(int fg, int bg) { return 1 + fg + 16 * bg; }

// What one screen cell currently shows.
struct Drawn {
  Cell cell;
  bool hidden = false;  // a blinking cell in its off phase
  bool operator==(const Drawn &) const = default;
};
using DrawnRow = std::array<Drawn, SCREEN_COLS>;

// A cell as curses is given it.
struct Rendered {
  wchar_t ch = L' ';
  attr_t attributes = A_NORMAL;
  int pair = 0;
  bool operator==(const Rendered &) const = default;
};

// Presses, releases and motion while a button is held, in SGR's form or in
// the older one; curses knows the report's start as the key "kmous" and the
// rest is decoded here (curses' own decoding takes a press for a motion
// when reports come in a burst). Off again: every mode that reports.
const char *const SGR_PREFIX = "\x1b[<";
const char *const X10_PREFIX = "\x1b[M";
const std::string MOUSE_SGR_ON = "\x1b[?1002h\x1b[?1006h";
const std::string MOUSE_X10_ON = "\x1b[?1002h";
const std::string MOUSE_REPORTS_OFF = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
enum class MouseReports { None, Sgr, X10 };

// What endwin would send, for the signal handler to send instead (padding
// marks "$<..>" dropped: a modern terminal needs none).
std::string restoreSequence(bool mouseOn) {
  std::string bytes = mouseOn ? MOUSE_REPORTS_OFF : "";
  for (const char *name : {"sgr0", "rmkx", "cnorm", "rmcup"}) {
    const char *value = terminfoString(name);
    if (value == nullptr) continue;
    std::string text = value;
    for (std::size_t mark; (mark = text.find("$<")) != std::string::npos;) {
      std::size_t close = text.find('>', mark);
      text.erase(mark, close == std::string::npos ? std::string::npos : close - mark + 1);
    }
    bytes += text;
  }
  return bytes;
}

// A terminal that says it takes 24-bit colours, under a 256-colour
// description: the name of the same terminal's direct-colour description
// ("xterm-256color" gives "xterm-direct"), or "" when there is none to try.
std::string directVariant() {
  const char *colorTerm = std::getenv("COLORTERM");
  const char *term = std::getenv("TERM");
  const char *noColor = std::getenv("NO_COLOR");
  if (colorTerm == nullptr || term == nullptr || (noColor != nullptr && *noColor != '\0')) return "";
  std::string wanted = colorTerm;
  if (wanted != "truecolor" && wanted != "24bit") return "";
  std::string name = term;
  std::size_t suffix = name.rfind("-256color");
  if (suffix == std::string::npos || suffix + 9 != name.size()) return "";
  return name.substr(0, suffix) + "-direct";
}

void wrapWords(const std::string &text, int width, std::vector<std::string> &lines) {
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
}

// A write of our own past curses; a terminal that is gone takes nothing.
void writeToTerminal(const std::string &bytes) {
  std::fflush(stdout);
  writeBytes(bytes.data(), bytes.size());
}

class TerminalBackend final : public Backend {
 public:
  bool open() {
    set_escdelay(25);
    std::string direct = directVariant();
    terminalScreen = direct.empty() ? nullptr : newterm(direct.c_str(), stdout, stdin);
    if (terminalScreen == nullptr) terminalScreen = newterm(nullptr, stdout, stdin);
    if (terminalScreen == nullptr) {
      const char *term = std::getenv("TERM");
      std::fprintf(stderr, "Cannot use the terminal (TERM=%s).\n", term ? term : "");
      return false;
    }
    set_term(terminalScreen);
    cbreak();  // Ctrl+C still interrupts
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    // An update is sent whole even while keys wait (see draw).
    typeahead(-1);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    setUpColors();
    trimResetSequences();
    setUpKeys();
    watchWindowChanges();
    active = true;
    shadowValid = false;
    cursorShown = -1;
    pending.clear();
    inputEnded = false;
    askToGrow();
    updateRestoreSequence();
    clear();
    return true;
  }

  // The next program puts the terminal's size back instead of this one.
  void handOverSize() {
    if (originalSize) ::setenv(SIZE_VARIABLE, sizeText(*originalSize).c_str(), 1);
    originalSize.reset();
    if (active) updateRestoreSequence();
  }

  double now() override { return programSecondsSinceMidnight(stillSeconds); }

  void idle(double maxSeconds) override {
    double deadline = programSeconds() + std::max(0.0, maxSeconds);
    for (;;) {
      refreshBlink();
      double t = steadySeconds();
      double wait = deadline - programSeconds();
      if (wait <= 0) return;
      if (blinkingCells > 0) {
        double nextPhase = (std::floor(t / BLINK_PHASE_SECONDS) + 1.0) * BLINK_PHASE_SECONDS;
        wait = std::min(wait, nextPhase - t);
      }
      pollfd input{STDIN_FILENO, POLLIN, 0};
      int ready = ::poll(&input, 1, static_cast<int>(std::ceil(wait * 1000.0)));
      if (ready < 0) {
        if (errno != EINTR) endOfInput();
        readInput();  // a resize arrives as a key
        continue;
      }
      if (ready == 0) {
        quietSince = steadySeconds();
        continue;
      }
      std::size_t before = pending.size();
      quietSince = -1.0;
      readInput();  // ends the program when the input has closed
      if (pending.size() != before) return;
    }
  }

  void fetchKeys(std::deque<std::string> &queue) override {
    readInput();
    for (std::string &key : pending) queue.push_back(std::move(key));
    pending.clear();
  }

  void present(const ScreenModel &model) override {
    standStillWhileTooSmall();
    // A program polling an unchanged screen costs nothing but the compare.
    if (haveModel && shadowValid && sameScreen(model, lastModel) &&
        (blinkingCells == 0 || blinkHiddenAt(steadySeconds()) == shownPhase)) {
      return;
    }
    lastModel = model;
    haveModel = true;
    draw();
  }

  void startTone(double frequency, double seconds) override { audio::startTone(frequency, seconds); }
  void stopTone() override { audio::stopTone(); }
  void bell() override {
    if (!audio::playAlert()) ::beep();
  }
  bool monochrome() override { return colors == Colors::None; }

  void showStatus(const std::string &text) override {
    if (!active || text == statusText) return;
    statusText = text;
    setTitle(text);
    draw();
  }

  // The editor's keys: Ctrl+Z no longer suspends (the terminal's suspend
  // character is switched off; its modes come back with curses' own at the
  // end, and on a signal with the ones saved at the start), and the mouse
  // reports come in as keys.
  void takeEditingInput() override {
    if (!active || editingInput) return;
    editingInput = true;
    takeControlKeys(true);
    termios modes{};
    int fd = ::isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
    if (::tcgetattr(fd, &modes) == 0) {
      modes.c_cc[VSUSP] = _POSIX_VDISABLE;
      ::tcsetattr(fd, TCSANOW, &modes);
      def_prog_mode();
    }
    // The reports are read as the terminal description names them: SGR
    // ("\x1b[<") where it says so, the older form ("\x1b[M") otherwise, none
    // where it names no mouse.
    if (const char *prefix = terminfoString("kmous")) {
      mouseReports = prefix == std::string(SGR_PREFIX)   ? MouseReports::Sgr
                     : prefix == std::string(X10_PREFIX) ? MouseReports::X10
                                                         : MouseReports::None;
    }
    mouseOn = mouseReports != MouseReports::None;
    if (mouseOn) {
      const std::string &on = mouseReports == MouseReports::Sgr ? MOUSE_SGR_ON : MOUSE_X10_ON;
      writeToTerminal(on);
      switchMouseOnStops(MOUSE_REPORTS_OFF, on);
    }
    updateRestoreSequence();
  }

  void shutdown(const ScreenModel &model, const std::string &report) override {
    if (active && titleSaved) setTitle("");
    if (active && mouseOn) {
      stopSwitchingMouseOnStops();
      writeToTerminal(MOUSE_REPORTS_OFF);
      mouseOn = false;
    }
    if (editingInput) {
      takeControlKeys(false);
      editingInput = false;
    }
    if (active) {
      std::string size = sizeRestoreSequence();
      setRestoreSequence("");
      stopWatchingWindowChanges();
      endwin();
      delscreen(terminalScreen);
      terminalScreen = nullptr;
      active = false;
      std::fwrite(size.data(), 1, size.size(), stdout);
    }
    originalSize.reset();
    std::string text = finalScreenText(model);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
    if (inputEnded) std::fprintf(stderr, "The keyboard input was closed.\n");
  }

 private:
  void setUpColors() {
    const char *noColor = std::getenv("NO_COLOR");
    colors = Colors::None;
    if ((noColor != nullptr && *noColor != '\0') || !has_colors()) return;
    if (start_color() != OK) return;
    // Every cell is drawn with a pair of its own; the one curses returns to
    // after each frame is then the terminal's own, which costs the fewest
    // bytes to set.
    use_default_colors();
    if (COLORS >= 0x1000000 && COLOR_PAIRS > 128) {
      colors = Colors::Direct;
    } else if (COLORS >= 256 && COLOR_PAIRS > 128) {
      colors = Colors::Xterm256;
    } else if (COLORS >= 16 && COLOR_PAIRS > 128) {
      colors = Colors::Ansi16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      colors = Colors::Ansi8;
    } else {
      return;
    }
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        switch (colors) {
          case Colors::Direct:
            init_extended_pair(colorPairOf(fg, bg), directColor(VGA_RGB[fg]), directColor(VGA_RGB[bg]));
            break;
          case Colors::Xterm256:
            init_pair(static_cast<short>(colorPairOf(fg, bg)),
                      static_cast<short>(nearestXtermIndex(VGA_RGB[fg])),
                      static_cast<short>(nearestXtermIndex(VGA_RGB[bg])));
            break;
          case Colors::Ansi16:
            init_pair(static_cast<short>(colorPairOf(fg, bg)), static_cast<short>(ansiOfPc(fg)),
                      static_cast<short>(ansiOfPc(bg)));
            break;
          case Colors::Ansi8:
            if (fg < 8 && ansi8Pair(fg, bg) > 0) {
              init_pair(static_cast<short>(ansi8Pair(fg, bg)), static_cast<short>(ansiOfPc(fg)),
                        static_cast<short>(ansiOfPc(bg)));
            }
            break;
          case Colors::None:
            break;
        }
      }
    }
  }

  // Curses ends every update by putting the terminal back to its plain
  // colours: op, then sgr0. Where sgr0 is the plain SGR 0 behind the
  // character-set reset "ESC ( B" (which only undoes line-drawing mode, never
  // used here: every character goes out as UTF-8), that reset goes, and as
  // SGR 0 resets the colours as well, op goes too: curses sends sgr0 on
  // every way back to the terminal's own colours. A frame of play costs 11
  // bytes less.
  void trimResetSequences() {
    char *sgr0 = terminfoString("sgr0");
    char *op = terminfoString("op");
    if (sgr0 == nullptr) return;
    std::string plain = sgr0;
    if (plain.rfind("\x1b(B", 0) == 0) plain.erase(0, 3);
    if (plain != "\x1b[m" && plain != "\x1b[0m") return;
    std::memcpy(sgr0, plain.c_str(), plain.size() + 1);  // shorter: fits in place
    if (colors != Colors::None && op != nullptr) op[0] = '\0';
  }

  // With eight colours the bright forms are bold. Pairs run from 1 with
  // room for all 64 when the terminal has them; with only 63 usable,
  // black on black gives up its pair (drawn as light grey on black, see
  // renderOf).
  int ansi8Pair(int fg, int bg) const {
    int index = (fg & 7) + 8 * bg;
    return COLOR_PAIRS > 64 ? index + 1 : index;
  }

  // Brings the terminal up to lastModel.
  void draw() {
    if (!active) return;
    if (LINES < SCREEN_ROWS || COLS < SCREEN_COLS) {
      showSizeMessage();
      return;
    }
    if (sizeMessageShown) {
      sizeMessageShown = false;
      shadowValid = false;
      clear();
    }
    bool hiddenPhase = blinkHiddenAt(steadySeconds());
    shownPhase = hiddenPhase;
    blinkingCells = 0;
    // Curses takes a row whose old look turns up in another row of the same
    // update for a moved line, and scrolls a region to move it (no option
    // turns that off: idlok covers only line insertion). Rows of a ladder or
    // a floor look alike, so an enemy's step would cost a scroll and a
    // repainted row. A row that would pair up so with another changed row
    // goes in an update of its own; unchanged rows can never pair up (their
    // look is then in both the old and the new screen).
    batch.clear();
    for (int r = 0; r < SCREEN_ROWS; ++r) {
      DrawnRow want;
      for (int c = 0; c < SCREEN_COLS; ++c) {
        const Cell &cell = lastModel.cells[r][c];
        bool blinking = cell.fg >= BLINK_BIT;
        if (blinking) ++blinkingCells;
        want[static_cast<std::size_t>(c)] = Drawn{cell, blinking && hiddenPhase};
      }
      DrawnRow &had = shadow[r];
      if (shadowValid && want == had) continue;
      if (shadowValid && pairsWithBatch(want, had)) {
        refresh();
        batch.clear();
      }
      for (int c = 0; c < SCREEN_COLS; ++c) {
        auto i = static_cast<std::size_t>(c);
        if (!shadowValid || !(had[i] == want[i])) putCell(r, c, renderOf(want[i]));
      }
      batch.push_back(Changed{had, r});
      had = want;
    }
    shadowValid = true;
    drawStatusLine();
    placeCursor(lastModel);
    refresh();
  }

  // Below the screen, where the terminal has a row to spare.
  void drawStatusLine() {
    if (LINES <= SCREEN_ROWS) return;
    move(SCREEN_ROWS, 0);
    clrtoeol();
    if (!statusText.empty()) {
      attr_set(A_REVERSE, 0, nullptr);
      mvaddnstr(SCREEN_ROWS, 0, statusText.c_str(), COLS);
      attr_set(A_NORMAL, 0, nullptr);
    }
  }

  // The terminal's title: its own status-line strings where the terminal
  // description has them, else the xterm ones that most terminals take. The
  // title it had is saved on its stack first and put back for "".
  void setTitle(const std::string &text) {
    const char *to = terminfoString("tsl");
    const char *from = terminfoString("fsl");
    bool own = tigetflag("hs") > 0 && to != nullptr && from != nullptr;
    std::string bytes;
    if (!titleSaved) bytes += "\x1b[22;0t";
    titleSaved = !text.empty();
    if (text.empty()) {
      bytes += "\x1b[23;0t";
    } else {
      bytes += own ? std::string(to) + text + from : "\x1b]2;" + text + "\x07";
    }
    std::fflush(stdout);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
    updateRestoreSequence();
  }

  // What curses is given for a cell: cells that differ here may still look
  // the same to it (a monochrome screen, eight colours).
  Rendered renderOf(const Drawn &drawn) const {
    const Cell &cell = drawn.cell;
    int fg = cell.fg & 15;
    int bg = cell.bg & 7;
    wchar_t ch = L' ';
    if (cell.ch != 0 && !drawn.hidden) ch = static_cast<wchar_t>(unicodeOfCp437(cell.ch));
    attr_t attributes = A_NORMAL;
    int pair = 0;
    switch (colors) {
      case Colors::Direct:
      case Colors::Xterm256:
      case Colors::Ansi16:
        pair = colorPairOf(fg, bg);
        break;
      case Colors::Ansi8:
        if (fg >= 8) attributes |= A_BOLD;
        pair = ansi8Pair(fg, bg);
        if (pair == 0) {
          // Black on black without a pair of its own: blank, or dim grey
          // for dark grey text.
          pair = ansi8Pair(7, 0);
          if (fg == 0) ch = L' ';
          attributes = fg == 8 ? A_DIM : A_NORMAL;
        }
        break;
      case Colors::None:
        // A monochrome screen: light backgrounds reverse, bright text is bold,
        // text in its background colour does not show.
        if (fg == bg) ch = L' ';
        if (bg != 0) attributes |= A_REVERSE;
        if (fg >= 8) attributes |= A_BOLD;
        break;
    }
    return Rendered{ch, attributes, pair};
  }

  static void putCell(int row, int col, const Rendered &look) {
    wchar_t text[2] = {look.ch, L'\0'};
    cchar_t wide{};
    setcchar(&wide, text, look.attributes, static_cast<short>(look.pair), nullptr);
    mvadd_wch(row, col, &wide);
  }

  bool looksAlike(const DrawnRow &a, const DrawnRow &b) const {
    for (std::size_t c = 0; c < a.size(); ++c) {
      if (!(renderOf(a[c]) == renderOf(b[c]))) return false;
    }
    return true;
  }

  // Whether a row changing from had to want, sent with the rows of the
  // batch, could pass for a line moved between them.
  bool pairsWithBatch(const DrawnRow &want, const DrawnRow &had) const {
    return std::any_of(batch.begin(), batch.end(), [&](const Changed &other) {
      return looksAlike(want, other.had) || looksAlike(had, shadow[other.row]);
    });
  }

  void placeCursor(const ScreenModel &model) {
    int row = std::clamp(model.cursorRow, 1, SCREEN_ROWS) - 1;
    int col = std::clamp(model.cursorCol, 1, SCREEN_COLS) - 1;
    bool onScreen = model.cursorRow >= 1 && model.cursorRow <= SCREEN_ROWS && model.cursorCol >= 1 &&
                    model.cursorCol <= SCREEN_COLS;
    int visible = model.cursorVisible && onScreen ? 1 : 0;
    if (visible != cursorShown) {
      curs_set(visible);
      cursorShown = visible;
      // A hidden cursor is left wherever drawing ended: moving it back after
      // every frame costs bytes and shows nothing.
      leaveok(stdscr, visible ? FALSE : TRUE);
    }
    if (visible) move(row, col);
  }

  void showSizeMessage() {
    if (sizeMessageShown && messageLines == LINES && messageCols == COLS) return;
    sizeMessageShown = true;
    messageLines = LINES;
    messageCols = COLS;
    erase();
    std::vector<std::string> lines;
    wrapWords("Please make this terminal at least 80 columns wide and 25 rows high.", COLS, lines);
    wrapWords("It is now " + std::to_string(COLS) + "x" + std::to_string(LINES) + ".", COLS, lines);
    if (originalSize) {
      wrapWords(
          "It did not grow to " + sizeText(askedSize()) +
              " when asked: enlarge its window with the mouse or its own menu, or make its font smaller "
              "(Ctrl+- in many terminals).",
          COLS, lines);
    }
    for (int i = 0; i < static_cast<int>(lines.size()) && i < LINES; ++i) {
      mvaddnstr(i, 0, lines[static_cast<std::size_t>(i)].c_str(), COLS);
    }
    if (cursorShown != 0) {
      curs_set(0);
      cursorShown = 0;
    }
    refresh();
  }

  // Reads every key that has arrived; false when nothing at all came.
  bool readInput() {
    if (!active) return false;
    // Asking curses costs system calls and signal juggling: only ask when
    // bytes or a resize are waiting.
    // A check that found nothing a moment ago need not be repeated: a key
    // arriving since then wakes the next idle at once.
    bool mayHaveEnded = false;
    if (!windowChanged) {
      double t = steadySeconds();
      if (t - quietSince < RECHECK_SECONDS) return false;
      pollfd input{STDIN_FILENO, POLLIN, 0};
      int ready = ::poll(&input, 1, 0);
      if (ready == 0) {
        quietSince = t;
        return false;
      }
      if (ready < 0) return false;  // a signal: look again next time
      // Readable or hung up with nothing to read is how a closed input
      // shows itself; keys still waiting before the end are read first.
      if ((input.revents & (POLLERR | POLLNVAL)) != 0) endOfInput();
      int waiting = 0;
      bool counted = ::ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0;
      if (counted && waiting == 0) endOfInput();
      mayHaveEnded = !counted;
    }
    windowChanged = 0;
    quietSince = -1.0;
    bool any = false;
    std::size_t keysBefore = pending.size();
    for (;;) {
      wint_t value = 0;
      int status = get_wch(&value);
      if (status == ERR) break;
      any = true;
      if (status == KEY_CODE_YES && value == KEY_RESIZE) {
        resized();
        continue;
      }
      if (status == KEY_CODE_YES && value == KEY_MOUSE) {
        std::string key = readMouseReport();
        if (!key.empty() && pending.size() < PENDING_LIMIT) pending.push_back(key);
        continue;
      }
      std::string key = keyString(status == KEY_CODE_YES, value);
      if (!key.empty() && pending.size() < PENDING_LIMIT) pending.push_back(key);
    }
    // Ready without a byte count (not a terminal or pipe) and nothing read.
    if (!any && mayHaveEnded) endOfInput();
    if (tooSmall()) {
      pending.resize(keysBefore);  // typed at the message: for nobody
      standStillWhileTooSmall();
    }
    return any;
  }

  // The rest of a mouse report whose start curses has read; "" for a
  // report the console has no use for (or none at all).
  std::string readMouseReport() {
    MouseReport report;
    if (mouseReports == MouseReports::X10) {
      int bytes[3];
      for (int &b : bytes) {
        wint_t value = 0;
        if (get_wch(&value) != OK) return "";
        b = static_cast<int>(value);
      }
      report = x10Report(bytes[0], bytes[1], bytes[2]);
    } else if (mouseReports == MouseReports::Sgr) {
      std::string text;
      for (;;) {
        wint_t value = 0;
        if (get_wch(&value) != OK || text.size() > 16) return "";
        text += static_cast<char>(value);
        if (value == 'M' || value == 'm') break;
      }
      report = sgrReport(text);
    }
    return mouseKeyOfReport(report);
  }

  static bool tooSmall() { return LINES < SCREEN_ROWS || COLS < SCREEN_COLS; }

  // While the window is too small to show the screen, the program stands
  // still: the message asks for a larger window, keys typed meanwhile are
  // dropped and the program's clock stops, so that nothing moves on and no
  // wait runs out unseen. Enlarged, it goes on where it was.
  void standStillWhileTooSmall() {
    if (!active || standingStill || !tooSmall()) return;
    standingStill = true;
    double began = steadySeconds();
    showSizeMessage();
    std::size_t keysBefore = pending.size();
    while (tooSmall()) {
      // A resize signalled just before the wait would not cut it short:
      // look at the flag first, and wait only a while.
      pollfd input{STDIN_FILENO, POLLIN, 0};
      int ready = windowChanged ? 0 : ::poll(&input, 1, SMALL_WAIT_MS);
      if (ready < 0 && errno != EINTR) endOfInput();
      quietSince = -1.0;
      readInput();
      pending.resize(keysBefore);
    }
    stillSeconds += steadySeconds() - began;
    standingStill = false;
    if (haveModel) draw();
  }

  // Once a run, at the first program's start: a terminal too small for the
  // screen is asked to grow, and is given a moment to answer. A program
  // handed over to inherits the size to put back.
  void askToGrow() {
    originalSize.reset();
    if (const char *handed = std::getenv(SIZE_VARIABLE); handed != nullptr) {
      originalSize = parseSizeText(handed);
      ::unsetenv(SIZE_VARIABLE);
      return;
    }
    if (!tooSmall()) return;
    originalSize = TerminalSize{LINES, COLS};
    std::fflush(stdout);
    std::string request = sizeSequence(askedSize());
    if (::write(STDOUT_FILENO, request.data(), request.size()) < 0) return;
    double until = steadySeconds() + GROW_ANSWER_SECONDS;
    for (double left; !windowChanged && (left = until - steadySeconds()) > 0;) {
      ::poll(nullptr, 0, static_cast<int>(std::ceil(left * 1000.0)));  // a resize cuts it short
    }
    winsize size{};
    if (windowChanged && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
        size.ws_col > 0) {
      resize_term(size.ws_row, size.ws_col);
    }
  }

  TerminalSize askedSize() const {
    return grownSize(originalSize.value_or(TerminalSize{}), TerminalSize{SCREEN_ROWS, SCREEN_COLS});
  }

  // Put back only what the request changed: a terminal the user has sized
  // since keeps the size they gave it.
  std::string sizeRestoreSequence() const {
    if (!originalSize || *originalSize == askedSize() || !(TerminalSize{LINES, COLS} == askedSize()))
      return "";
    return sizeSequence(*originalSize);
  }

  // What a signal sends to put the terminal back: its modes, the size the
  // run asked for undone, the title the pause changed.
  void updateRestoreSequence() {
    setRestoreSequence(restoreSequence(mouseOn) + sizeRestoreSequence() + (titleSaved ? "\x1b[23;0t" : ""));
  }

  // Seconds on a steady clock that stops while the program stands still.
  double programSeconds() const { return steadySeconds() - stillSeconds; }

  void resized() {
    updateRestoreSequence();
    shadowValid = false;
    sizeMessageShown = false;
    clear();
    if (haveModel) draw();
  }

  // Blinking cells change as their phase turns, even while the program waits.
  void refreshBlink() {
    if (!active || !haveModel || blinkingCells == 0 || sizeMessageShown) return;
    if (blinkHiddenAt(steadySeconds()) != shownPhase) draw();
  }

  [[noreturn]] void endOfInput() {
    inputEnded = true;
    throw ProgramEnded{1, "", true};
  }

  SCREEN *terminalScreen = nullptr;
  bool active = false;
  Colors colors = Colors::None;
  DrawnRow shadow[SCREEN_ROWS];
  // The rows changed in the update being built, as they were before.
  struct Changed {
    DrawnRow had;
    int row;
  };
  std::vector<Changed> batch;
  bool shadowValid = false;
  ScreenModel lastModel;
  bool haveModel = false;
  bool shownPhase = false;
  int blinkingCells = 0;
  int cursorShown = -1;
  bool sizeMessageShown = false;
  int messageLines = 0;
  int messageCols = 0;
  std::deque<std::string> pending;
  double quietSince = -1.0;  // when input was last found empty
  bool inputEnded = false;
  bool standingStill = false;
  std::optional<TerminalSize> originalSize;  // before the run asked it to grow
  double stillSeconds = 0.0;                 // how long the program has stood still
  std::string statusText;                    // shown outside the screen
  bool titleSaved = false;                   // the terminal's own title is on its stack
  bool editingInput = false;                 // takeEditingInput() has been called
  bool mouseOn = false;                      // the terminal reports the mouse
  MouseReports mouseReports = MouseReports::None;
};

TerminalBackend &instance() {
  static TerminalBackend terminal;
  return terminal;
}

}  // namespace

bool openTerminal() { return instance().open(); }

Backend &terminalBackend() { return instance(); }

void handOverTerminalSize() { instance().handOverSize(); }

}  // namespace console::terminal
