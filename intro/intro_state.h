// The introduction program's single state record.
#pragma once

#include <string>

namespace twf {

inline constexpr int STRIP_FIRST_ROW = 9;
inline constexpr int STRIP_ROWS = 4;
inline constexpr int STRIP_SEGMENTS = 3;
inline constexpr int SEGMENT_LENGTH = 79;

// Screen rows 9-12 of the scrolling playfield, each a list of segments
// shown one after another (code page 437).
struct BackgroundStrip {
  std::string segments[STRIP_ROWS][STRIP_SEGMENTS];
};

struct IntroState {
  BackgroundStrip backgroundStrip;
  int segmentIndex = 1;  // segment shown at the left, 1-based
  int rightCount = 80;   // characters of that segment still shown
  int leftCount = 0;     // characters of the next segment after them
  int demoRow = 11;
  float demoCol = 10.0f;  // single precision: the wall jumps move it in fractions
  int demoEnemyCol = 80;
  bool enemyComing = false;  // the enemy walks in with the strip
  std::string objectTitle;
  std::string objectText;
  int waitCount = 0;  // introWait calls so far
};

extern IntroState intro;

}  // namespace twf
