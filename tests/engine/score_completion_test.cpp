// The plan count and the score on the status line, the score start rule,
// and the "Good Job !!!" sequence that leads to the next level.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/display.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/cells.h"
#include "game/engine/play_state.h"
#include "game/flow/level_completion.h"
#include "game/flow/run_state.h"
#include "game/flow/score.h"
#include "game/flow/screens.h"
#include "tests/support/play_fixture.h"

namespace twf {
namespace {

namespace hl = console::headless;
using test::IdleWatch;
using test::resetEngine;
using test::rowText;

// Sets up the game's global state, runs the flow functions on the headless console, and reads back
// cells, colours and recorded tones. Finishing a level ends in a thrown LeavePlay, so calls that
// should finish one go through leavesFor, which turns the exception into the next screen. The
// completion picture is gone once completeLevel has left, so watchCompletion samples the screen at
// each idle while it runs. The globals outlive a test, which is why resetFlow comes before the
// values a test sets.
constexpr int BLINK = 128;

// Replaces runState whole, so no score, title or flag carries over from an earlier test. Values a
// test needs must be set after this call.
void resetFlow(bool mono = false) {
  resetEngine();
  runState = RunState{};
  if (mono) {
    display.displayKind = "Mono";
    display.enemyColor = 15;
  }
}

std::vector<double> toneFrequencies() {
  std::vector<double> out;
  for (const auto &t : hl::tones()) out.push_back(t.frequency);
  return out;
}

// Column and length count screen cells, not bytes: a CP437 block such as ■ is one cell but three
// bytes in the UTF-8 result.
std::string statusText(int col, int length) { return console::utf8FromCp437(hl::textAt(25, col, length)); }

// Runs code that must leave play; returns the screen it leaves for.
template <typename F>
Screen leavesFor(F &&code) {
  try {
    code();
  } catch (const LeavePlay &leave) {
    return leave.next;
  }
  // ADD_FAILURE records the failure without returning, so a screen must still be returned.
  // MainMenuFull differs from the StartLevel the callers expect, so their comparison fails too.
  ADD_FAILURE() << "did not leave";
  return Screen::MainMenuFull;
}

// ---- showPlansAndScore ------------------------------------------------------

struct StatusCase {
  const char *name;
  bool mono;
  bool soundOff;
  bool suppressed;
  int plansLeft;
  // Drawing adds 50 points before it prints, so 100 here shows as 150.
  double scoreBefore;
  // Seven cells, with the trailing blanks that wipe a longer count drawn earlier.
  const char *plans;  // row 25 from column 35
  const char *score;  // row 25 from column 60
  int planColour;
  std::vector<double> tones;
};

class PlansAndScore : public ::testing::TestWithParam<StatusCase> {};

TEST_P(PlansAndScore, DrawsCountAndScoreWithTheCollectTones) {
  const StatusCase &c = GetParam();
  resetFlow(c.mono);
  switches.soundOff = c.soundOff;
  runState.suppressCollectSound = c.suppressed;
  runState.score = c.scoreBefore;
  play.plansLeft = c.plansLeft;
  showPlansAndScore();
  EXPECT_EQ(statusText(35, 7), c.plans);
  EXPECT_EQ(console::readCellColor(25, 35), c.planColour);
  EXPECT_EQ(statusText(60, 14), c.score);
  EXPECT_EQ(console::readCellColor(25, 60), 15);
  EXPECT_EQ(toneFrequencies(), c.tones);
  for (const auto &t : hl::tones()) EXPECT_NEAR(t.ticks, 1, 1e-9);
  EXPECT_EQ(rowText(24, 1, 80), "");  // nothing scrolled
}

// The score is right-aligned in seven cells after the colon, so 999950 still leaves one blank.
// Suppressing the sound does not suppress the points: -50 becomes 0 in silence.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlansAndScore,
    ::testing::Values(
        StatusCase{"Colour", false, false, false, 3, 100, "■ = 3  ", "Score :    150", 2 + 16, {86, 140}},
        StatusCase{"Mono", true, false, false, 3, 100, "■ = 3  ", "Score :    150", 15, {86, 140}},
        StatusCase{"SoundOff", false, true, false, 12, 0, "■ = 12 ", "Score :     50", 2 + 16, {}},
        StatusCase{
            "StartOfPlayIsSilent", false, false, true, 2, -50, "■ = 2  ", "Score :      0", 2 + 16, {}},
        StatusCase{"SixDigits", false, false, true, 1, 999900, "■ = 1  ", "Score : 999950", 2 + 16, {}}),
    [](const auto &p) { return std::string(p.param.name); });

// Going from 10 to 9 shortens the text by a digit; without the padding the old 0 would stay and
// read as 90.
TEST(PlansAndScore, AShrinkingCountLeavesNoStaleDigit) {
  resetFlow();
  play.plansLeft = 10;
  showPlansAndScore();
  EXPECT_EQ(statusText(35, 7), "■ = 10 ");
  play.plansLeft = 9;
  showPlansAndScore();
  EXPECT_EQ(statusText(35, 7), "■ = 9  ");
}

// With no plans left the call leaves before the 50 points are added, so 100 stays. Only the level
// text is set here, so the 8 is worked out from "7".
TEST(PlansAndScore, TheLastPlanCompletesTheLevelWithoutPoints) {
  resetFlow();
  runState.score = 100;
  runState.levelNumberText = "7";
  play.plansLeft = 0;
  EXPECT_EQ(leavesFor([] { showPlansAndScore(); }), Screen::StartLevel);
  EXPECT_EQ(runState.score, 100);
  EXPECT_EQ(runState.levelNumber, 8);
}

// The limit is 51 itself, not anything above 50: 50.5 is still reset. Starting at -50 cancels the
// 50 points that the first status draw adds, so play opens at 0.
TEST(ScoreStartRule, BelowFiftyOneStartsAtMinusFifty) {
  for (auto [before, after] : std::vector<std::pair<double, double>>{
           {0, -50}, {50, -50}, {50.5, -50}, {-50, -50}, {51, 51}, {100, 100}}) {
    runState.score = before;
    applyScoreStartRule();
    EXPECT_EQ(runState.score, after) << before;
  }
}

TEST(StartOfPlayStatus, CaptionTitleAndTheEndOfTheFilesOpening) {
  for (bool mono : {false, true}) {
    resetFlow(mono);
    runState.levelNumberText = "12";
    runState.title = "CAVES";
    runState.levelFileOpening = true;
    runState.score = -50;
    play.plansLeft = 4;
    showStartOfPlayStatus();
    EXPECT_EQ(statusText(1, 20), " Level 12   CAVES   ");
    EXPECT_EQ(console::readCellColor(25, 1), mono ? 15 : 9);
    // Column 13 is the first letter of the title, after the nine-cell caption and three blanks.
    EXPECT_EQ(console::readCellColor(25, 13), mono ? 15 : 5);
    EXPECT_EQ(statusText(60, 14), "Score :      0");
    EXPECT_FALSE(runState.levelFileOpening);
    EXPECT_FALSE(runState.suppressCollectSound);
    // Sound is on and the test sets no suppression, so the start draw silences itself. The flag
    // must be off again afterwards, or the plans collected later would be silent.
    EXPECT_TRUE(hl::tones().empty());
  }
}

TEST(StartOfPlayStatus, ALevelWithoutPlansIsCompleteAtOnce) {
  resetFlow();
  runState.levelNumberText = "3";
  play.plansLeft = 0;
  EXPECT_EQ(leavesFor([] { showStartOfPlayStatus(); }), Screen::StartLevel);
  EXPECT_EQ(runState.levelNumber, 4);
}

// A game of levels with n plans each: the score shown at the start of the
// second level.
double secondLevelScore(int plans) {
  resetFlow();
  runState.levelNumberText = "1";
  applyScoreStartRule();
  play.plansLeft = plans;
  showStartOfPlayStatus();
  Screen next = leavesFor([] {
    // Only the LeavePlay thrown when the count reaches 0 ends this loop. The plan count must be at
    // least 1, or showStartOfPlayStatus above would already throw outside leavesFor.
    for (;;) {
      play.plansLeft -= 1;
      showPlansAndScore();
    }
  });
  EXPECT_EQ(next, Screen::StartLevel);
  applyScoreStartRule();
  play.plansLeft = plans;
  showStartOfPlayStatus();
  return runState.score;
}

// With three plans the score runs -50, 0 at the start, 50, 100, and the third plan leaves without
// points. 100 passes the rule and the next start draw makes it 150. With two plans only 50 is
// reached, which the rule resets to -50, so the second level opens at 0.
TEST(ScoreStartRule, TheLastPlansPointsComeWithTheNextLevelFromFiftyOneOn) {
  EXPECT_EQ(secondLevelScore(1), 0);
  EXPECT_EQ(secondLevelScore(2), 0);
  EXPECT_EQ(secondLevelScore(3), 150);
  EXPECT_EQ(secondLevelScore(4), 200);
}

// ---- completeLevel --------------------------------------------------------

struct Seen {
  std::vector<std::pair<int, int>> walk;  // cells where "#" showed, in turn
  std::vector<std::string> lastScreen;    // rows 1-25 at the last idle
  std::vector<int> lastColours;           // rows 10-15, columns 1-80
  // -1 marks a time not taken yet.
  double firstGlyphAt = -1, lastIdleAt = -1;
};

// Each idle overwrites the screen and colour copies, so what remains is the picture just before
// the final clearing. The walk instead grows over the whole run.
Seen watchCompletion() {
  Seen seen;
  IdleWatch watch([&] {
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        if (console::readCell(row, col) != '#') continue;
        // Several idles can pass while he stands on one cell; only a change of cell is added.
        if (seen.walk.empty() || seen.walk.back() != std::make_pair(row, col))
          seen.walk.emplace_back(row, col);
        if (seen.firstGlyphAt < 0) seen.firstGlyphAt = hl::now();
      }
    }
    seen.lastScreen.clear();
    for (int row = 1; row <= 25; ++row) seen.lastScreen.push_back(hl::rowUtf8(row));
    seen.lastColours.clear();
    for (int row = 10; row <= 15; ++row)
      for (int col = 1; col <= 80; ++col) seen.lastColours.push_back(console::readCellColor(row, col));
    seen.lastIdleAt = hl::now();
  });
  EXPECT_EQ(leavesFor([] { completeLevel(); }), Screen::StartLevel);
  return seen;
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(CompleteLevel, ThePictureAndThePlayersWalkOverIt) {
  resetFlow();
  runState.levelNumberText = "41";
  Seen seen = watchCompletion();
  std::vector<std::pair<int, int>> expected;
  // Along the ground to the ladder, up its rungs in column 18, across the top of the frame, then
  // off to the right in wider steps: 17 + 4 + 44 + 7 = 72 cells.
  for (int col = 1; col <= 17; ++col) expected.emplace_back(14, col);
  for (int row = 14; row >= 11; --row) expected.emplace_back(row, 18);
  for (int col = 18; col <= 61; ++col) expected.emplace_back(10, col);
  for (auto cell : {std::make_pair(9, 62), {8, 65}, {7, 68}, {6, 71}, {6, 74}, {7, 77}, {8, 80}})
    expected.push_back(cell);
  EXPECT_EQ(seen.walk, expected);
  // The picture as the walk left it; the ladder cells he passed are back.
  ASSERT_EQ(seen.lastScreen.size(), 25u);
  // The vector counts from 0, so index 9 is row 10, blank again after he crossed it.
  EXPECT_EQ(trimmed(seen.lastScreen[9]), "");
  EXPECT_EQ(trimmed(seen.lastScreen[10]), "                ├─┤╔══════════════════════════════════════╗├─┤");
  EXPECT_EQ(trimmed(seen.lastScreen[11]), "                ├─┤║             Good Job !!!             ║├─┤");
  EXPECT_EQ(trimmed(seen.lastScreen[12]), "                ├─┤║                                      ║├─┤");
  EXPECT_EQ(trimmed(seen.lastScreen[13]), "                ├─┤║      Prepare for the next level      ║├─┤");
  // Compared in CP437 so that 79 counts cells; column 80 stays empty.
  EXPECT_EQ(console::cp437(trimmed(seen.lastScreen[14])), std::string(79, '\xB1'));
  // Finds a cell in the flat list, which begins at row 10: row 11, column 17 is index 96.
  auto colourAt = [&](int row, int col) { return seen.lastColours[(row - 10) * 80 + col - 1]; };
  EXPECT_EQ(colourAt(11, 17), 15);
  EXPECT_EQ(colourAt(14, 17), 15);  // restored in the frame colour
  EXPECT_EQ(colourAt(12, 18), 15);
  EXPECT_EQ(colourAt(12, 34), 4 + BLINK);
  EXPECT_EQ(colourAt(14, 27), 9);
  // Two seconds after the walk the screen is cleared.
  EXPECT_EQ(hl::screenDump().find_first_not_of(" \n"), std::string::npos);
  // The 72 cells have 71 gaps of one tick at 18.2 ticks a second, about 3.9 seconds, plus the
  // two-second pause. Three ticks of slack are allowed.
  EXPECT_NEAR(seen.lastIdleAt - seen.firstGlyphAt, 71 / 18.2 + 2, 3 / 18.2);
  EXPECT_EQ(runState.levelNumber, 42);
}

TEST(CompleteLevel, MonochromeFramesInCyan) {
  resetFlow(true);
  runState.levelNumberText = "1";
  Seen seen = watchCompletion();
  EXPECT_EQ(seen.lastColours[(11 - 10) * 80 + 17 - 1], 3);
  // A rung he climbed over, so the redrawn cell must take the monochrome frame colour as well.
  EXPECT_EQ(seen.lastColours[(14 - 10) * 80 + 18 - 1], 3);
}

TEST(CompleteLevel, SeventeenRisingTonesUnlessSoundIsOff) {
  resetFlow();
  runState.levelNumberText = "1";
  watchCompletion();
  std::vector<double> rising;
  // 37 to 197 in steps of 10 gives the seventeen tones.
  for (int f = 37; f <= 197; f += 10) rising.push_back(f);
  EXPECT_EQ(toneFrequencies(), rising);
  for (const auto &t : hl::tones()) EXPECT_NEAR(t.ticks, 1, 1e-9);

  // Starts afresh so that the tones of the first run are not counted in the silent one.
  resetFlow();
  runState.levelNumberText = "1";
  switches.soundOff = true;
  watchCompletion();
  EXPECT_TRUE(hl::tones().empty());
}

}  // namespace
}  // namespace twf
