// The message screen, the introduction's lookup and the clock wait.
#include "common/error_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/display.h"
#include "common/error_messages.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "tests/support/temp_dir.h"

namespace twf {
namespace {

namespace hl = console::headless;

// Length of one clock step in seconds, the margin for the wait test.
constexpr double STEP = 1.0 / console::CLOCK_STEPS_PER_SECOND;

class ErrorReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::reset(43200.0, dir.path());
    hl::setIdleLimit(60);
    // These are globals that outlive a test; a tile colour or text left from the last case would
    // change the next one.
    display = Display{};
    errorMessages = ErrorMessageTable{};
    // Something on every row, so that the screen is seen to be cleared.
    console::setColor(4, 1);
    // Red on blue differs from the colours expected later, 15 and 3, so a cell that was not
    // redrawn shows by its colour as well as by its letter.
    for (int row = 1; row <= 24; ++row) {
      console::setCursor(row, 1);
      console::writeText(std::string(80, 'z'));
    }
  }
  test::TempDir dir;
};

// Fills a text up to the 80 columns of a row. The text must not be longer than 80, since the
// unsigned subtraction would wrap around.
std::string padded(const std::string &text) { return text + std::string(80 - text.size(), ' '); }

struct MessageCase {
  int number;
  std::string message;
};

TEST_F(ErrorReportTest, MessageScreenShowsTheTableTextOrTheNumber) {
  // The number is printed with a place for its sign: a blank before 77, 0 and 101, but the minus
  // itself in "Number-3". The numbers without a text cover an empty entry, both sides of the table
  // and entry 0.
  const MessageCase cases[] = {
      {53, "File not found"},
      {5, "Go"},  // shorter than "Looking it up....", which must be gone
      {77, "Error Number 77.  Can't find an error message for this number."},
      {0, "Error Number 0.  Can't find an error message for this number."},
      {-3, "Error Number-3.  Can't find an error message for this number."},
      {101, "Error Number 101.  Can't find an error message for this number."},
  };
  for (const MessageCase &c : cases) {
    SCOPED_TRACE(c.number);
    SetUp();
    // Set after SetUp, which has just emptied the table.
    errorMessages.texts[53] = "File not found";
    errorMessages.texts[5] = "Go";
    hl::RunResult result = hl::run([&] { showErrorAndEnd(c.number); });
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.nextProgram, "");
    EXPECT_EQ(result.report, "");
    EXPECT_EQ(hl::rowText(1), padded("Error :"));
    EXPECT_EQ(hl::rowText(2), padded(""));
    EXPECT_EQ(hl::rowText(3), padded(c.message));
    for (int row = 4; row <= 25; ++row) EXPECT_EQ(hl::rowText(row), padded("")) << "row " << row;
    // 15 is foreground 15 on background 0, by the sum of foreground and 16 times background.
    EXPECT_EQ(console::readCellColor(1, 1), 15);
    EXPECT_EQ(console::readCellColor(3, 1), 15);
    EXPECT_EQ(console::screen().cursorRow, 10);
    EXPECT_EQ(console::screen().cursorCol, 1);
  }
}

TEST_F(ErrorReportTest, ScreenMessageText) {
  errorMessages.texts[62] = "Input past end of file";
  EXPECT_EQ(errorScreenMessage(62), "Input past end of file");
  EXPECT_EQ(errorScreenMessage(61), "Error Number 61.  Can't find an error message for this number.");
  EXPECT_EQ(errorScreenMessage(1000), "Error Number 1000.  Can't find an error message for this number.");
}

struct WaitCase {
  double startSeconds;
  double seconds;
};

TEST_F(ErrorReportTest, WaitSecondsRunsTheGivenTimeAlsoOverMidnight) {
  // From 86399, a wait of 3 seconds ends at 2 on the next day, so a plain comparison with start
  // plus 3 would not be met. The wait from 86398.5 stops just short of midnight.
  const WaitCase cases[] = {
      {43200.0, 3}, {43200.0, 2}, {86399.0, 3}, {86400.0 - 0.3, 2}, {86398.5, 0.5}, {100.0, 0.01},
  };
  for (const WaitCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.startSeconds) + " + " + std::to_string(c.seconds));
    hl::reset(c.startSeconds);
    hl::setIdleLimit(60);
    double start = hl::now();
    waitSeconds(c.seconds);
    double elapsed = hl::now() - start;
    // Past midnight the difference is negative: 2 - 86399 = -86397, and adding a day gives the 3
    // seconds waited.
    if (elapsed < 0) elapsed += 86400.0;
    // The clock moves in steps, so a wait that begins partway through one may come out up to a
    // step short; two steps are allowed on the long side.
    EXPECT_GE(elapsed, c.seconds - STEP);
    EXPECT_LE(elapsed, c.seconds + 2 * STEP);
  }
}

class IntroLookupTest : public ErrorReportTest {
 protected:
  // Runs the lookup as the introduction does: as its installed handler.
  hl::RunResult lookUp(int errorNumber) {
    // Installed before the run, so that handleError passes the error on to the lookup and the
    // program's end is caught by hl::run.
    console::onError(lookUpErrorForIntro);
    return hl::run([&] { console::handleError(console::ConsoleError(errorNumber, "test")); });
  }
};

// The order matters: 62 stands behind the 0 entry, where the scan does not get to, and 100
// directly after it, as the text for unknown numbers.
const std::string ERRORS_WITH_ZERO =
    "5,Illegal function call\r\n"
    "53,File not found\r\n"
    "0,End of list\r\n"
    "100,Something went wrong\r\n"
    "62,Input past end of file\r\n";

TEST_F(IntroLookupTest, FindsTheEntryOrTheOneAfterZero) {
  // For 77 the scan passes 5 and 53, meets 0 and takes the next entry, 100. An error numbered 0
  // matches the 0 entry itself and gets that text.
  const MessageCase cases[] = {
      {53, "File not found"},       {5, "Illegal function call"}, {0, "End of list"},
      {77, "Something went wrong"}, {62, "Something went wrong"},  // the scan stops at the 0 entry
  };
  for (const MessageCase &c : cases) {
    SCOPED_TRACE(c.number);
    SetUp();
    // Must follow SetUp, which resets the display. The lookup clears the rows below the message in
    // this colour, while the message stays at 15.
    display.tileColor = 3;
    dir.write("errors.doc", ERRORS_WITH_ZERO);
    hl::RunResult result = lookUp(c.number);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.report, "");
    EXPECT_EQ(hl::rowText(1), padded("Error :"));
    EXPECT_EQ(hl::rowText(3), padded(c.message));
    EXPECT_EQ(console::readCellColor(3, 1), 15);
    for (int row = 4; row <= 25; ++row) {
      EXPECT_EQ(hl::rowText(row), padded("")) << "row " << row;
      EXPECT_EQ(console::readCellColor(row, 1), 3) << "row " << row;
      EXPECT_EQ(console::readCellColor(row, 79), 3) << "row " << row;
    }
    EXPECT_EQ(console::screen().cursorRow, 10);
    EXPECT_EQ(console::screen().cursorCol, 1);
    // The scan may stop in the middle of the file, and the file must still be closed.
    EXPECT_FALSE(console::fileIsOpen());
  }
}

TEST_F(IntroLookupTest, FailuresInsideTheLookupGetTheConsolesOwnReport) {
  struct Case {
    const char *name;
    bool present;
    std::string bytes;
    int error;
  };
  // All three look up 77. In the second the scan runs off the end; in the third it finds 0 but no
  // entry behind it.
  const Case cases[] = {
      {"no errors.doc", false, "", console::ERR_FILE_NOT_FOUND},
      {"no match and no 0 entry", true, "5,Illegal function call\r\n53,File not found\r\n",
       console::ERR_INPUT_PAST_END},
      {"0 entry is the last", true, "5,Illegal function call\r\n0,End of list\r\n",
       console::ERR_INPUT_PAST_END},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The directory lasts through the loop and SetUp removes no file from it, so the case without
    // a file has to come first.
    if (c.present) dir.write("errors.doc", c.bytes);
    hl::RunResult result = lookUp(77);
    EXPECT_EQ(result.exitStatus, 1);
    // The report names the error raised inside the lookup, not the 77 that was being looked up.
    EXPECT_NE(result.report.find("Error " + std::to_string(c.error)), std::string::npos) << result.report;
    EXPECT_NE(result.report.find("errors.doc"), std::string::npos) << result.report;
  }
}

}  // namespace
}  // namespace twf
