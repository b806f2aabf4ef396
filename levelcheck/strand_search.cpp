#include "levelcheck/strand_search.h"

#include <climits>
#include <cstddef>
#include <deque>
#include <string>

namespace twf {

namespace {

// The runs from the start that leave one plan untaken: for every point the
// fewest actions to it and the move it is reached by (0-1 breadth first: a
// move out of a place begins an action, a jump's step continues one).
struct RunsWithout {
  std::vector<int> actions, parent, planSet;  // planSet: the plans the move takes
  std::vector<char> key;
};

bool holdsPlan(const MoveMap &map, int point, const CellPos &plan) {
  return map.cells[static_cast<std::size_t>(point)] == plan;
}

RunsWithout runsWithout(const MoveMap &map, std::size_t plan, const CellPos &cell) {
  std::size_t count = map.edges.size();
  RunsWithout runs{std::vector<int>(count, INT_MAX), std::vector<int>(count, -1), std::vector<int>(count, 0),
                   std::vector<char>(count, '-')};
  std::deque<int> queue{map.start};
  runs.actions[static_cast<std::size_t>(map.start)] = 0;
  while (!queue.empty()) {
    int v = queue.front();
    queue.pop_front();
    std::size_t vi = static_cast<std::size_t>(v);
    int cost = map.isPlace[vi] ? 1 : 0;
    for (const MoveEdge &edge : map.edges[vi]) {
      std::size_t to = static_cast<std::size_t>(edge.to);
      if (hasPlan(map.planSets[static_cast<std::size_t>(edge.planSet)], plan) ||
          holdsPlan(map, edge.to, cell))
        continue;
      if (runs.actions[vi] + cost >= runs.actions[to]) continue;
      runs.actions[to] = runs.actions[vi] + cost;
      runs.parent[to] = v;
      runs.key[to] = edge.key;
      runs.planSet[to] = edge.planSet;
      if (cost == 0) {
        queue.push_front(edge.to);
      } else {
        queue.push_back(edge.to);
      }
    }
  }
  return runs;
}

// The route to `at` along the runs' moves, with the plans it takes and the
// place its last action starts from.
void describeRun(const MoveMap &map, const RunsWithout &runs, int at, const std::vector<CellPos> &plans,
                 StrandResult &result) {
  std::vector<int> points;
  for (int p = at; p >= 0; p = runs.parent[static_cast<std::size_t>(p)]) points.insert(points.begin(), p);
  PlanBits taken = map.takenAtStart;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    std::size_t from = static_cast<std::size_t>(points[i]), to = static_cast<std::size_t>(points[i + 1]);
    char key = runs.key[to];
    if (map.isPlace[from]) {
      result.route.push_back(RouteStep{key, ""});
      result.from = map.cells[from];
    } else {
      result.route.back().jumpKeys += key;
    }
    const PlanBits &bits = map.planSets[static_cast<std::size_t>(runs.planSet[to])];
    for (std::size_t w = 0; w < taken.size(); ++w) taken[w] |= bits[w];
  }
  for (RouteStep &step : result.route) {
    while (!step.jumpKeys.empty() && step.jumpKeys.back() == '-') step.jumpKeys.pop_back();
  }
  result.at = map.cells[static_cast<std::size_t>(at)];
  const PlanBits &left = map.stillReachable[static_cast<std::size_t>(at)];
  for (std::size_t q = 0; q < plans.size(); ++q) {
    bool passed = false;
    for (int p : points) passed = passed || holdsPlan(map, p, plans[q]);
    if (!passed && !hasPlan(taken, q) && !hasPlan(left, q)) result.lost.push_back(q);
  }
}

}  // namespace

// Which plans are taken changes no move, so a run stranded at a place with a
// plan untaken is a run to that place that avoids the plan, where the map
// shows no way on to it. Looking for one plan at a time keeps the search to
// the size of the map instead of its size times the sets of plans taken.
StrandResult findStranding(const MoveMap &map, const std::vector<CellPos> &plans) {
  StrandResult result;
  if (map.start < 0) return result;
  std::vector<char> strandedAt(map.edges.size(), 0);
  int bestActions = INT_MAX, bestPoint = -1;
  RunsWithout best;
  for (std::size_t plan = 0; plan < plans.size(); ++plan) {
    if (hasPlan(map.takenAtStart, plan) || holdsPlan(map, map.start, plans[plan])) continue;
    RunsWithout runs = runsWithout(map, plan, plans[plan]);
    int first = -1;
    for (std::size_t v = 0; v < map.edges.size(); ++v) {
      if (!map.isPlace[v] || runs.actions[v] == INT_MAX || hasPlan(map.stillReachable[v], plan)) continue;
      strandedAt[v] = 1;
      if (first < 0 || runs.actions[v] < runs.actions[static_cast<std::size_t>(first)])
        first = static_cast<int>(v);
    }
    if (first >= 0 && runs.actions[static_cast<std::size_t>(first)] < bestActions) {
      bestActions = runs.actions[static_cast<std::size_t>(first)];
      bestPoint = first;
      best = std::move(runs);
    }
  }
  for (char at : strandedAt) result.places += at;
  if (bestPoint < 0) return result;
  describeRun(map, best, bestPoint, plans, result);
  return result;
}

}  // namespace twf
