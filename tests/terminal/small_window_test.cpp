// A window too small for the screen: the program stands still behind the
// message asking for a larger one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/console.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

using twf::test::occurrences;
using twf::test::PtyChild;
using twf::test::say;

namespace {

// Reports each key with the console clock's seconds since the start, in
// ms; "q" ends the program.
void reportKeysWithClock(int fd) {
  say(fd, "ready");
  double start = console::clockSeconds();
  for (;;) {
    std::string key = console::pollKey();
    if (key == "q") return;
    if (!key.empty())
      say(fd, key + " " + std::to_string(std::lround((console::clockSeconds() - start) * 1000)));
  }
}

const char *const GROW = "\x1b[8;25;80t";
const char *const PUT_BACK = "\x1b[8;24;80t";

}  // namespace

// The terminal here grows only when the test says so: first it does not,
// and the program stands still with the message saying what would help.
TEST(SmallWindow, ATerminalOneRowShortIsAskedToGrowOnceAndPutBackAtTheEnd) {
  struct Case {
    const char *name;
    int rows, cols;    // the size the terminal takes in the end
    const char *last;  // the last key: "q" ends the program, Ctrl+C kills it
    bool putBack;
  } cases[] = {{"grown as asked", 25, 80, "q", true},
               {"grown as asked, ended by Ctrl+C", 25, 80, "\x03", true},
               {"sized by the user since", 30, 100, "q", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    twf::test::PtyOptions options;
    options.rows = 24;
    PtyChild child(reportKeysWithClock, options);
    ASSERT_EQ(child.nextReport(), "ready");
    ASSERT_TRUE(child.waitForScreen("It is now 80x24.")) << child.screen().text();
    EXPECT_TRUE(child.waitForScreen("(Ctrl+- in many terminals).")) << child.screen().text();
    EXPECT_TRUE(child.screen().contains("It did not grow to 80x25 when asked")) << child.screen().text();
    EXPECT_EQ(occurrences(child.output(), GROW), 1u);
    child.type("ab");
    child.settle(0.3);
    child.resize(c.rows, c.cols);
    child.settle(0.2);
    child.type("x");
    std::string report = child.nextReport();
    ASSERT_EQ(report.substr(0, 2), "x ") << report;  // "a" and "b" reached nobody
    child.type(c.last);
    EXPECT_NE(child.waitForExit(5.0), -1);
    EXPECT_EQ(occurrences(child.output(), GROW), 1u) << "asked once";
    EXPECT_EQ(occurrences(child.output(), PUT_BACK), c.putBack ? 1u : 0u);
    if (c.putBack) {
      EXPECT_GT(child.output().find(PUT_BACK), child.output().find(GROW));
    }
  }
}

TEST(SmallWindow, KeysAreDroppedAndTheClockStopsUntilItIsLargeAgain) {
  PtyChild child(reportKeysWithClock);
  ASSERT_EQ(child.nextReport(), "ready");
  child.resize(20, 60);
  ASSERT_TRUE(child.waitForScreen("It is now 60x20.")) << child.screen().text();
  child.settle(1.0);
  child.type("ab");
  child.settle(0.3);
  child.resize(25, 80);
  child.settle(0.2);
  child.type("x");
  std::string report = child.nextReport();
  ASSERT_EQ(report.substr(0, 2), "x ") << report;  // "a" and "b" reached nobody
  // At least 1.5 s passed on the wall, of which 1.3 s with the message.
  EXPECT_LT(std::stol(report.substr(2)), 900) << report;
}
