// Keys during the introduction: Esc ends it, anything else is dropped.
#include "common/keys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.h"
#include "console/headless/headless.h"
#include "intro/intro_state.h"
#include "tests/intro/intro_harness.h"

namespace twf::test {
namespace {

TEST_F(IntroTest, EscAtAWaitEndsAtOnceOnAClearedScreen) {
  // The first frame, the first step (the ladder), a frame of the rope, the last frame.
  for (int escWait : {1, 29, 100, 238}) {
    SCOPED_TRACE(escWait);
    SetUp();
    writeDelay(" .05 ");
    recordWaits([escWait](int wait) { return wait == escWait ? ESC : std::string(); });
    console::headless::RunResult result = runIntro();
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.report, "");
    // The wait that Esc ends is still counted, and no other wait follows it.
    EXPECT_EQ(intro.waitCount, escWait);
    EXPECT_TRUE(clearedToDefault(console::screen()));
    EXPECT_EQ(console::screen().fg, 7);
    EXPECT_EQ(console::screen().bg, 0);
  }
}

TEST_F(IntroTest, OtherKeysAreSwallowedOnePerWait) {
  // Five keys come before Esc: three characters, then left and Enter. Waits 1 to 5 take one each,
  // and Esc ends wait 6.
  console::headless::typeText("ab ");
  console::headless::typeKeys({KEY_LEFT, KEY_ENTER, ESC});
  runIntro();
  EXPECT_EQ(intro.waitCount, 6);
}

TEST_F(IntroTest, OtherKeysChangeNothingOnTheScreen) {
  recordWaits();
  runIntro();
  // Kept as a copy because the second run fills the same member again.
  auto quiet = snapshots;
  ASSERT_EQ(quiet.size(), 238u);

  SetUp();
  snapshots.clear();
  const std::string keys[] = {"x", KEY_RIGHT, " ", KEY_ENTER, "q", KEY_UP};
  // Waits count from 1 here, so the cycle starts at keys[1], KEY_RIGHT, and reaches keys[0] at
  // wait 6.
  recordWaits([&keys](int wait) { return keys[static_cast<std::size_t>(wait) % 6]; });
  runIntro();
  EXPECT_EQ(intro.waitCount, 238);
  ASSERT_EQ(snapshots.size(), quiet.size());
  for (const auto &[wait, snap] : quiet) {
    const console::ScreenModel &typed = snapshots[wait].screen;
    // Compares 25 * 80 = 2000 cells as one run, row after row.
    EXPECT_TRUE(std::equal(&snap.screen.cells[0][0], &snap.screen.cells[0][0] + 25 * 80, &typed.cells[0][0]))
        << "wait " << wait;
  }
}

}  // namespace
}  // namespace twf::test
