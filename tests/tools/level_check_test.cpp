#include "levelcheck/level_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tools/level_fixture.h"

namespace twf {
namespace {

using test::TempDir;
using test::writeFixtureLevel;

// The side key may stand anywhere in jumpKeys, so {'U', "-R"} matches 'R'. Plain side steps do not
// count, since their key is not 'U'.
bool hasJumpWith(const std::vector<RouteStep> &route, char sideKey) {
  return std::any_of(route.begin(), route.end(), [sideKey](const RouteStep &step) {
    return step.key == 'U' && step.jumpKeys.find(sideKey) != std::string::npos;
  });
}

TEST(LevelCheck, SmallLevelWithLadderCanBeCompleted) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic",
                                       {"╔═══════════════╗",  //
                                        "║        ■      ║",  //
                                        "║═════════├─┤═══║",  //
                                        "║ #    ■  ├─┤   ║",  //
                                        "╚═══════════════╝"});
  LevelCheck check = checkLevelFile(file);
  EXPECT_TRUE(check.error.empty()) << check.error;
  EXPECT_EQ(check.title, "Fixture");
  ASSERT_EQ(check.plans.size(), 2u);
  // Cells are screen positions, not offsets into the drawing: the drawing's first character lands
  // on row 2, column 2. This plan has row offset 1 and column offset 9, which gives row 3, column
  // 11. The upper plan comes first in the list.
  EXPECT_EQ(check.plans[0], (CellPos{3, 11}));
  EXPECT_EQ(check.plans[1], (CellPos{5, 9}));
  EXPECT_EQ(check.plansReached(), 2);
  EXPECT_TRUE(check.allPlansInOneRun);
  EXPECT_TRUE(check.completable());
  EXPECT_FALSE(check.route.empty());
  EXPECT_GT(check.statesExplored, 0);
  std::string report = describeCheck(check);
  EXPECT_NE(report.find("\"Fixture\": can be completed"), std::string::npos) << report;
  EXPECT_NE(report.find("2 in the picture, 2 counted on line 32"), std::string::npos) << report;
}

TEST(LevelCheck, PlanWalledInIsReportedWithItsCell) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic",
                                       {"╔═══════════════╗",  //
                                        "║ #   ■    ║■║  ║",  //
                                        "╚═══════════════╝"});
  LevelCheck check = checkLevelFile(file);
  ASSERT_TRUE(check.error.empty()) << check.error;
  ASSERT_EQ(check.plans.size(), 2u);
  EXPECT_TRUE(check.planReached[0]);
  EXPECT_FALSE(check.planReached[1]);
  EXPECT_FALSE(check.allPlansInOneRun);
  EXPECT_FALSE(check.completable());
  std::string report = describeCheck(check);
  EXPECT_NE(report.find("cannot be completed"), std::string::npos) << report;
  EXPECT_NE(report.find("1 of 2 can be reached"), std::string::npos) << report;
  // Offset 12 in the second row drawn gives column 14. The newline in the text searched for shows
  // that no other cell follows it on the line.
  EXPECT_NE(report.find("not reached: row 3 column 14\n"), std::string::npos) << report;
  // Slips are looked for only once every plan can be reached.
  EXPECT_FALSE(check.strandingsChecked);
  EXPECT_NE(report.find("strandings: not looked for"), std::string::npos) << report;
}

// With many plans the reachable ones are found without trying every order
// of taking them, so a walled-in plan is named, not lost in a search limit.
TEST(LevelCheck, WalledInPlanAmongManyIsNamedWithoutReachingTheLimit) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic",
                                       {"╔════════════════════════════════════════╗",   //
                                        "║ # ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ║■║ ║",  //
                                        "║═══════════════════ ════════════════════║",   //
                                        "║ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■  ║",   //
                                        "╚════════════════════════════════════════╝"});
  // Fifteen plans alone have 2^15 = 32768 combinations of taken and not taken, more than the 20000
  // allowed here, and this level has over thirty plans. A search that told all those combinations
  // apart would hit the limit and set stoppedAtLimit.
  LevelCheck check = checkLevelFile(file, CheckLimits{20000});
  ASSERT_TRUE(check.error.empty()) << check.error;
  EXPECT_FALSE(check.stoppedAtLimit);
  EXPECT_EQ(check.plansReached(), static_cast<int>(check.plans.size()) - 1);
  EXPECT_FALSE(check.completable());
  std::string report = describeCheck(check);
  EXPECT_NE(report.find("cannot be completed"), std::string::npos) << report;
  EXPECT_NE(report.find("not reached: row 3 column 41\n"), std::string::npos) << report;
}

// Two pits that cannot be left: each plan can be reached, but not both.
TEST(LevelCheck, PlansInTwoDeadEndsCannotBothBeTaken) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic",
                                       {"║          #           ║",  //
                                        "║═════ ════════════ ═══║",  //
                                        "║    ║ ║          ║ ║  ║",  //
                                        "║    ║ ║          ║ ║  ║",  //
                                        "║    ║ ║          ║ ║  ║",  //
                                        "║    ║■║          ║■║  ║",  //
                                        "╚══════════════════════╝"});
  LevelCheck check = checkLevelFile(file);
  ASSERT_TRUE(check.error.empty()) << check.error;
  EXPECT_FALSE(check.stoppedAtLimit);
  // A plan counts as reached when some run gets to it, so this is 2 even though no single run gets
  // both. With stoppedAtLimit false, the next check is a proven no rather than a search cut short.
  EXPECT_EQ(check.plansReached(), 2);
  EXPECT_FALSE(check.allPlansInOneRun);
  EXPECT_FALSE(check.completable());
  EXPECT_NE(describeCheck(check).find("but not all in one run"), std::string::npos) << describeCheck(check);
}

// The plan in the pit must be left for last: the search has to take the
// one beyond the pit first (jumping over it) and then drop in.
TEST(LevelCheck, OrderOfTakingPlansIsFound) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic",
                                       {"║          ║",  //
                                        "║          ║",  //
                                        "║          ║",  //
                                        "║ #      ■ ║",  //
                                        "║═══ ══════║",  //
                                        "   ║ ║",        //
                                        "   ║ ║",        //
                                        "   ║ ║",        //
                                        "   ║■║",        //
                                        "   ╚═╝"});
  LevelCheck check = checkLevelFile(file);
  ASSERT_TRUE(check.error.empty()) << check.error;
  EXPECT_TRUE(check.completable()) << describeCheck(check);
  ASSERT_FALSE(check.route.empty());
  // The last action comes back from the right into the pit.
  const RouteStep &last = check.route.back();
  // The hole is at offset 4, between the start at 2 and the far plan at 9. Entering it after the
  // far plan means moving left, as a plain step or as a side key in a jump; entering it first
  // would mean moving right. The fall itself adds no step to the route.
  EXPECT_TRUE(last.key == 'L' || last.jumpKeys.find('L') != std::string::npos) << describeRoute(check.route);
}

// A plan across a gap over a pit too deep to jump out of: only a jump with
// side steps at its key reads gets there, and a standing jump drifts at most
// four columns, so a gap of four cannot be crossed.
TEST(LevelCheck, GapIsCrossedOnlyByAJumpWithSideSteps) {
  struct Case {
    int gap;
    bool crossable;
  };
  // The player takes off from the last floor cell, offset 6, and the plan lies at offset 7 + gap,
  // so crossing takes gap + 1 columns. A gap of 3 needs 4, exactly the drift a jump has; a gap of
  // 4 needs 5 and fails.
  for (Case c : {Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false}}) {
    SCOPED_TRACE("gap " + std::to_string(c.gap));
    // Box characters take several bytes in UTF-8, so std::string(n, c) cannot repeat them; this
    // joins whole strings instead.
    auto repeat = [](const std::string &cell, int n) {
      std::string text;
      for (int i = 0; i < n; ++i) text += cell;
      return text;
    };
    std::string gap = repeat(" ", c.gap);
    // The player's row has 7 cells on either side of the gap, walls included, so 12 + gap blanks
    // make these walls line up with it.
    std::string side = "║" + repeat(" ", 12 + c.gap) + "║";
    std::string pit = "      ║" + gap + "║";
    TempDir dir;
    std::string file = writeFixtureLevel(dir, "level1.pic",
                                         {side, side, side,             //
                                          "║ #    " + gap + "■     ║",  //
                                          "║══════" + gap + "══════║",  //
                                          pit, pit, pit, pit,           //
                                          "      ╚" + repeat("═", c.gap) + "╝"});
    LevelCheck check = checkLevelFile(file);
    ASSERT_TRUE(check.error.empty()) << check.error;
    EXPECT_EQ(check.completable(), c.crossable) << describeCheck(check);
    if (c.crossable) {
      EXPECT_TRUE(hasJumpWith(check.route, 'R')) << describeRoute(check.route);
    }
  }
}

TEST(LevelCheck, PlanBelowAVineIsReachedBySlidingDownIt) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic",
                                       {"╔═══════╗",  //
                                        "║ #   ▐ ║",  //
                                        "║═════▌═║",  //
                                        "     ║▐║",   //
                                        "     ║▌║",   //
                                        "     ║■║",   //
                                        "     ╚═╝"});
  LevelCheck check = checkLevelFile(file);
  ASSERT_TRUE(check.error.empty()) << check.error;
  EXPECT_TRUE(check.completable()) << describeCheck(check);
  ASSERT_FALSE(check.route.empty());
  EXPECT_EQ(check.route.back().key, 'D') << describeRoute(check.route);

  // Without the vine's top cell nothing leads into the shaft.
  std::string shut = writeFixtureLevel(dir, "level2.pic",
                                       {"╔═══════╗",  //
                                        "║ #   ═ ║",  //
                                        "║═════▌═║",  //
                                        "     ║▐║",   //
                                        "     ║▌║",   //
                                        "     ║■║",   //
                                        "     ╚═╝"});
  LevelCheck shutCheck = checkLevelFile(shut);
  EXPECT_FALSE(shutCheck.completable());
  EXPECT_EQ(shutCheck.plansReached(), 0);
}

TEST(LevelCheck, PlanCountOnLine32MustMatchThePicture) {
  for (int change : {-1, +1}) {
    SCOPED_TRACE(change);
    TempDir dir;
    std::string file = writeFixtureLevel(dir, "level1.pic",
                                         {"╔══════════╗",  //
                                          "║ #  ■  ■  ║",  //
                                          "╚══════════╝"},
                                         change);
    LevelCheck check = checkLevelFile(file);
    ASSERT_TRUE(check.error.empty()) << check.error;
    // The search goes by the plans in the picture, so a run taking them all is still found; the
    // mismatch alone makes completable() false.
    EXPECT_TRUE(check.allPlansInOneRun);
    EXPECT_FALSE(check.planCountMatches());
    EXPECT_FALSE(check.completable());
    std::string report = describeCheck(check);
    EXPECT_NE(report.find("2 in the picture, " + std::to_string(2 + change) +
                          " counted on line 32 (they must agree)"),
              std::string::npos)
        << report;
  }
}

TEST(LevelCheck, EnemyStartingNextToThePlayerIsInstantDeath) {
  struct Case {
    std::string row;
    bool touching;
  };
  // Enemy 1 stands one column from the player in the first row and two in the second, so the edge
  // of touching lies between them. Enemies 2 and 3 stand on a floor of their own below the box,
  // too far off to count.
  for (const Case &c : {Case{"║ #1       ■  ║", true}, Case{"║ # 1      ■  ║", false}}) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    std::string file = writeFixtureLevel(dir, "level1.pic",
                                         {"╔═════════════╗",  //
                                          c.row,              //
                                          "╚═════════════╝",  //
                                          "              ",   //
                                          "        2 3   ",   //
                                          "═══════════════"});
    LevelCheck check = checkLevelFile(file);
    ASSERT_TRUE(check.error.empty()) << check.error;
    EXPECT_TRUE(check.allPlansInOneRun);
    EXPECT_EQ(check.touchingEnemies, c.touching ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_EQ(check.completable(), !c.touching);
    EXPECT_EQ(describeCheck(check).find("instant death") != std::string::npos, c.touching);
  }
}

TEST(LevelCheck, DiagonalAndVerticalNeighboursTouchToo) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic",
                                       {"╔══════════╗",  //
                                        "║ 1     3  ║",  //
                                        "║  #  ■    ║",  //
                                        "║  2       ║",  //
                                        "╚══════════╝"});
  LevelCheck check = checkLevelFile(file);
  ASSERT_TRUE(check.error.empty()) << check.error;
  // Enemy 1 is one row up and one column left of the player, enemy 2 straight below; enemy 3 is
  // one row up but five columns off and must not be listed.
  EXPECT_EQ(check.touchingEnemies, (std::vector<int>{1, 2}));
}

TEST(LevelCheck, SearchThatReachesItsLimitProvesNothing) {
  TempDir dir;
  std::string file = writeFixtureLevel(dir, "level1.pic",
                                       {"╔══════════════════╗",  //
                                        "║ #  ■  ■  ■  ■  ■ ║",  //
                                        "╚══════════════════╝"});
  // A limit of 3 cuts the search short on a level that can be completed, as the last check with
  // default limits shows. So completable() is false both for a proven no and for an open question;
  // stoppedAtLimit and "not proven" in the report tell them apart.
  LevelCheck check = checkLevelFile(file, CheckLimits{3});
  ASSERT_TRUE(check.error.empty()) << check.error;
  EXPECT_TRUE(check.stoppedAtLimit);
  EXPECT_FALSE(check.completable());
  EXPECT_NE(describeCheck(check).find("not proven"), std::string::npos);
  EXPECT_TRUE(checkLevelFile(file).completable());
}

TEST(LevelCheck, RouteCountsRepeatedSteps) {
  std::vector<RouteStep> route = {{'R', ""},   {'R', ""}, {'R', ""}, {'U', "-R"},
                                  {'U', "-R"}, {'D', ""}, {'U', ""}};
  // Equal steps in a row fold into one entry with the count in front, and a count of one is left
  // out. A jump's side keys follow in brackets; a jump without them is a bare U.
  EXPECT_EQ(describeRoute(route), "3R 2U(-R) D U");
}

}  // namespace
}  // namespace twf
