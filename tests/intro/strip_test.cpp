// The scrolling strip, frame by frame.
#include <gtest/gtest.h>

#include "common/display.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "intro/background_strip.h"
#include "intro/intro_state.h"

namespace twf {
namespace {

// Calls scrollFrame directly, without running the introduction, so a test can stop after an exact
// number of frames.
class StripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::headless::reset();
    console::headless::setIdleLimit(60);
    display = Display{};
    settings.delaySeconds = 0.0f;
    // The reset must come before the strip is built, since assigning a new IntroState replaces the
    // strip too.
    intro = IntroState{};
    intro.backgroundStrip = buildBackgroundStrip();
  }

  // Continues from the current state: two calls add up.
  void runFrames(int count) {
    for (int i = 0; i < count; ++i) scrollFrame();
  }

  // Takes a screen row and a segment number counted from 1, and turns both into indexes from 0.
  const std::string &seg(int row, int n) {
    return intro.backgroundStrip.segments[row - STRIP_FIRST_ROW][n - 1];
  }
};

TEST_F(StripTest, SegmentsAreSeventyNineCharactersLong) {
  for (const auto &row : intro.backgroundStrip.segments)
    for (const std::string &s : row) EXPECT_EQ(s.size(), 79u);
}

TEST_F(StripTest, FirstFrameShowsSegmentOneFromColumnOne) {
  runFrames(1);
  EXPECT_EQ(console::headless::rowUtf8(9),
            "                                  ├─┤════├─┤                    ├─┤═══════▌════ ");
  EXPECT_EQ(console::headless::rowUtf8(12),
            "═════-═════-═════-═════-═════-═════-═════-═════-═════-═════-═════-═════-═════-═ ");
  EXPECT_EQ(console::readCellColor(9, 35), 3);
  // Segment 1 fills 79 columns, which leaves column 80 blank in this frame.
  EXPECT_EQ(intro.rightCount, 79);
  EXPECT_EQ(intro.leftCount, 1);
}

// Each frame's rows 9-12 as the pieces of segments they are made of.
struct FrameCase {
  int frame;
  int firstSeg;
  int firstFrom;  // 0-based start in firstSeg; the rest of it follows
  int secondSeg;
  int secondLen;
};

TEST_F(StripTest, StripMovesOneColumnLeftPerFrameAndSegmentTwoTakesOver) {
  const FrameCase cases[] = {
      {2, 1, 0, 2, 1},     // segment 2 enters column 80
      {3, 1, 1, 2, 2},     //
      {80, 1, 78, 2, 79},  // the last character of segment 1 in column 1
      {82, 2, 0, 3, 1},    // one frame after segment 2 reached the left edge
      {158, 2, 76, 3, 77},
  };
  int done = 0;
  for (const FrameCase &c : cases) {
    // The frame numbers are totals, so only the difference is run: 2 frames, then 1, then 77.
    runFrames(c.frame - done);
    done = c.frame;
    for (int row = 9; row <= 12; ++row) {
      // The two pieces always fill 80 columns: at frame 80, one character of segment 1 and 79 of
      // segment 2.
      std::string expected = seg(row, c.firstSeg).substr(static_cast<std::size_t>(c.firstFrom)) +
                             seg(row, c.secondSeg).substr(0, static_cast<std::size_t>(c.secondLen));
      EXPECT_EQ(console::headless::rowText(row), expected) << "frame " << c.frame << " row " << row;
    }
  }
  EXPECT_EQ(intro.segmentIndex, 2);
}

TEST_F(StripTest, AtTheSegmentChangeColumnEightyKeepsWhatTheFrameBeforeShowed) {
  runFrames(80);
  EXPECT_EQ(intro.segmentIndex, 2);
  EXPECT_EQ(intro.rightCount, 80);
  // Frame 81 therefore draws segment 2 over columns 1 to 79 only. Column 80 still shows that
  // segment's last character, index 78, from the frame before.
  EXPECT_EQ(intro.leftCount, 0);
  runFrames(1);
  for (int row = 9; row <= 12; ++row)
    EXPECT_EQ(console::headless::rowText(row), seg(row, 2) + seg(row, 2).substr(78)) << row;
}

TEST_F(StripTest, BeyondTheLastSegmentTheStripRunsEmpty) {
  // A segment change takes 80 frames, so 160 frames reach segment 3.
  runFrames(160);
  EXPECT_EQ(intro.segmentIndex, 3);
  runFrames(2);
  // Two frames on, column 80 still repeats the last character of segment 3, as no segment follows
  // to overwrite it.
  EXPECT_EQ(console::headless::rowText(11), seg(11, 3) + seg(11, 3).substr(78));
  EXPECT_EQ(console::headless::textAt(12, 1, 79), seg(12, 3));
}

}  // namespace
}  // namespace twf
