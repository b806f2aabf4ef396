// Errors after start-up: the message looked up in "errors.doc".
#include <gtest/gtest.h>

#include <cstdio>

#include "console/console.h"
#include "console/headless/headless.h"
#include "intro/intro_state.h"
#include "tests/intro/intro_harness.h"

namespace twf::test {
namespace {

// One way to break "delay" and the text expected on row 3 for it. The name serves only to label a
// failure through SCOPED_TRACE.
struct ErrorCase {
  const char *name;
  const char *delayFile;  // nullptr: no "delay" at all
  const char *message;
};

TEST_F(IntroTest, FailingDelayReadShowsTheLookedUpMessage) {
  const ErrorCase cases[] = {
      {"missing file (53)", nullptr, "File not found"},
      {"empty file (62)", "", "Input past end of file"},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.name);
    // googletest calls SetUp once per test, not per pass of this loop, so each case restarts the
    // fixture itself before it changes "delay".
    SetUp();
    if (c.delayFile == nullptr) {
      std::remove(dir.file("delay").c_str());
    } else {
      dir.write("delay", c.delayFile);
    }
    console::headless::RunResult result = runIntro();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.report, "");
    // The read fails before the first wait, so none is counted.
    EXPECT_EQ(intro.waitCount, 0);
    std::string message = c.message;
    EXPECT_EQ(console::headless::textAt(1, 1, 8), "Error : ");
    // The whole row is compared: "File not found" has 14 characters, so 66 spaces must follow.
    EXPECT_EQ(console::headless::rowText(3), message + std::string(80 - message.size(), ' '));
    EXPECT_EQ(console::readCellColor(3, 1), 15);
    for (int row = 4; row <= 25; ++row) {
      EXPECT_EQ(console::headless::rowText(row), std::string(80, ' ')) << row;
      EXPECT_EQ(console::readCellColor(row, 1), 3) << row;
    }
  }
}

// The order of entries decides here. An empty "delay" gives error 62, and 62 is in the file, but
// only after the 0 entry. The expected text is that of 99, which directly follows the 0.
TEST_F(IntroTest, NumberMissingFromTheFileShowsTheEntryAfterTheZeroEntry) {
  dir.write("errors.doc",
            "53,File not found\r\n0,End of list\r\n99,Unexpected error\r\n62,Input past end\r\n");
  dir.write("delay", "");
  console::headless::RunResult result = runIntro();
  EXPECT_EQ(result.exitStatus, 1);
  std::string message = "Unexpected error";
  EXPECT_EQ(console::headless::rowText(3), message + std::string(80 - message.size(), ' '));
}

TEST_F(IntroTest, LookupThatFailsEndsWithTheConsoleReport) {
  struct LookupCase {
    const char *name;
    const char *errorsDoc;  // nullptr: no "errors.doc" at all
    const char *report;     // names the error that ended the lookup
  };
  const LookupCase cases[] = {
      {"no errors.doc", nullptr, "Error 53"},
      {"neither the number nor a 0 entry", "62,Input past end\r\n57,Device I/O error\r\n", "Error 62"},
  };
  for (const LookupCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // A missing "delay" starts the lookup with error 53. In the second case the file holds neither
    // 53 nor 0, so the lookup runs off its end and the report names 62 instead.
    std::remove(dir.file("delay").c_str());
    if (c.errorsDoc == nullptr) {
      std::remove(dir.file("errors.doc").c_str());
    } else {
      dir.write("errors.doc", c.errorsDoc);
    }
    console::headless::RunResult result = runIntro();
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_NE(result.report.find(c.report), std::string::npos) << result.report;
    EXPECT_EQ(intro.waitCount, 0);
  }
}

}  // namespace
}  // namespace twf::test
