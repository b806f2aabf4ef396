// The checker's search for slips that strand the player: places a run can
// reach from which some plan not yet taken can no longer be taken (a drop
// into a cellar with no way up, a jump missed into a pit).
#pragma once

#include <cstddef>
#include <vector>

#include "levelcheck/level_check.h"
#include "levelcheck/state_search.h"

namespace twf {

struct StrandResult {
  int places = 0;  // places where some run leaves the player stranded; 0: none
  // The first such run found (fewest steps): its actions from the start,
  // the place the last one leaves the player at and the plans he has left
  // that he can no longer take there (by index into the plans searched).
  std::vector<RouteStep> route;
  CellPos from, at;
  std::vector<std::size_t> lost;
};

// plans are the plans searched for, by index; map is the search's whole map.
StrandResult findStranding(const MoveMap &map, const std::vector<CellPos> &plans);

}  // namespace twf
