// What reaches a real terminal: colours, blinking, the size check, the
// character set, the final screen and the hand-over to another program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "console/backend.h"
#include "console/console.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

using namespace twf::test;

namespace {

// Draws text in a colour, reports whether the console sees a monochrome
// display, then waits for ever.
auto drawAndWait(const std::string &text, int fg, int bg) {
  return [=](int fd) {
    console::setColor(fg, bg);
    console::writeText(text);
    // The equipment byte is what the programs' display detection reads.
    say(fd, console::readBiosByte(64, 16) == 0x30 ? "mono" : "colour");
    for (;;) console::pollKey();
  };
}

// True when some SGR escape in the output selects a colour.
bool selectsAColour(const std::string &out) {
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 2)) {
    std::size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    std::string params = out.substr(at + 2, end - at - 2);
    for (std::size_t start = 0; start <= params.size();) {
      std::size_t stop = params.find(';', start);
      if (stop == std::string::npos) stop = params.size();
      int p = params.substr(start, stop - start).empty() ? 0 : std::stoi(params.substr(start, stop - start));
      if ((p >= 30 && p <= 38) || (p >= 40 && p <= 48) || (p >= 90 && p <= 107)) return true;
      start = stop + 1;
    }
  }
  return false;
}

struct ColourCase {
  const char *term;
  const char *noColor;
  const char *display;
  std::string foreground;  // the escape that selects the text colour, "" for none
  std::string background;
};

}  // namespace

// Brown text on blue: exact colours of the xterm cube where there are 256,
// the ANSI numbers of the same colours where there are 8, none on a
// monochrome terminal or when the user asks for none.
TEST(TerminalScreen, ColoursFollowWhatTheTerminalOffers) {
  const ColourCase cases[] = {
      {"xterm-256color", "", "colour", "\x1b[38;5;130m", "\x1b[48;5;19m"},
      {"screen", "", "colour", "\x1b[33m", "\x1b[44m"},
      {"xterm-256color", "1", "mono", "", ""},
      {"vt100", "", "mono", "", ""},
  };
  for (const ColourCase &c : cases) {
    SCOPED_TRACE(std::string(c.term) + " NO_COLOR=" + c.noColor);
    PtyOptions options;
    options.term = c.term;
    options.env = {{"NO_COLOR", c.noColor}};
    PtyChild child(drawAndWait("Brown", 6, 1), options);
    EXPECT_EQ(child.nextReport(), c.display);
    ASSERT_TRUE(child.waitForOutput("Brown"));
    const std::string &out = child.output();
    if (c.foreground.empty()) {
      EXPECT_FALSE(selectsAColour(out));
    } else {
      EXPECT_TRUE(selectsAColour(out));
      EXPECT_NE(out.find(c.foreground), std::string::npos);
      EXPECT_NE(out.find(c.background), std::string::npos);
    }
  }
}

namespace {

// Terminal descriptions of test terminals, "twf-256color", "twf-direct" and
// "twf-nosgr", compiled into dir.
void installTestTerminals(const TempDir &dir) {
  dir.write("twf.src",
            "twf-256color|256-colour test terminal,\n"
            "\tuse=xterm-256color,\n"
            "twf-direct|direct-colour test terminal,\n"
            "\tcolors#16777216, pairs#65536, RGB,\n"
            "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m,\n"
            "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m,\n"
            "\tuse=xterm-256color,\n"
            "twf-nosgr|256-colour test terminal that sets each attribute alone,\n"
            "\tsgr@, use=xterm-256color,\n");
  std::string compile = "tic -x -o '" + dir.path() + "' '" + dir.file("twf.src") + "'";
  ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
}

void drawBrownAndGrey(int fd) {
  console::setColor(6, 1);
  console::writeText("Brown");
  console::setColor(7, 0);
  console::writeText("Grey");
  say(fd, "drawn");
  for (;;) console::pollKey();
}

struct DirectCase {
  const char *term;
  const char *colorTerm;
  std::string brown;  // the escapes before "Brown" and "Grey"
  std::string grey;
};

}  // namespace

// A direct-colour terminal gets the VGA colours themselves, also when only
// COLORTERM says so under a 256-colour description. Its numbers 0-7 are
// the theme's ANSI colours, so black must not go as 0.
TEST(TerminalScreen, DirectColourTerminalsGetTheExactColours) {
  const std::string directBrown = "\x1b[38:2::170:85:0m\x1b[48:2::0:0:170m";
  const std::string directGrey = "\x1b[38:2::170:170:170m\x1b[48:2::1:1:1m";
  const DirectCase cases[] = {
      {"twf-direct", "", directBrown, directGrey},
      {"twf-256color", "truecolor", directBrown, directGrey},
      {"twf-256color", "24bit", directBrown, directGrey},
      {"twf-256color", "", "\x1b[38;5;130m\x1b[48;5;19m", "\x1b[38;5;248m\x1b[48;5;16m"},
  };
  TempDir terminfo;
  installTestTerminals(terminfo);
  for (const DirectCase &c : cases) {
    SCOPED_TRACE(std::string(c.term) + " COLORTERM=" + c.colorTerm);
    PtyOptions options;
    options.term = c.term;
    options.env = {{"TERMINFO", terminfo.path()}, {"COLORTERM", c.colorTerm}};
    PtyChild child(drawBrownAndGrey, options);
    ASSERT_EQ(child.nextReport(), "drawn");
    ASSERT_TRUE(child.waitForOutput("Grey"));
    const std::string &out = child.output();
    EXPECT_NE(out.find(c.brown + "Brown"), std::string::npos) << out;
    EXPECT_NE(out.find(c.grey + "Grey"), std::string::npos) << out;
  }
}

namespace {

const char *const FRAME_TEXTS[] = {"Brown", "Grey", "Yellow"};

// Three frames in colour, each shown until a key comes, then a status line
// below the screen.
void drawFramesThenStatus(int fd) {
  const struct { int row, fg, bg; } frames[] = {{2, 6, 1}, {4, 7, 0}, {6, 14, 4}};
  for (int i = 0; i < 3; ++i) {
    console::setCursor(frames[i].row, 1);
    console::setColor(frames[i].fg, frames[i].bg);
    console::writeText(FRAME_TEXTS[i]);
    while (console::pollKey().empty()) {
    }
  }
  console::backend().showStatus("paused");
  say(fd, "drawn");
  for (;;) console::pollKey();
}

// Lets each of drawFramesThenStatus's frames reach the screen in turn.
void showFrames(PtyChild &child) {
  for (const char *text : FRAME_TEXTS) {
    ASSERT_TRUE(child.waitForScreen(text)) << text;
    child.type("x");
  }
}

struct LookCase {
  const char *term;
  std::string brown, grey, yellow, status;
};

}  // namespace

// Each frame's text keeps its own colours, however short the sequences
// that end a frame, and the status line below the screen is never drawn in
// the colours the last frame left behind.
TEST(TerminalScreen, EveryFrameAndTheStatusLineShowTheirOwnColours) {
  const LookCase cases[] = {
      {"xterm-256color", "5;130/5;19", "5;248/5;16", "5;227/5;124", "default/default reverse"},
      // Reverse set alone must not keep the last frame's colours.
      {"twf-nosgr", "5;130/5;19", "5;248/5;16", "5;227/5;124", "default/default reverse"},
      {"xterm", "3/4", "7/0", "3/1 bold", "default/default reverse"},
      // Its SGR 0 comes with a shift-in: the resets stay as they are.
      {"screen", "3/4", "7/0", "3/1 bold", "default/default reverse"},
      {"vt100", "default/default reverse", "default/default", "default/default bold reverse",
       "default/default reverse"},
  };
  TempDir terminfo;
  installTestTerminals(terminfo);
  for (const LookCase &c : cases) {
    SCOPED_TRACE(c.term);
    PtyOptions options;
    options.term = c.term;
    options.rows = 26;
    options.env = {{"TERMINFO", terminfo.path()}};
    PtyChild child(drawFramesThenStatus, options);
    showFrames(child);
    ASSERT_EQ(child.nextReport(), "drawn");
    ASSERT_TRUE(child.waitForScreen("paused"));
    const VirtualScreen &screen = child.screen();
    for (int col = 1; col <= 4; ++col) {
      EXPECT_EQ(screen.look(2, col), c.brown) << col;
      EXPECT_EQ(screen.look(4, col), c.grey) << col;
      EXPECT_EQ(screen.look(6, col), c.yellow) << col;
      EXPECT_EQ(screen.look(26, col), c.status) << col;
    }
  }
}

// Curses puts the terminal back to its plain colours after every frame; an
// xterm's SGR 0 does that alone, with neither the colour reset before it
// nor the character-set reset (a frame of play is 11 bytes shorter).
TEST(TerminalScreen, AFrameEndsWithTheShortestReset) {
  PtyChild child(drawFramesThenStatus);
  showFrames(child);
  ASSERT_EQ(child.nextReport(), "drawn");
  ASSERT_TRUE(child.waitForOutput("Yellow"));
  const std::string &out = child.output();
  std::size_t firstText = out.find("Brown");
  ASSERT_NE(firstText, std::string::npos);
  EXPECT_EQ(out.find("\x1b[39;49m", firstText), std::string::npos) << out.substr(firstText);
  EXPECT_EQ(out.find("\x1b(B", firstText), std::string::npos) << out.substr(firstText);
  EXPECT_GE(twf::test::occurrences(out.substr(firstText), "\x1b[m"), 2) << out.substr(firstText);
}

TEST(TerminalScreen, BlinkingTextIsHiddenAndShownInTurn) {
  PtyChild child(drawAndWait("Blinky", 14 + console::BLINK_BIT, 4));
  ASSERT_EQ(child.nextReport(), "colour");
  ASSERT_TRUE(child.waitForOutput("Blinky"));
  std::size_t first = child.output().find("Blinky");
  // Hidden, then drawn again while the program only waits for keys.
  bool again = false;
  for (int i = 0; i < 20 && !again; ++i) {
    child.waitForOutput("\x01never", 0.2);
    again = twf::test::occurrences(child.output(), "Blinky") >= 2;
  }
  EXPECT_TRUE(again) << "drawn once at " << first;
}

TEST(TerminalScreen, ASmallTerminalAsksToBeEnlargedThenShowsTheScreen) {
  PtyOptions options;
  options.rows = 20;
  options.cols = 60;
  PtyChild child(drawAndWait("Hello there", 7, 0), options);
  ASSERT_EQ(child.nextReport(), "colour");
  ASSERT_TRUE(child.waitForOutput("It is now 60x20."));
  EXPECT_NE(child.output().find("at least 80 columns wide"), std::string::npos);
  EXPECT_EQ(child.output().find("Hello there"), std::string::npos);
  child.resize(25, 80);
  EXPECT_TRUE(child.waitForOutput("Hello there"));
}

// Without any locale in the environment the double-line walls must still
// reach the terminal as UTF-8.
TEST(TerminalScreen, WallsAreDrawnAsUtf8WithoutALocale) {
  PtyOptions options;
  options.env = {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", ""}};
  PtyChild child(drawAndWait("\xC9\xCD\xBB", 7, 0), options);
  ASSERT_EQ(child.nextReport(), "colour");
  EXPECT_TRUE(child.waitForOutput("\u2554\u2550\u2557"));
}

TEST(TerminalScreen, TheLastScreenAndTheReportStayReadable) {
  PtyChild child([](int) {
    console::setCursor(1, 1);
    console::writeText("Hello \xCD");
    console::setCursor(3, 5);
    console::writeText("Bye");
    console::raiseError(console::ERR_FILE_NOT_FOUND, "level1.pic");
  });
  int status = child.waitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  ASSERT_TRUE(leftAlternateScreen(child.output()));
  std::string after = child.output().substr(child.output().rfind("\x1b[?1049l"));
  EXPECT_NE(after.find("Hello \u2550\r\n\r\n    Bye\r\n"), std::string::npos);
  EXPECT_NE(child.errors().find("Error 53: File not found (level1.pic)"), std::string::npos)
      << child.errors();
}

struct HandOverCase {
  const char *name;
  std::string program;
  int exitStatus;
  const char *message;
};

TEST(TerminalScreen, HandOverStartsTheNextProgramInPlace) {
  const HandOverCase cases[] = {
      {"a script", "#!/bin/sh\necho next ran >&2\nexit 7\n", 7, "next ran"},
      {"not a program", "garbage\n", 1, "Cannot start"},
  };
  for (const HandOverCase &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("next", c.program);
    ::chmod(dir.file("next").c_str(), 0755);
    std::string directory = dir.path();
    PtyChild child([directory](int) {
      console::setProgramDirectory(directory);
      console::writeText("Loading next");
      console::runProgram("next.exe");
    });
    int status = child.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.exitStatus);
    EXPECT_NE(child.errors().find(c.message), std::string::npos) << child.errors();
    EXPECT_EQ(child.terminalModes().c_lflag & ICANON, static_cast<tcflag_t>(ICANON));
    // The screen belongs to the next program: nothing of this one is left.
    ASSERT_TRUE(leftAlternateScreen(child.output()));
    EXPECT_EQ(child.output().substr(child.output().rfind("\x1b[?1049l")).find("Loading next"),
              std::string::npos);
  }
}

namespace {

constexpr int LADDER_TOP = 5;
constexpr int LADDER_BOTTOM = 20;

// A walled ladder shaft with a "*" on it; "d" and "u" move the "*" one row
// down or up, as an enemy steps, and row 25 (drawn last) says where it
// stands.
void ladderWithAStar(int fd) {
  console::setColor(3, 0);
  for (int row = LADDER_TOP; row <= LADDER_BOTTOM; ++row) {
    console::setCursor(row, 37);
    console::writeText(console::cp437("║ ├─┤ ║"));
  }
  int at = 12;
  auto drawStar = [&at](bool shown) {
    console::setCursor(at, 40);
    console::setColor(shown ? 4 : 3, 0);
    console::writeText(shown ? "*" : console::cp437("─"));
    console::setCursor(25, 1);
    console::setColor(15, 0);
    console::writeText("at " + std::to_string(at) + ".");
  };
  drawStar(true);
  say(fd, "drawn");
  for (;;) {
    std::string key = console::pollKey();
    if (key != "d" && key != "u") continue;
    drawStar(false);
    at += key == "d" ? 1 : -1;
    drawStar(true);
  }
}

}  // namespace

// Rows of a ladder look alike: a step along it must cost its two cells, not
// a scrolled region and a repainted row.
TEST(TerminalScreen, AStepAlongALadderScrollsNothing) {
  PtyChild child(ladderWithAStar);
  ASSERT_EQ(child.nextReport(), "drawn");
  ASSERT_TRUE(child.waitForScreen("at 12.")) << child.screen().text();
  std::size_t before = child.output().size();
  int at = 12;
  for (const char *key : {"d", "d", "d", "u", "u", "u", "u", "d"}) {
    at += *key == 'd' ? 1 : -1;
    child.type(key);
    ASSERT_TRUE(child.waitForScreen("at " + std::to_string(at) + ".")) << child.screen().text();
  }
  EXPECT_NE(child.screen().row(at).find("├*┤"), std::string::npos) << child.screen().text();
  std::string steps = child.output().substr(before);
  EXPECT_EQ(steps.find("\x1bM"), std::string::npos) << "a reverse scroll";
  int regions = 0;
  for (std::size_t csi = steps.find("\x1b["); csi != std::string::npos; csi = steps.find("\x1b[", csi + 2)) {
    std::size_t end = steps.find_first_not_of("0123456789;", csi + 2);
    if (end != std::string::npos && steps[end] == 'r') ++regions;
  }
  EXPECT_EQ(regions, 0) << "scroll regions set";
  // Eight steps: each a few cells' worth of bytes, never a row repainted.
  EXPECT_LT(steps.size(), 8u * 120u) << testing::PrintToString(steps);
}
