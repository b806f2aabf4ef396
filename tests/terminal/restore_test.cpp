// However the program ends, the user gets the terminal back as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

using namespace twf::test;

namespace {

constexpr tcflag_t USER_MODES = ECHO | ICANON | ISIG;

// Crashes on request: "s" a segmentation fault signal, "a" abort().
void crashOnKey(int fd) {
  say(fd, "ready");
  for (;;) {
    std::string key = console::pollKey();
    if (key == "s") std::raise(SIGSEGV);
    if (key == "a") std::abort();
  }
}

struct SignalCase {
  const char *name;
  int signalNumber;
  const char *crashKey;  // nullptr: the signal comes from outside
};

}  // namespace

TEST(TerminalRestore, EverySignalLeavesTheTerminalAsItWas) {
  const SignalCase cases[] = {
      {"SIGINT", SIGINT, nullptr},   {"SIGTERM", SIGTERM, nullptr}, {"SIGHUP", SIGHUP, nullptr},
      {"SIGQUIT", SIGQUIT, nullptr}, {"SIGSEGV", SIGSEGV, "s"},     {"SIGABRT", SIGABRT, "a"},
  };
  for (const SignalCase &c : cases) {
    SCOPED_TRACE(c.name);
    PtyChild child(crashOnKey);
    // As the terminal was before the child started: by now the child may
    // already have taken it over.
    tcflag_t before = child.initialModes().c_lflag & USER_MODES;
    ASSERT_EQ(before, USER_MODES);
    ASSERT_EQ(child.nextReport(), "ready");
    // While it runs, keys come one by one and unechoed.
    EXPECT_EQ(child.terminalModes().c_lflag & (ECHO | ICANON), 0u);
    if (c.crashKey != nullptr) {
      child.type(c.crashKey);
    } else {
      child.sendSignal(c.signalNumber);
    }
    int status = child.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signalNumber);
    termios after = child.terminalModes();
    EXPECT_EQ(after.c_lflag & USER_MODES, USER_MODES);
    EXPECT_EQ(after.c_lflag, child.initialModes().c_lflag);
    EXPECT_EQ(after.c_iflag, child.initialModes().c_iflag);
    EXPECT_EQ(after.c_oflag, child.initialModes().c_oflag);
    EXPECT_TRUE(leftAlternateScreen(child.output()));
    EXPECT_TRUE(child.screen().cursorVisible());
  }
}

TEST(TerminalRestore, ANormalEndRestoresTheTerminal) {
  PtyChild child([](int fd) {
    say(fd, "ready");
    while (console::pollKey() != "q") {
    }
    console::endProgram();
  });
  ASSERT_EQ(child.nextReport(), "ready");
  child.type("q");
  int status = child.waitForExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(child.terminalModes().c_lflag & USER_MODES, USER_MODES);
  EXPECT_TRUE(leftAlternateScreen(child.output()));
}

// A closed input must end the program, not leave it spinning on reads
// that return nothing.
TEST(TerminalRestore, ClosedInputEndsTheProgram) {
  for (PtyOptions::Input input : {PtyOptions::Input::Pipe, PtyOptions::Input::DevNull}) {
    SCOPED_TRACE(static_cast<int>(input));
    PtyOptions options;
    options.input = input;
    PtyChild child(reportKeys, options);
    ASSERT_EQ(child.nextReport(), "ready");
    child.closeInput();
    int status = child.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(child.errors().find("The keyboard input was closed."), std::string::npos) << child.errors();
    EXPECT_TRUE(leftAlternateScreen(child.output()));
  }
}

TEST(TerminalRestore, AHangUpEndsTheProgram) {
  PtyChild child(reportKeys);
  ASSERT_EQ(child.nextReport(), "ready");
  child.closeTerminal();
  int status = child.waitForExit();
  ASSERT_NE(status, -1) << "still running after the hang-up";
  EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 1) << status;
}

// Under nohup the hang-up signal is ignored: the closed terminal itself
// must end the program instead of leaving it polling for ever.
TEST(TerminalRestore, AHangUpIgnoredStillEndsTheProgram) {
  PtyOptions options;
  options.ignoreHangUp = true;
  PtyChild child(reportKeys, options);
  ASSERT_EQ(child.nextReport(), "ready");
  child.closeTerminal();
  int status = child.waitForExit(5.0);
  ASSERT_NE(status, -1) << "still running after the hang-up";
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(child.errors().find("The keyboard input was closed."), std::string::npos) << child.errors();
}

// A program that never waits (a play loop with no delay) only looks at the
// keyboard; it too must notice the end of its input.
TEST(TerminalRestore, ABusyProgramNoticesTheClosedInput) {
  auto busy = [](int fd) {
    say(fd, "ready");
    for (;;) console::flushKeys();
  };
  PtyOptions pipe;
  pipe.input = PtyOptions::Input::Pipe;
  PtyOptions nohup;
  nohup.ignoreHangUp = true;
  for (bool hangUp : {false, true}) {
    SCOPED_TRACE(hangUp ? "terminal closed" : "pipe closed");
    PtyChild child(busy, hangUp ? nohup : pipe);
    ASSERT_EQ(child.nextReport(), "ready");
    if (hangUp) {
      child.closeTerminal();
    } else {
      child.closeInput();
    }
    int status = child.waitForExit(5.0);
    ASSERT_NE(status, -1) << "still running after the input closed";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  }
}
