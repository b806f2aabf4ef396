// The checker's search over the states the player can reach on the level
// laid out on the headless console.
#pragma once

#include <cstdint>
#include <vector>

#include "levelcheck/level_check.h"

namespace twf {

using PlanBits = std::vector<std::uint64_t>;  // by index into the plans searched for

inline bool hasPlan(const PlanBits &bits, std::size_t i) { return (bits[i / 64] >> (i % 64)) & 1u; }

// One move on the map: to a point, with the plans taken on the way. key is
// the letter that leads there: the action's key when the edge leaves a
// place, else the key given at the jump's step it leaves ("L", "R", "-").
struct MoveEdge {
  int to = 0;
  int planSet = 0;
  char key = '-';
};

// The map of the player's moves with every plan on the screen (which plans
// are taken changes no move). Its points are the places the player comes to
// rest at (cell and character under him) and the steps of jumps.
struct MoveMap {
  std::vector<std::vector<MoveEdge>> edges;  // by point
  std::vector<CellPos> cells;                // by point: the player's cell
  std::vector<char> isPlace;                 // by point: 1 for a place, 0 for a jump's step
  std::vector<PlanBits> planSets;            // by MoveEdge::planSet
  std::vector<PlanBits> stillReachable;      // by point: the plans that can be taken from there
  int start = -1;                            // the place where play begins
  PlanBits takenAtStart;                     // by the settle step at the start
};

struct SearchResult {
  std::vector<bool> reached;  // by index into the plans searched for
  bool allInOneRun = false;
  long states = 0;
  bool stoppedAtLimit = false;
  std::vector<RouteStep> route;  // to the first state found with every plan taken
  bool mapped = false;           // the map is whole: every plan reached, no limit met
  MoveMap map;
};

// The screen must show the playfield as play begins, the actors' start cells
// blank. plans are the "■" cells on it. Runs the engine's rules from the
// player's start with the engine's policy replaced for the search; leaves
// play state, policy and screen changed.
SearchResult searchStates(const std::vector<CellPos> &plans, CellPos start, long maxStates);

}  // namespace twf
