// A window too small for the screen: the program stands still behind the
// message asking for a larger one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/console.h"
#include "tests/terminal/pty_child.h"
#include "tests/terminal/support.h"

using twf::test::PtyChild;
using twf::test::say;

namespace {

// Reports each key with the console clock's seconds since the start, in ms.
void reportKeysWithClock(int fd) {
  say(fd, "ready");
  double start = console::clockSeconds();
  for (;;) {
    std::string key = console::pollKey();
    if (!key.empty())
      say(fd, key + " " + std::to_string(std::lround((console::clockSeconds() - start) * 1000)));
  }
}

}  // namespace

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
