// The level checker: proves that a level file can be completed by exploring
// every state the player can reach, with the engine's own rules run on the
// headless console and the enemies taken away (as in test play).
//
// A state is the player's cell, the character under him and the set of
// plans taken. Each state is expanded by the four arrow keys through the
// engine's playerAction; a jump branches on Left, Right or no key at each of
// its key reads.
#pragma once

#include <string>
#include <vector>

#include "common/level_file.h"

namespace twf {

struct CellPos {
  int row = 0, col = 0;
  bool operator==(const CellPos &) const = default;
};

// One player action on a route: the play loop's key ("L", "R", "U" or "D")
// and, for a jump, one letter per tick of the jump, "L", "R" or "-" for no
// key (also at the top of the jump, where no key is read); trailing "-" are
// left out.
struct RouteStep {
  char key = '-';
  std::string jumpKeys;
  bool operator==(const RouteStep &) const = default;
};

// The key string of a route step's letter; empty for "-".
const std::string &routeKey(char letter);

// The tile an enemy's start cell lies in, judged from its neighbours: what
// the player will miss there once the enemy has moved off.
struct StartGap {
  int enemy = 0;
  CellPos cell;
  std::string tile;  // "rope", "ladder", "vine" or "wall"
};

// What one enemy's own moves can reach of the player's way.
struct EnemyReach {
  int enemy = 0;
  // Some cell it can come to is on the player's way, or directly above or
  // below a cell of it (where the contact test catches him).
  bool reaches = false;
  // It can come to a place from which it never reaches the way again: the
  // first such place found.
  bool canBeShutAway = false;
  CellPos shutAt;
  bool stoppedAtLimit = false;  // too many states: treated as reaching
};

struct LevelCheck {
  std::string file;
  std::string error;  // why the file could not be checked; empty when it was
  std::string title;
  CellPos player;
  int planCountInFile = 0;           // line 32
  std::vector<CellPos> plans;        // every "■" of the picture, row by row
  std::vector<bool> planReached;     // by index into plans
  bool allPlansInOneRun = false;     // some reachable state has taken every plan
  std::vector<int> touchingEnemies;  // enemies whose start touches the player's
  long statesExplored = 0;
  bool stoppedAtLimit = false;  // the search gave up before it was done
  double seconds = 0;
  std::vector<RouteStep> route;  // from the start to the state with every plan taken
  // Slips that strand the player (looked for once every plan can be
  // reached): places a run can reach with a plan untaken that can no longer
  // be taken from there. The first run found: its actions, the place its
  // last action starts from and the one it ends at, the plans lost there.
  bool strandingsChecked = false;
  int strandingPlaces = 0;
  std::vector<RouteStep> strandRoute;
  CellPos strandFrom, strandAt;
  std::vector<CellPos> strandLost;
  // The enemies: start cells that leave a gap, and what each can reach of
  // the player's way, the cells his route passes (once there is a route).
  std::vector<StartGap> startGaps;
  bool enemiesChecked = false;
  std::vector<EnemyReach> enemyReach;

  int plansReached() const;
  bool planCountMatches() const { return planCountInFile == static_cast<int>(plans.size()); }
  // Every plan taken in one run, the count right, no enemy at the start.
  bool completable() const;
  bool stranded() const { return strandingPlaces > 0; }
  // Completable, and no slip on the way can strand the player.
  bool strandFree() const { return completable() && strandingsChecked && !stranded(); }
  // Enemies that never come near the player's way: numbers, in order.
  std::vector<int> enemiesApart() const;
  // No enemy stays able to reach the player's way for the whole level: each
  // one never reaches it or can be shut away from it.
  bool noLastingDanger() const;
};

struct CheckLimits {
  long maxStates = 1000000;
};

// The screen as the reveal leaves it: the frame of walls and the 22 rows,
// the start glyphs still in the picture.
void layOutLevel(const PlayLevelFile &level);

LevelCheck checkLevelFile(const std::string &name, const CheckLimits &limits = {});
// The same for a level in memory as its file would be read (the editor's),
// named name in the report.
LevelCheck checkLevel(const PlayLevelFile &level, const std::string &name, const CheckLimits &limits = {});

// The report twfcheck prints for one file, ending with a newline: one line
// when the file could not be checked.
std::string describeCheck(const LevelCheck &check);

// A route as text: "3R U(-R) D", repeated steps counted.
std::string describeRoute(const std::vector<RouteStep> &route);

}  // namespace twf
