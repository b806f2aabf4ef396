// The checker's search for slips that strand the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levelcheck/check_command.h"
#include "levelcheck/level_check.h"
#include "tests/tools/level_fixture.h"

namespace twf {
namespace {

using test::TempDir;
using test::writeFixtureLevel;

// A trapdoor plan at row 6 column 10 over a cellar whose walls are too high
// to jump; the other plan lies left of the player. Walking right first drops
// him in with that plan untaken, unless a ladder leads out of the cellar (he
// jumps the open trapdoor on his way back).
std::vector<std::string> trapdoorCellar(bool ladder) {
  std::string inside = ladder ? "  ├─┤" : "     ";
  return {"║               ║",                                 //
          "║               ║",                                 //
          "║               ║",                                 //
          "║ ■   #         ║",                                 //
          ladder ? "║═══════■═├─┤═══║" : "║═══════■═══════║",  //
          "       ║" + inside + "║",                           //
          "       ║" + inside + "║",                           //
          "       ║" + inside + "║",                           //
          "       ║" + inside + "║",                           //
          "       ╚═════╝"};
}

TEST(StrandCheck, TrapdoorIntoACellarStrandsThePlayerUnlessALadderLeadsOut) {
  for (bool ladder : {false, true}) {
    SCOPED_TRACE(ladder ? "with a ladder" : "without a ladder");
    TempDir dir;
    LevelCheck check = checkLevelFile(writeFixtureLevel(dir, "level1.pic", trapdoorCellar(ladder)));
    ASSERT_TRUE(check.error.empty()) << check.error;
    ASSERT_TRUE(check.completable()) << describeCheck(check);
    EXPECT_TRUE(check.strandingsChecked);
    EXPECT_EQ(check.stranded(), !ladder) << describeCheck(check);
    EXPECT_EQ(check.strandFree(), ladder);
    std::string report = describeCheck(check);
    if (ladder) {
      EXPECT_NE(report.find("strandings: none"), std::string::npos) << report;
      continue;
    }
    // One action from the start (a jump that lands on the trapdoor).
    EXPECT_EQ(check.strandRoute.size(), 1u) << describeRoute(check.strandRoute);
    EXPECT_EQ(check.strandFrom, (CellPos{5, 8}));
    EXPECT_EQ(check.strandAt, (CellPos{10, 10}));
    EXPECT_EQ(check.strandLost, (std::vector<CellPos>{{5, 4}}));
    EXPECT_NE(report.find("can be completed, but a slip can strand the player"), std::string::npos) << report;
    EXPECT_NE(report.find(" from row 5 column 8 leaves him at row 10 column 10, where he can no longer reach "
                          "row 5 column 4\n"),
              std::string::npos)
        << report;
  }
}

// Stepping off a ledge is a drop with no way back: it strands the player
// only when a plan is left behind on the ledge.
TEST(StrandCheck, OneWayDropStrandsOnlyWhenItLeavesAPlanBehind) {
  struct Case {
    std::string ledge;
    bool strands;
  };
  for (const Case &c : {Case{"║ #  ■      ║", false}, Case{"║■ #        ║", true}}) {
    SCOPED_TRACE(c.ledge);
    TempDir dir;
    std::string file = writeFixtureLevel(dir, "level1.pic",
                                         {c.ledge,          //
                                          "║═══════    ║",  //
                                          "║           ║",  //
                                          "║           ║",  //
                                          "║           ║",  //
                                          "║   ■       ║",  //
                                          "╚═══════════╝"});
    LevelCheck check = checkLevelFile(file);
    ASSERT_TRUE(check.error.empty()) << check.error;
    ASSERT_TRUE(check.completable()) << describeCheck(check);
    EXPECT_EQ(check.stranded(), c.strands) << describeCheck(check);
    if (c.strands) {
      EXPECT_EQ(check.strandLost, (std::vector<CellPos>{{2, 3}}));
      EXPECT_EQ(check.strandAt.row, 7);
    }
  }
}

// Two shipped levels as they were before a ladder was added to each: a drop
// through the last trapdoor into a cellar with no way up, and a missed jump
// onto a floor with no way back to the bridges.
TEST(StrandCheck, OldLevelsWithoutTheirLaddersAreFlagged) {
  for (const char *name : {"cellar_without_ladder.pic", "missed_jump_without_ladder.pic"}) {
    SCOPED_TRACE(name);
    std::string file = test::sourceRoot() + "/tests/tools/stranding/" + name;
    LevelCheck check = checkLevelFile(file);
    ASSERT_TRUE(check.error.empty()) << check.error;
    EXPECT_TRUE(check.completable()) << describeCheck(check);
    EXPECT_TRUE(check.stranded()) << describeCheck(check);
    EXPECT_FALSE(check.strandLost.empty());
    std::string out, err;
    EXPECT_EQ(runCheckCommand({file}, out, err), 1) << out;
    out.clear();
    EXPECT_EQ(runCheckCommand({"--allow-strandings", file}, out, err), 0) << out;
    out.clear();
    runCheckCommand({"--route", file}, out, err);
    EXPECT_NE(out.find("  route to the stranding: "), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace twf
