#include "levelcheck/state_search.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/glyphs.h"
#include "common/keys.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/cells.h"
#include "game/engine/play_loop.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "game/engine/player_moves.h"

namespace twf {

namespace {

struct PlanBitsHash {
  std::size_t operator()(const PlanBits &bits) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint64_t word : bits) {
      h ^= word;
      h *= 1099511628211ull;
      h ^= h >> 29;
    }
    return static_cast<std::size_t>(h);
  }
};

void setBit(PlanBits &bits, std::size_t i) { bits[i / 64] |= std::uint64_t{1} << (i % 64); }

// Thrown out of the engine by the search's policy hooks.
struct JumpAlreadyExplored {};
struct CaughtDuringSearch {};

// No action of a level inside its frame takes this many steps.
constexpr long MAX_TICKS_PER_ACTION = 100000;
// plansLeft during the search: never reaches 0, so nothing ends play.
constexpr int PLANS_LEFT_DURING_SEARCH = 1 << 30;

struct Node {
  int row, col;
  char under;
  int planSet;
  int parent;
  RouteStep step;
  int id = -1;
};

enum class RunEnd { Settled, Pruned, Caught };

struct RunOutcome {
  RunEnd end = RunEnd::Settled;
  int row = 0, col = 0;
  char under = SPACE;
  int planSet = 0;
};

struct Search {
  std::vector<CellPos> plans;
  std::unordered_map<int, std::size_t> planIndex;  // by cellKey
  std::vector<std::string> baseRows;               // index: screen row; columns from 0
  std::vector<PlanBits> planSets;
  std::vector<int> planSetSizes;
  std::unordered_map<PlanBits, int, PlanBitsHash> planSetIds;
  std::vector<Node> nodes;
  std::unordered_map<std::uint64_t, int> nodeIds;
  std::vector<std::deque<int>> buckets;  // nodes to expand, by plans taken
  std::unordered_set<std::uint64_t> jumpTicks;
  PlanBits shown;  // the plans the screen shows as taken
  PlanBits everTaken;
  int goal = -1;
  // Which plans are taken changes no move of the player (a plan is entered,
  // fallen and jumped through as a space is), only the count. So the first
  // pass knows a state by the player alone, starts every action with all
  // plans shown and gathers every plan some action takes: the plans that can
  // be reached at all. The second pass knows states with their plans taken
  // and looks for one run that takes them all.
  bool anyOrder = false;

  // The first pass's map of moves, for the second pass to drop at once every
  // state from which some plan not yet taken can no longer be reached. Its
  // points are the states the first pass keeps and the steps of jumps; an
  // edge carries the plans taken along it.
  std::vector<std::vector<MoveEdge>> edges;                      // by point
  std::vector<CellPos> pointCells;                               // by point
  std::vector<char> pointIsPlace;                                // by point
  std::unordered_map<std::uint64_t, std::vector<int>> edgeSeen;  // by from and to: plan sets
  std::unordered_map<std::uint64_t, int> jumpPoints;             // by jumpTickKey
  std::vector<int> nodePoints;                                   // by node id
  std::unordered_map<std::uint64_t, int> placePoints;            // by placeKey
  std::vector<PlanBits> stillReachable;                          // by point
  int runPoint = -1;                                             // the run's last point
  int runPointPlanSet = 0;                                       // plans taken on screen there
  int startPlanSet = 0;  // taken by the first pass's settle step at the start

  // The action being run.
  char actionKey = '-';
  int runPlanSet = 0;
  long ticks = 0;
  std::string prefix;     // keys given at the jump's first key reads
  std::string keysSoFar;  // keys given so far in this run
  std::vector<std::string> branches;
  std::string pendingKey;
};

int cellKey(int row, int col) { return row * 128 + col; }

char baseChar(const Search &s, int row, int col) {
  return s.baseRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

int internPlanSet(Search &s, const PlanBits &bits) {
  auto found = s.planSetIds.find(bits);
  if (found != s.planSetIds.end()) return found->second;
  int id = static_cast<int>(s.planSets.size());
  int size = 0;
  for (std::uint64_t word : bits) size += __builtin_popcountll(word);
  s.planSets.push_back(bits);
  s.planSetSizes.push_back(size);
  s.planSetIds.emplace(bits, id);
  return id;
}

void markTaken(Search &s, const PlanBits &bits) {
  for (std::size_t w = 0; w < bits.size(); ++w) s.everTaken[w] |= bits[w];
}

void showPlanSet(Search &s, int planSet) {
  const PlanBits &target = s.planSets[static_cast<std::size_t>(planSet)];
  for (std::size_t i = 0; i < s.plans.size(); ++i) {
    bool taken = hasPlan(target, i);
    if (taken != hasPlan(s.shown, i)) drawCell(s.plans[i].row, s.plans[i].col, taken ? SPACE : PLAN);
  }
  s.shown = target;
}

// Redraws the whole playfield for a plan set, after a run that may have left
// the player's glyph anywhere.
void redrawPlayfield(Search &s, int planSet) {
  const PlanBits &bits = s.planSets[static_cast<std::size_t>(planSet)];
  for (int row = 2; row <= 23; ++row) {
    std::string text = s.baseRows[static_cast<std::size_t>(row)].substr(2, 78);
    for (std::size_t i = 0; i < s.plans.size(); ++i) {
      if (s.plans[i].row == row && hasPlan(bits, i))
        text[static_cast<std::size_t>(s.plans[i].col - 2)] = SPACE;
    }
    drawCell(row, 2, text);
  }
  s.shown = bits;
}

// The plans taken as the screen shows them now: those of the run's start and
// every plan cell that no longer shows a plan.
int planSetOnScreen(Search &s) {
  if (play.plansLeft == PLANS_LEFT_DURING_SEARCH) return s.runPlanSet;
  PlanBits bits = s.planSets[static_cast<std::size_t>(s.runPlanSet)];
  for (std::size_t i = 0; i < s.plans.size(); ++i) {
    if (!hasPlan(bits, i) && cellAt(s.plans[i].row, s.plans[i].col) != PLAN) setBit(bits, i);
  }
  return internPlanSet(s, bits);
}

// A step of a jump is known by everything its rest depends on: the player's
// cell (whose character the step has read), what he holds, the jump's height,
// direction and blocked flag, and the plans taken.
std::uint64_t jumpTickKey(Search &s) {
  std::uint64_t key = static_cast<std::uint64_t>(play.playerRow & 31);
  key |= static_cast<std::uint64_t>(play.playerCol & 127) << 5;
  key |= static_cast<std::uint64_t>(static_cast<unsigned char>(play.underPlayer)) << 12;
  key |= static_cast<std::uint64_t>((play.jumpHeight + 64) & 127) << 20;
  key |= static_cast<std::uint64_t>(play.ascending) << 27;
  key |= static_cast<std::uint64_t>(play.sideBlocked) << 28;
  if (!s.anyOrder) key |= static_cast<std::uint64_t>(planSetOnScreen(s)) << 29;
  return key;
}

std::uint64_t nodeKey(int row, int col, char under, int planSet) {
  return static_cast<std::uint64_t>(row & 31) | static_cast<std::uint64_t>(col & 127) << 5 |
         static_cast<std::uint64_t>(static_cast<unsigned char>(under)) << 12 |
         static_cast<std::uint64_t>(planSet) << 20;
}

std::uint64_t placeKey(int row, int col, char under) { return nodeKey(row, col, under, 0); }

int newPoint(Search &s, int row, int col, bool isPlace) {
  s.edges.emplace_back();
  s.pointCells.push_back({row, col});
  s.pointIsPlace.push_back(isPlace ? 1 : 0);
  return static_cast<int>(s.edges.size()) - 1;
}

// An edge from the run's last point to point `to`, with the plans taken
// since; `to` becomes the run's last point.
void addEdge(Search &s, int to, int planSetNow) {
  const PlanBits &before = s.planSets[static_cast<std::size_t>(s.runPointPlanSet)];
  PlanBits gained = s.planSets[static_cast<std::size_t>(planSetNow)];
  for (std::size_t w = 0; w < gained.size(); ++w) gained[w] &= ~before[w];
  int planSet = internPlanSet(s, gained);
  if (s.runPoint >= 0) {
    std::uint64_t key = static_cast<std::uint64_t>(s.runPoint) << 32 | static_cast<std::uint32_t>(to);
    std::vector<int> &seen = s.edgeSeen[key];
    if (std::find(seen.begin(), seen.end(), planSet) == seen.end()) {
      seen.push_back(planSet);
      // The key given at the jump's step before `to` (the run's keys so far
      // end with it), or the action's when no step has been run yet.
      char given = s.keysSoFar.empty() ? s.actionKey : s.keysSoFar.back();
      s.edges[static_cast<std::size_t>(s.runPoint)].push_back({to, planSet, given});
    }
  }
  s.runPoint = to;
  s.runPointPlanSet = planSetNow;
}

// The policy's tick. Outside a jump it only counts. In a jump it chooses the
// key for the key read that follows the tick: the prefix's key while it
// lasts, then no key, leaving Left and Right as branches to run later; a
// step that has been reached before ends the run.
void searchTick(Search &s) {
  if (++s.ticks > MAX_TICKS_PER_ACTION) throw std::runtime_error("an action of the player did not end");
  s.pendingKey.clear();
  if (!play.jumping) return;
  std::size_t index = s.keysSoFar.size();
  char key = '-';
  std::uint64_t tickKey = jumpTickKey(s);
  bool seenBefore = false;
  if (s.anyOrder) {
    auto [found, isNew] = s.jumpPoints.emplace(tickKey, 0);
    if (isNew) found->second = newPoint(s, play.playerRow, play.playerCol, false);
    seenBefore = !isNew;
    addEdge(s, found->second, planSetOnScreen(s));
  }
  if (index < s.prefix.size()) {
    key = s.prefix[index];
  } else {
    if (!s.jumpTicks.insert(tickKey).second || seenBefore) throw JumpAlreadyExplored{};
    s.branches.push_back(s.keysSoFar + 'L');
    s.branches.push_back(s.keysSoFar + 'R');
  }
  s.keysSoFar += key;
  s.pendingKey = routeKey(key);
}

void installSearchPolicy(Search &s) {
  playPolicy = PlayPolicy{};
  playPolicy.tick = [&s] { searchTick(s); };
  playPolicy.caught = [] { throw CaughtDuringSearch{}; };
  playPolicy.insertPauses = false;
  playPolicy.lantern = false;
  switches = PlaySwitches{};
  switches.soundOff = true;
  console::headless::setKeySource([&s] { return std::exchange(s.pendingKey, std::string()); });
}

RunOutcome runAction(Search &s, const Node &from, const std::function<void()> &action,
                     const std::string &prefix) {
  showPlanSet(s, from.planSet);
  play = PlayState{};
  play.playerRow = from.row;
  play.playerCol = from.col;
  play.underPlayer = from.under;
  play.plansLeft = PLANS_LEFT_DURING_SEARCH;
  s.runPlanSet = from.planSet;
  s.runPoint = s.anyOrder && from.id >= 0 ? s.nodePoints[static_cast<std::size_t>(from.id)] : -1;
  s.runPointPlanSet = from.planSet;
  s.ticks = 0;
  s.prefix = prefix;
  s.keysSoFar.clear();
  s.pendingKey.clear();
  RunOutcome out;
  try {
    action();
  } catch (const JumpAlreadyExplored &) {
    // The player's glyph shows at his cell during the tick; a plan there has
    // been taken by the step.
    int row = play.playerRow, col = play.playerCol;
    drawCell(row, col, s.planIndex.count(cellKey(row, col)) ? SPACE : baseChar(s, row, col));
    s.shown = s.planSets[static_cast<std::size_t>(planSetOnScreen(s))];
    if (s.anyOrder) markTaken(s, s.shown);
    out.end = RunEnd::Pruned;
    return out;
  } catch (const CaughtDuringSearch &) {
    redrawPlayfield(s, from.planSet);
    out.end = RunEnd::Caught;
    return out;
  }
  // As the play loop does before the next action.
  drawCell(play.playerRow, play.playerCol, play.underPlayer);
  out.row = play.playerRow;
  out.col = play.playerCol;
  out.under = play.underPlayer;
  out.planSet = planSetOnScreen(s);
  s.shown = s.planSets[static_cast<std::size_t>(out.planSet)];
  return out;
}

// The first pass's plans taken at a state: only one lying in the player's
// own cell, which he has taken on entering it.
int ownCellPlanSet(Search &s, int row, int col) {
  auto found = s.planIndex.find(cellKey(row, col));
  if (found == s.planIndex.end()) return 0;
  PlanBits bits(s.shown.size(), 0);
  setBit(bits, found->second);
  return internPlanSet(s, bits);
}

bool coversAll(const PlanBits &a, const PlanBits &b, std::size_t planCount) {
  for (std::size_t i = 0; i < planCount; ++i) {
    if (!hasPlan(a, i) && !hasPlan(b, i)) return false;
  }
  return true;
}

void addNode(Search &s, const RunOutcome &out, int parent, RouteStep step) {
  markTaken(s, s.planSets[static_cast<std::size_t>(out.planSet)]);
  std::uint64_t place = placeKey(out.row, out.col, out.under);
  if (s.anyOrder) {
    auto [found, isNew] = s.placePoints.emplace(place, 0);
    if (isNew) found->second = newPoint(s, out.row, out.col, true);
    addEdge(s, found->second, out.planSet);
  } else if (auto found = s.placePoints.find(place); found != s.placePoints.end()) {
    const PlanBits &taken = s.planSets[static_cast<std::size_t>(out.planSet)];
    if (!coversAll(taken, s.stillReachable[static_cast<std::size_t>(found->second)], s.plans.size())) return;
  }
  int planSet = s.anyOrder ? ownCellPlanSet(s, out.row, out.col) : out.planSet;
  std::uint64_t key = nodeKey(out.row, out.col, out.under, planSet);
  if (s.nodeIds.count(key)) return;
  int id = static_cast<int>(s.nodes.size());
  s.nodes.push_back({out.row, out.col, out.under, planSet, parent, std::move(step), id});
  s.nodeIds.emplace(key, id);
  if (s.anyOrder) s.nodePoints.push_back(s.placePoints[place]);
  int size = s.planSetSizes[static_cast<std::size_t>(planSet)];
  s.buckets[static_cast<std::size_t>(size)].push_back(id);
  if (size == static_cast<int>(s.plans.size()) && s.goal < 0) s.goal = id;
}

// For every point of the first pass's map, the plans that can still be
// taken from there: strongly connected parts found by Tarjan's method
// (without recursion), each finished after every part it leads to.
void findStillReachable(Search &s) {
  std::size_t count = s.edges.size();
  std::size_t words = s.shown.size();
  std::vector<int> index(count, -1), low(count, 0), part(count, -1);
  std::vector<char> onStack(count, 0);
  std::vector<int> stack;
  std::vector<PlanBits> partPlans;
  std::vector<std::pair<int, std::size_t>> work;  // point, next edge
  int counter = 0;
  s.stillReachable.assign(count, PlanBits(words, 0));
  for (std::size_t root = 0; root < count; ++root) {
    if (index[root] >= 0) continue;
    work.emplace_back(static_cast<int>(root), 0);
    while (!work.empty()) {
      auto &[v, next] = work.back();
      std::size_t vi = static_cast<std::size_t>(v);
      if (next == 0 && index[vi] < 0) {
        index[vi] = low[vi] = counter++;
        stack.push_back(v);
        onStack[vi] = 1;
      }
      const auto &out = s.edges[vi];
      if (next < out.size()) {
        std::size_t w = static_cast<std::size_t>(out[next].to);
        ++next;
        if (index[w] < 0) {
          work.emplace_back(static_cast<int>(w), 0);
        } else if (onStack[w]) {
          low[vi] = std::min(low[vi], index[w]);
        }
        continue;
      }
      if (low[vi] == index[vi]) {
        int id = static_cast<int>(partPlans.size());
        PlanBits plans(words, 0);
        std::vector<int> members;
        int w;
        do {
          w = stack.back();
          stack.pop_back();
          onStack[static_cast<std::size_t>(w)] = 0;
          part[static_cast<std::size_t>(w)] = id;
          members.push_back(w);
        } while (w != v);
        // Every part an edge leaves this one for is finished already.
        for (int m : members) {
          for (const MoveEdge &edge : s.edges[static_cast<std::size_t>(m)]) {
            const PlanBits &edgePlans = s.planSets[static_cast<std::size_t>(edge.planSet)];
            for (std::size_t k = 0; k < words; ++k) plans[k] |= edgePlans[k];
            int toPart = part[static_cast<std::size_t>(edge.to)];
            if (toPart != id) {
              for (std::size_t k = 0; k < words; ++k)
                plans[k] |= partPlans[static_cast<std::size_t>(toPart)][k];
            }
          }
        }
        partPlans.push_back(plans);
        for (int m : members) s.stillReachable[static_cast<std::size_t>(m)] = plans;
      }
      int done = v;
      work.pop_back();
      if (!work.empty()) {
        std::size_t parent = static_cast<std::size_t>(work.back().first);
        low[parent] = std::min(low[parent], low[static_cast<std::size_t>(done)]);
      }
    }
  }
}

std::string withoutTrailingNone(std::string keys) {
  while (!keys.empty() && keys.back() == '-') keys.pop_back();
  return keys;
}

// Every outcome of one key from a node: one run, or for a jump one run per
// branch of its key reads.
void expand(Search &s, int id) {
  Node from = s.nodes[static_cast<std::size_t>(id)];
  for (char key : {'L', 'R', 'U', 'D'}) {
    s.actionKey = key;
    s.branches.assign(1, std::string());
    while (!s.branches.empty()) {
      std::string prefix = std::move(s.branches.back());
      s.branches.pop_back();
      RunOutcome out = runAction(
          s, from, [key] { playerAction(routeKey(key)); }, prefix);
      if (out.end == RunEnd::Settled) addNode(s, out, id, RouteStep{key, withoutTrailingNone(s.keysSoFar)});
    }
  }
}

int highestBucket(const Search &s) {
  for (int size = static_cast<int>(s.buckets.size()) - 1; size >= 0; --size) {
    if (!s.buckets[static_cast<std::size_t>(size)].empty()) return size;
  }
  return -1;
}

// One pass from the player's start; true when it stopped at the limit.
bool runPass(Search &s, CellPos start, long maxStates, bool anyOrder) {
  s.anyOrder = anyOrder;
  s.nodes.clear();
  s.nodeIds.clear();
  s.jumpTicks.clear();
  s.buckets.assign(s.plans.size() + 1, {});
  s.goal = -1;
  // Play begins with the settle step at the start cell.
  Node begin{start.row, start.col, SPACE, 0, -1, RouteStep{}, -1};
  RunOutcome first = runAction(
      s, begin, [] { settlePlayer(); }, "");
  if (first.end == RunEnd::Settled) addNode(s, first, -1, RouteStep{});
  if (anyOrder) s.startPlanSet = first.planSet;
  while (anyOrder || s.goal < 0) {
    int size = highestBucket(s);
    if (size < 0) return false;
    if (static_cast<long>(s.nodes.size()) >= maxStates) return true;
    int id = s.buckets[static_cast<std::size_t>(size)].front();
    s.buckets[static_cast<std::size_t>(size)].pop_front();
    expand(s, id);
  }
  return false;
}

}  // namespace

const std::string &routeKey(char key) {
  static const std::string none;
  switch (key) {
    case 'L':
      return KEY_LEFT;
    case 'R':
      return KEY_RIGHT;
    case 'U':
      return KEY_UP;
    case 'D':
      return KEY_DOWN;
    default:
      return none;
  }
}

SearchResult searchStates(const std::vector<CellPos> &plans, CellPos start, long maxStates) {
  Search s;
  s.plans = plans;
  for (std::size_t i = 0; i < plans.size(); ++i) s.planIndex.emplace(cellKey(plans[i].row, plans[i].col), i);
  s.baseRows.assign(console::SCREEN_ROWS + 1, std::string(console::SCREEN_COLS + 1, SPACE));
  for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
    for (int col = 1; col <= console::SCREEN_COLS; ++col) {
      s.baseRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = cellAt(row, col);
    }
  }
  std::size_t words = (plans.size() + 63) / 64;
  if (words == 0) words = 1;
  s.shown.assign(words, 0);
  s.everTaken.assign(words, 0);
  internPlanSet(s, s.shown);
  installSearchPolicy(s);

  SearchResult result;
  bool stopped = runPass(s, start, maxStates, true);
  result.states = static_cast<long>(s.nodes.size());
  result.reached.resize(plans.size());
  for (std::size_t i = 0; i < plans.size(); ++i) result.reached[i] = hasPlan(s.everTaken, i);
  bool everyPlanReached =
      std::find(result.reached.begin(), result.reached.end(), false) == result.reached.end();
  if (!stopped && everyPlanReached) {
    findStillReachable(s);
    result.mapped = true;
    result.map.edges = std::move(s.edges);
    result.map.cells = std::move(s.pointCells);
    result.map.isPlace = std::move(s.pointIsPlace);
    result.map.stillReachable = s.stillReachable;
    result.map.start = s.nodePoints.empty() ? -1 : s.nodePoints.front();
    stopped = runPass(s, start, maxStates, false);
    result.states += static_cast<long>(s.nodes.size());
  }
  result.stoppedAtLimit = stopped;
  if (result.mapped) {
    result.map.planSets = s.planSets;
    result.map.takenAtStart = s.planSets[static_cast<std::size_t>(s.startPlanSet)];
  }
  console::headless::setKeySource({});

  result.allInOneRun = !s.anyOrder && s.goal >= 0;
  for (int id = s.goal; id >= 0 && s.nodes[static_cast<std::size_t>(id)].parent >= 0;
       id = s.nodes[static_cast<std::size_t>(id)].parent) {
    result.route.insert(result.route.begin(), s.nodes[static_cast<std::size_t>(id)].step);
  }
  return result;
}

}  // namespace twf
