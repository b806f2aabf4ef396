// The checker's search over the states the player can reach on the level
// laid out on the headless console.
#pragma once

#include <vector>

#include "tools/check/level_check.h"

namespace twf {

struct SearchResult {
  std::vector<bool> reached;  // by index into the plans searched for
  bool allInOneRun = false;
  long states = 0;
  bool stoppedAtLimit = false;
  std::vector<RouteStep> route;  // to the first state found with every plan taken
};

// The screen must show the playfield as play begins, the actors' start cells
// blank. plans are the "■" cells on it. Runs the engine's rules from the
// player's start with the engine's policy replaced for the search; leaves
// play state, policy and screen changed.
SearchResult searchStates(const std::vector<CellPos> &plans, CellPos start, long maxStates);

}  // namespace twf
