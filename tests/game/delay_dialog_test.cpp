/*
 * Runs changeDelay with typed keys on the headless console and checks what it leaves behind: the
 * delay in settings, the bytes of the delay file, the screen and the returned Screen value.
 * prepare() puts console, settings and file back to a delay of .25, so that loops can run several
 * cases in one test. Keys are queued before the call, since changeDelay does all its reading
 * before it returns.
 */
#include "game/shell/delay_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "tests/game/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace twf {
namespace {

namespace hl = console::headless;

class DelayDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { prepare(); }
  // Also called between the cases of a loop. The directory lives as long as the test, so only the
  // delay file is put back; other files a case left would stay.
  void prepare() {
    hl::reset(43200.0, dir.path());
    // A dialog that waits with no keys left ends in VirtualTimeout instead of hanging the test.
    hl::setIdleLimit(60);
    settings = Settings{};
    settings.delaySeconds = 0.25f;
    dir.write("delay", " .25 \r\n");
  }
  test::TempDir dir;
};

struct DelayCase {
  std::vector<std::string> keys;
  float delay;
  std::string fileBytes;
};

TEST_F(DelayDialogTest, SecondDigitSetsAndStoresTheDelay) {
  // The two digits are tenths and hundredths: "0", "5" gives 0.05. The file text has no zero
  // before the point, but a delay of nothing is stored as "0".
  const std::vector<DelayCase> cases = {
      {{"0", "5"}, 0.05f, " .05 \r\n"},
      {{"0", "0"}, 0.0f, " 0 \r\n"},
      {{"5", "0"}, 0.5f, " .5 \r\n"},
      {{"9", "9"}, 0.99f, " .99 \r\n"},
      // Letters, arrows and punctuation between the digits are ignored.
      {{"x", KEY_UP, "/", ":", "1", KEY_BACKSPACE, "2"}, 0.12f, " .12 \r\n"},
  };
  for (const DelayCase &c : cases) {
    SCOPED_TRACE(c.fileBytes);
    prepare();
    hl::typeKeys(c.keys);
    EXPECT_EQ(changeDelay(), Screen::MainMenuDraw);
    EXPECT_FLOAT_EQ(settings.delaySeconds, c.delay);
    EXPECT_EQ(dir.read("delay"), c.fileBytes);
  }
}

TEST_F(DelayDialogTest, EnterOrEscLeaveEverythingAsItWas) {
  // A lone first digit must not count: after "7" and Esc the delay is still .25, not .7.
  const std::vector<std::vector<std::string>> cases = {
      {KEY_ESC}, {KEY_ENTER}, {"7", KEY_ESC}, {"3", KEY_ENTER}};
  for (const auto &keys : cases) {
    prepare();
    hl::typeKeys(keys);
    EXPECT_EQ(changeDelay(), Screen::MainMenuDraw);
    EXPECT_FLOAT_EQ(settings.delaySeconds, 0.25f);
    EXPECT_EQ(dir.read("delay"), " .25 \r\n");
  }
}

TEST_F(DelayDialogTest, ScreenShowsCurrentSettingAndEchoesDigits) {
  hl::typeKeys({"0"});
  EXPECT_THROW(changeDelay(), hl::VirtualTimeout);  // waits for the second digit
  EXPECT_EQ(hl::rowText(1), "CHANGE DELAY TIME             Current setting :  .25" + std::string(28, ' '));
  EXPECT_EQ(hl::rowText(2), std::string(80, '_'));
  EXPECT_EQ(hl::textAt(7, 1, 30), "       The delay time is an am");
  EXPECT_EQ(hl::rowText(8),
            "screen is updated (with the position of your character and the three enemies)...");
  EXPECT_EQ(hl::textAt(15, 1, 64), "Please enter a new delay time (.00 - .99) or ENTER/ESC to abort.");
  // The colon is at column 16, the point at 17 and the echoed 0 at 18, so the cursor waits at 19.
  EXPECT_EQ(hl::textAt(18, 1, 20), "New delay time :.0  ");
  EXPECT_TRUE(console::screen().cursorVisible);
  EXPECT_EQ(console::screen().cursorCol, 19);
  EXPECT_EQ(console::readCellColor(18, 18), 15);
}

TEST_F(DelayDialogTest, WritesUnderThePathPrefix) {
  std::filesystem::create_directory(dir.file("sub"));
  settings.pathPrefix = "sub/";
  hl::typeKeys({"0", "7"});
  changeDelay();
  EXPECT_EQ(dir.read("sub/delay"), " .07 \r\n");
  EXPECT_EQ(dir.read("delay"), " .25 \r\n");
}

// A delay that cannot be stored still holds for this run: the reason is
// shown and the menu comes back.
TEST_F(DelayDialogTest, FailedWriteShowsWhyAndKeepsTheDelayForThisRun) {
  // Two ways for the path to fail: a directory that is not there, and a plain file used as a
  // directory.
  const std::vector<std::string> prefixes = {"missing/", "delay/"};
  for (bool diskFull : {false, true}) {
    for (const std::string &prefix : prefixes) {
      SCOPED_TRACE(prefix + (diskFull ? " disk full" : ""));
      prepare();
      settings.pathPrefix = diskFull ? "" : prefix;
      hl::typeKeys({"0", "7"});
      double start = hl::now();
      Screen next = Screen::MainMenuFull;
      {
        // The seven bytes of the new text break off after three. The block ends the limit before
        // the next prepare() has to write its own file.
        test::FileSizeLimit limit(diskFull ? 3 : 1 << 20);
        next = changeDelay();
      }
      EXPECT_EQ(next, Screen::MainMenuDraw);
      EXPECT_FLOAT_EQ(settings.delaySeconds, 0.07f);
      EXPECT_EQ(hl::textAt(20, 1, 13), "Cannot save: ");
      EXPECT_EQ(console::readCellColor(20, 1), 14 + 128);
      EXPECT_GE(hl::now() - start, 2.0);
      EXPECT_FALSE(console::fileIsOpen());
      // Neither a shortened delay file nor a leftover under another name may remain after the
      // failure.
      EXPECT_EQ(dir.read("delay"), " .25 \r\n");
      EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"delay"});
    }
  }
}

}  // namespace
}  // namespace twf
