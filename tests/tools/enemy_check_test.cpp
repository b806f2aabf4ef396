// The checker's look at the enemies: start cells that leave a gap in a tile
// once the enemy moves off, and what the enemies can reach of the player's
// route.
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

// Enemies 1 and 3 shut in a pen of their own to the right of every level.
const std::string PEN_TOP = "╔═══╗";
const std::string PEN_MID = "║1 3║";
const std::string PEN_BOTTOM = "╚═══╝";

TEST(EnemyCheck, StartCellInsideATileIsAGap) {
  struct Case {
    const char *what;
    std::vector<std::string> rows;
    std::string tile;  // "" when the start leaves no gap
    int row = 3;       // of enemy 2's start
  };
  const std::vector<Case> cases = {
      {"in a rope",
       {"║          ║" + PEN_TOP, "║ #  ─2──  ║" + PEN_MID, "║    ■     ║" + PEN_BOTTOM, "║══════════║"},
       "rope"},
      {"in a rope's end against a wall",
       {"║          ║" + PEN_TOP, "║ #   ───2║║" + PEN_MID, "║    ■     ║" + PEN_BOTTOM, "║══════════║"},
       "rope"},
      {"in a ladder's rung",
       {"║     ├─┤  ║" + PEN_TOP, "║ #   ├2┤  ║" + PEN_MID, "║    ■├─┤  ║" + PEN_BOTTOM, "║══════════║"},
       "ladder"},
      {"in a ladder's rail",
       {"║     ├─┤  ║" + PEN_TOP, "║ #   2─┤  ║" + PEN_MID, "║    ■├─┤  ║" + PEN_BOTTOM, "║══════════║"},
       "ladder"},
      {"in a vine",
       {"║      ▌   ║" + PEN_TOP, "║ #    2   ║" + PEN_MID, "║    ■ ▌   ║" + PEN_BOTTOM, "║══════════║"},
       "vine"},
      {"in a floor",
       {"║          ║" + PEN_TOP, "║ #  ■     ║" + PEN_MID, "║═════2════║" + PEN_BOTTOM},
       "wall",
       4},
      {"on a floor", {"║          ║" + PEN_TOP, "║ #  ■  2  ║" + PEN_MID, "║══════════║" + PEN_BOTTOM}, ""},
      {"past a rope's end",
       {"║          ║" + PEN_TOP, "║ #  ───2  ║" + PEN_MID, "║    ■     ║" + PEN_BOTTOM, "║══════════║"},
       ""},
      {"in a corridor one cell high",
       {"║══════════║" + PEN_TOP, "║ #  ■  2  ║" + PEN_MID, "║══════════║" + PEN_BOTTOM},
       ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string file = writeFixtureLevel(dir, "level1.pic", c.rows);
    LevelCheck check = checkLevelFile(file);
    ASSERT_TRUE(check.error.empty()) << check.error;
    std::string report = describeCheck(check);
    std::string out, err;
    int status = runCheckCommand({"--allow-strandings", file}, out, err);
    if (c.tile.empty()) {
      EXPECT_TRUE(check.startGaps.empty()) << report;
      EXPECT_NE(report.find("  enemy starts: none leaves a gap\n"), std::string::npos) << report;
      EXPECT_EQ(status, check.completable() ? 0 : 1) << out;
      continue;
    }
    ASSERT_EQ(check.startGaps.size(), 1u) << report;
    EXPECT_EQ(check.startGaps[0].enemy, 2);
    EXPECT_EQ(check.startGaps[0].tile, c.tile);
    EXPECT_EQ(check.startGaps[0].cell.row, c.row);
    EXPECT_NE(report.find("enemy 2 starts in a " + c.tile + " at row " + std::to_string(c.row) + " column "),
              std::string::npos)
        << report;
    EXPECT_EQ(status, 1) << out;
  }
}

// The player jumps a hole in the floor that leads into a deep pit: a
// wanderer walking the floor falls in and never comes out.
const std::vector<std::string> PIT = {"║                      ║",            //
                                      "║                      ║",            //
                                      "║                      ║" + PEN_TOP,  //
                                      "║ #  ■   2   ■     ■   ║" + PEN_MID,  //
                                      "║═══════════ ══════════║" + PEN_BOTTOM,
                                      "           ║ ║",  //
                                      "           ║ ║",  //
                                      "           ║ ║",  //
                                      "           ║ ║",  //
                                      "           ║ ║",  //
                                      "           ╚═╝"};

// The same floor without the hole: the wanderer walks the player's way for
// good.
const std::vector<std::string> FLOOR = {"║                      ║",            //
                                        "║                      ║",            //
                                        "║                      ║" + PEN_TOP,  //
                                        "║ #  ■   2   ■     ■   ║" + PEN_MID,  //
                                        "║══════════════════════║" + PEN_BOTTOM};

TEST(EnemyCheck, WhatTheEnemiesReachOfThePlayersRoute) {
  struct Case {
    const char *what;
    std::vector<std::string> rows;
    std::vector<int> apart;  // enemies that never reach the route
    bool shutAway;           // enemy 2 can be shut away
    bool lasting;            // some enemy reaches the route for the whole level
  };
  const std::vector<Case> cases = {
      {"all penned", {"║ #  ■   ■  ║", "║═══════════║"}, {1, 2, 3}, false, false},
      {"a wanderer on the floor", FLOOR, {1, 3}, false, true},
      {"a wanderer that falls into a pit", PIT, {1, 3}, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string file = writeFixtureLevel(dir, "level1.pic", c.rows);
    LevelCheck check = checkLevelFile(file);
    ASSERT_TRUE(check.error.empty()) << check.error;
    std::string report = describeCheck(check);
    ASSERT_TRUE(check.completable()) << report;
    ASSERT_TRUE(check.enemiesChecked) << report;
    ASSERT_EQ(check.enemyReach.size(), 3u);
    EXPECT_EQ(check.enemiesApart(), c.apart) << report;
    EXPECT_EQ(check.enemyReach[1].canBeShutAway, c.shutAway) << report;
    EXPECT_EQ(check.noLastingDanger(), !c.lasting) << report;
    for (int k : c.apart)
      EXPECT_NE(report.find("enemy " + std::to_string(k) + " never reaches it"), std::string::npos) << report;
    EXPECT_EQ(report.find("no enemy stays able to reach") == std::string::npos, c.lasting) << report;
    std::string out, err;
    EXPECT_EQ(runCheckCommand({"--allow-strandings", file}, out, err), 0) << out;
    out.clear();
    EXPECT_EQ(runCheckCommand({"--allow-strandings", "--require-danger", file}, out, err), c.lasting ? 0 : 1)
        << out;
  }
}

TEST(EnemyCheck, PitWandererIsShutAwayAtThePitFloor) {
  TempDir dir;
  LevelCheck check = checkLevelFile(writeFixtureLevel(dir, "level1.pic", PIT));
  ASSERT_TRUE(check.enemiesChecked) << describeCheck(check);
  const EnemyReach &wanderer = check.enemyReach[1];
  EXPECT_TRUE(wanderer.reaches);
  ASSERT_TRUE(wanderer.canBeShutAway);
  // The hole is column 14 of the floor on row 6, which the player jumps;
  // from the hole on down the wanderer never comes back.
  EXPECT_EQ(wanderer.shutAt.col, 14);
  EXPECT_GE(wanderer.shutAt.row, 6);
  EXPECT_NE(describeCheck(check).find("enemy 2 reaches it but can be shut away from it at row "),
            std::string::npos);
}

}  // namespace
}  // namespace twf
