// The "delay" file: one number field, written as the console's number text.
#include "common/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/headless/headless.h"
#include "tests/support/temp_dir.h"

namespace twf {
namespace {

namespace hl = console::headless;

// Each test gets its own directory, and the headless console is reset to look for its files there.
class DelayFileTest : public ::testing::Test {
 protected:
  void SetUp() override { hl::reset(43200.0, dir.path()); }
  test::TempDir dir;
};

struct ReadCase {
  std::string bytes;
  float seconds;
};

TEST_F(DelayFileTest, ReadsOneNumberField) {
  // Expected values are float literals compared exactly, so the text must convert to the nearest
  // float; in "   .25,9" the field ends at the comma, giving 0.25.
  const ReadCase cases[] = {
      {" .05 \r\n", 0.05f}, {" 0 \r\n", 0.0f},       {" .99 \r\n", 0.99f},
      {".5", 0.5f},         {"   .25,9\r\n", 0.25f}, {"abc\r\n", 0.0f},  // no number: 0
      {" .1 \n", 0.1f},
  };
  for (const ReadCase &c : cases) {
    SCOPED_TRACE(c.bytes);
    // The framework runs this once per test, so each further case resets the console by hand.
    SetUp();
    dir.write("delay", c.bytes);
    EXPECT_EQ(readDelayFile("delay"), c.seconds);
    EXPECT_FALSE(console::fileIsOpen());
  }
}

TEST_F(DelayFileTest, MissingOrEmptyFileRaisesTheConsoleError) {
  struct Case {
    bool present;
    std::string bytes;
    int error;
  };
  // All cases share one directory, so the missing file has to come first, before a later case
  // writes "delay".
  const Case cases[] = {{false, "", console::ERR_FILE_NOT_FOUND},
                        {true, "", console::ERR_INPUT_PAST_END},
                        {true, "   ", console::ERR_INPUT_PAST_END}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.error);
    SetUp();
    if (c.present) dir.write("delay", c.bytes);
    // Stays 0 if nothing is thrown, which matches none of the expected errors.
    int raised = 0;
    try {
      readDelayFile("delay");
    } catch (const console::ConsoleError &e) {
      raised = e.number;
    }
    EXPECT_EQ(raised, c.error);
  }
}

TEST_F(DelayFileTest, WritesTheNumberTextAndASpace) {
  const std::pair<float, std::string> cases[] = {
      {0.05f, " .05 \r\n"}, {0.0f, " 0 \r\n"}, {0.5f, " .5 \r\n"}, {0.99f, " .99 \r\n"}, {0.1f, " .1 \r\n"}};
  for (const auto &[seconds, bytes] : cases) {
    SCOPED_TRACE(bytes);
    // No reset between cases: each write has to replace the previous text and leave the file
    // closed for the read below.
    writeDelayFile("delay", seconds);
    EXPECT_EQ(dir.read("delay"), bytes);
    EXPECT_EQ(readDelayFile("delay"), seconds);
  }
}

}  // namespace
}  // namespace twf
