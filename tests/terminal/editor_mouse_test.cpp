// The real editor in a pseudo-terminal: xterm's SGR mouse reports draw and
// erase, Ctrl+Z undoes instead of suspending, and however the editor ends
// the terminal reports the mouse no more.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/data_files.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

using namespace twf::test;

namespace {

const char *const EDITOR_MENU = "<L>oad a Level";

std::unique_ptr<PtyChild> startEditor(const TempDir &dir, const std::string &term = "xterm-256color") {
  PtyOptions options;
  options.term = term;
  options.directory = dir.path();
  options.env.emplace_back("TARNWICKFELL_DIR", dir.path());
  auto child = std::make_unique<PtyChild>(program("twfmake"), options);
  EXPECT_TRUE(child->waitForScreen(EDITOR_MENU)) << child->screen().text() << child->errors();
  return child;
}

// An SGR report: button code, screen column and row (1-based), pressed
// ("M") or released ("m").
std::string sgr(int button, int col, int row, bool pressed = true) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         (pressed ? "M" : "m");
}

// The private modes the output left set, of those that report the mouse.
std::map<int, bool> mouseModes(const std::string &output) {
  std::map<int, bool> modes;
  for (std::size_t at = output.find("\x1b[?"); at != std::string::npos; at = output.find("\x1b[?", at + 1)) {
    std::size_t end = output.find_first_not_of("0123456789;", at + 3);
    if (end == std::string::npos || (output[end] != 'h' && output[end] != 'l')) continue;
    std::string params = output.substr(at + 3, end - at - 3);
    for (std::size_t p = 0; p <= params.size();) {
      std::size_t semi = params.find(';', p);
      if (semi == std::string::npos) semi = params.size();
      int mode = std::atoi(params.substr(p, semi - p).c_str());
      if (mode >= 1000 && mode <= 1006) modes[mode] = output[end] == 'h';
      p = semi + 1;
    }
  }
  return modes;
}

bool reportsTheMouse(const std::string &output) {
  for (auto [mode, on] : mouseModes(output)) {
    if (on) return true;
  }
  return false;
}

// What the emulated terminal shows from (row, col) on, as UTF-8.
std::string shownAt(const PtyChild &child, int row, int col, int length) {
  std::string text = child.screen().row(row);
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    cells.push_back(text.substr(i, n));
    i += n;
  }
  cells.resize(80, " ");
  std::string shown;
  for (int c = col; c < col + length && c <= 80; ++c) shown += cells[static_cast<std::size_t>(c - 1)];
  return shown;
}

// The number of characters of a UTF-8 text.
std::size_t characters(const std::string &utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// Waits until the terminal shows text from (row, col) on; false when it
// does not within ten seconds.
bool shows(PtyChild &child, int row, int col, const std::string &text) {
  const int length = static_cast<int>(characters(text));
  for (int tries = 0; tries < 200; ++tries) {
    if (shownAt(child, row, col, length) == text) return true;
    child.settle(0.05);
  }
  return false;
}

}  // namespace

TEST(EditorMouse, ReportsDrawEraseAndMoveTheCursor) {
  TempDir dir;
  installDataFiles(dir);
  auto child = startEditor(dir);
  ASSERT_TRUE(reportsTheMouse(child->output()));
  EXPECT_TRUE(mouseModes(child->output())[1002]) << "motion while a button is held";
  child->type("=");  // the wall is what a drag draws
  child->type(sgr(0, 10, 9) + sgr(32, 11, 9) + sgr(32, 14, 9) + sgr(0, 15, 9, false));
  ASSERT_TRUE(child->waitForScreen("═════")) << child->screen().text() << child->errors();
  // The cursor blinks on the last cell, column 15.
  EXPECT_TRUE(shows(*child, 9, 9, " ═════")) << child->screen().text();
  EXPECT_TRUE(shows(*child, 9, 16, " "));
  child->type(sgr(2, 12, 9) + sgr(2, 12, 9, false));  // right button: erase
  ASSERT_TRUE(child->waitForScreen(" 8  11 ")) << child->screen().row(1);
  EXPECT_TRUE(shows(*child, 9, 10, "══"));
  EXPECT_TRUE(shows(*child, 9, 13, "═══"));
  child->type(sgr(64, 30, 12) + sgr(64, 30, 12));  // the wheel up, twice: two rows up
  ASSERT_TRUE(child->waitForScreen(" 6  11 ")) << child->screen().row(1);
  EXPECT_TRUE(shows(*child, 9, 9, " ══ ═══ ")) << child->screen().text();
  child->type(sgr(65, 30, 12));  // and down
  ASSERT_TRUE(child->waitForScreen(" 7  11 ")) << child->screen().row(1);
  child->type(sgr(0, 40, 1) + sgr(0, 40, 1, false));  // row 1 is no playfield
  child->settle(0.3);
  EXPECT_TRUE(child->screen().row(1).find(" 7  11 ") == 0) << child->screen().row(1);
  child->type("\x1a");  // Ctrl+Z: the erased cell comes back
  ASSERT_TRUE(child->waitForScreen(" 8  11 ")) << child->screen().row(1);
  EXPECT_TRUE(shows(*child, 9, 13, "═══"));
  child->type("\x1a\x1a");  // the drag, then the first wall
  ASSERT_TRUE(child->waitForScreen(" 1  1 ")) << child->screen().row(1);
  EXPECT_TRUE(shows(*child, 9, 10, "      "));
  child->type("\x19");  // Ctrl+Y: the first wall again
  ASSERT_TRUE(child->waitForScreen(" 1  1 ")) << child->screen().row(1);
  EXPECT_TRUE(shows(*child, 2, 2, "═"));
  child->type("ey2");
  int status = child->waitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_FALSE(reportsTheMouse(child->output()));
}

// While the editor runs the terminal's suspend key is a key of its own;
// afterwards, and after a signal, the terminal is as it was.
TEST(EditorMouse, SuspendKeyAndMouseComeBackOnEveryWayOut) {
  for (int signalNumber : {0, SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signalNumber);
    TempDir dir;
    installDataFiles(dir);
    auto child = startEditor(dir);
    ASSERT_NE(child->initialModes().c_cc[VSUSP], _POSIX_VDISABLE);
    EXPECT_EQ(child->terminalModes().c_cc[VSUSP], _POSIX_VDISABLE);
    child->type("=\x1a");  // a wall, undone: Ctrl+Z did not stop the editor
    child->settle(0.3);
    EXPECT_TRUE(shows(*child, 1, 1, " 1  1  "));
    if (signalNumber == 0) {
      child->type("ey2");
    } else {
      child->sendSignal(signalNumber);
    }
    int status = child->waitForExit();
    ASSERT_NE(status, -1);
    if (signalNumber != 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), signalNumber);
    }
    EXPECT_FALSE(reportsTheMouse(child->output()));
    termios after = child->terminalModes();
    EXPECT_EQ(after.c_cc[VSUSP], child->initialModes().c_cc[VSUSP]);
    EXPECT_EQ(after.c_lflag, child->initialModes().c_lflag);
  }
}

// A terminal without SGR reports (tmux and screen describe the older
// form): the same reports in that form still draw.
TEST(EditorMouse, OlderReportFormDrawsToo) {
  TempDir dir;
  installDataFiles(dir);
  auto child = startEditor(dir, "screen");
  ASSERT_TRUE(reportsTheMouse(child->output()));
  auto x10 = [](int button, int col, int row) {
    return std::string("\x1b[M") + static_cast<char>(32 + button) + static_cast<char>(32 + col) +
           static_cast<char>(32 + row);
  };
  child->type("r" + x10(0, 10, 5) + x10(32, 13, 5) + x10(3, 13, 5));
  ASSERT_TRUE(child->waitForScreen("────")) << child->screen().text();
  EXPECT_TRUE(shows(*child, 5, 9, " ───"));  // the cursor on column 13
  child->type("ey2");
  ASSERT_NE(child->waitForExit(), -1);
  EXPECT_FALSE(reportsTheMouse(child->output()));
}

// Stopped from elsewhere, the editor gives the terminal back without mouse
// reports; going on, it takes them again, and the suspend key stays its own.
TEST(EditorMouse, AStopFromElsewhereSwitchesTheMouseOffUntilItGoesOn) {
  TempDir dir;
  installDataFiles(dir);
  auto child = startEditor(dir);
  ASSERT_TRUE(reportsTheMouse(child->output()));
  const std::size_t mark = child->output().size();
  // Curses ignores a stop that comes while it sends an update: stop again
  // until one comes between updates.
  bool stopped = false;
  for (int tries = 0; tries < 20 && !stopped; ++tries) {
    child->sendSignal(SIGTSTP);
    stopped = child->waitForOutput("\x1b[?1002l", 0.5);
  }
  ASSERT_TRUE(stopped) << "no mouse off when stopped";
  const std::size_t off = child->output().find("\x1b[?1002l", mark);
  // A pty's own session is an orphaned process group, where the kernel may
  // discard the stop itself and the editor goes straight on: judge what it
  // left set before it took the screen back.
  for (int tries = 0; tries < 40 && child->output().find("\x1b[?1049h", off) == std::string::npos; ++tries)
    child->settle(0.05);
  EXPECT_FALSE(reportsTheMouse(child->output().substr(0, child->output().find("\x1b[?1049h", off))));
  child->sendSignal(SIGCONT);
  for (int tries = 0; tries < 200 && !reportsTheMouse(child->output()); ++tries) child->settle(0.05);
  EXPECT_TRUE(reportsTheMouse(child->output())) << "no mouse on again";
  EXPECT_NE(child->output().find("\x1b[?1002h", off), std::string::npos);
  EXPECT_EQ(child->terminalModes().c_cc[VSUSP], _POSIX_VDISABLE);
  child->type("=" + sgr(0, 10, 9) + sgr(32, 13, 9) + sgr(0, 13, 9, false));
  EXPECT_TRUE(shows(*child, 9, 9, " ═══")) << child->screen().text();
  child->type("ey2");
  ASSERT_NE(child->waitForExit(), -1);
  EXPECT_FALSE(reportsTheMouse(child->output()));
}
