// The plan count and the score on the status line, and the score start rule.
#pragma once

namespace twf {

inline constexpr int PLAN_POINTS = 50;
inline constexpr int SCORE_START_LIMIT = 51;
inline constexpr int SCORE_START_VALUE = -50;
inline constexpr int PLAN_COUNT_COL = 35;
inline constexpr int SCORE_COL = 60;
inline constexpr int SCORE_WIDTH = 6;

// "■ =" and plansLeft at row 25, column 35, the collect tones unless
// suppressed or sound is off; with no plans left the level is complete
// (does not return); otherwise 50 points and "Score : ######".
void showPlansAndScore();

// The first status drawing of a level's play: plan count and score without
// a tone (which may complete a level without plans at once), the end of the
// level file's opening, and the level caption.
void showStartOfPlayStatus();

// A score below 51 becomes -50, so that the first showPlansAndScore of the
// level shows 0.
void applyScoreStartRule();

// The run ends where the next level has no file: the completed level's
// last plan, whose points would have come with the next level's first
// status line, counts as it would have counted there (50 once the score
// has reached the start rule's limit), instead of being lost.
void countLastPlanAtRunEnd();

}  // namespace twf
