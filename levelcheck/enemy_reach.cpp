/*
 * Finds enemies that start inside a tile, and works out whether each enemy can touch the player's
 * way and stay able to. It runs the game's own step functions on the shared screen and play
 * record, treating position, covered character, mode and plan flag as one state of a graph.
 * Explorer::run collects states and moves breadth first; result then follows the moves backwards
 * from the states that touch the way. The level's picture must be on the screen beforehand, and
 * cells are put back between steps so that each try starts alike.
 */
#include "levelcheck/enemy_reach.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>

#include "common/glyphs.h"
#include "console/console.h"
#include "game/engine/cells.h"
#include "game/engine/enemies.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"

namespace twf {

namespace {

bool isOneOf(char c, const char *chars) {
  return c != '\0' && std::string(chars).find(c) != std::string::npos;
}
bool isVine(char c) { return c == VINE_LEFT || c == VINE_RIGHT; }
bool isRail(char c) { return c == RAIL_LEFT || c == RAIL_RIGHT; }

// The tile that the cell interrupts, or "" when it lies in none.
std::string tileAround(int row, int col) {
  char left = cellAt(row, col - 1), right = cellAt(row, col + 1);
  char above = cellAt(row - 1, col), below = cellAt(row + 1, col);
  bool rung = left == RAIL_LEFT && right == RAIL_RIGHT;
  // A missing rail shows in two ways: the same rail above and below, or a rung beside the cell
  // with the far rail behind it. Rungs use the ROPE character, so ladders have to be tested before
  // ropes.
  bool rail = (above == below && isRail(above)) || (right == ROPE && cellAt(row, col + 2) == RAIL_RIGHT) ||
              (left == ROPE && cellAt(row, col - 2) == RAIL_LEFT);
  if (rung || rail) return "ladder";
  if (isVine(above) && isVine(below)) return "vine";
  // Each list holds the wall characters with an arm pointing at the cell: the left neighbour needs
  // an arm to the right, the upper one an arm down. Both neighbours of a pair must fit, so a wall
  // that merely ends beside the cell does not count.
  const char *wallTopEnds = "\xBA\xC9\xBB";     // ║╔╗
  const char *wallBottomEnds = "\xBA\xC8\xBC";  // ║╚╝
  const char *wallLeftEnds = "\xCD\xC9\xC8";    // ═╔╚
  const char *wallRightEnds = "\xCD\xBB\xBC";   // ═╗╝
  if ((isOneOf(left, wallLeftEnds) && isOneOf(right, wallRightEnds)) ||
      (isOneOf(above, wallTopEnds) && isOneOf(below, wallBottomEnds)))
    return "wall";
  // A rope runs on through the cell, or ends there against a wall or a ladder.
  auto holdsRope = [](char c) { return c == ROPE || isRail(c) || isWall(c); };
  if ((left == ROPE || right == ROPE) && holdsRope(left) && holdsRope(right)) return "rope";
  return "";
}

// Seeds whose even draws begin as asked, found once and kept.
struct DrawSeeds {
  static constexpr std::size_t MAX_DRAWS = 16;
  std::map<std::vector<int>, int> found;
  int nextSeed = 1;

  // One value more than MAX_DRAWS, so that the number following a full set of draws can still be
  // recognised. This reseeds the console's generator and uses it up, so callers must seed again
  // before running a step.
  static std::array<double, MAX_DRAWS + 1> values(int seed) {
    std::array<double, MAX_DRAWS + 1> v{};
    console::seedRandom(seed);
    std::generate(v.begin(), v.end(), [] { return console::randomUnit(); });
    return v;
  }
  // Halves the unit range: 0.49 gives 0 and 0.5 gives 1.
  static int draw(double value) { return value * 2 < 1 ? 0 : 1; }

  // Tries seeds from 1 upwards until the first draws match. Each further draw about doubles the
  // expected search, hence the kept results. The list may hold at most MAX_DRAWS + 1 entries.
  int seedFor(const std::vector<int> &draws) {
    auto known = found.find(draws);
    if (known != found.end()) return known->second;
    for (int seed = 1;; ++seed) {
      std::array<double, MAX_DRAWS + 1> v = values(seed);
      bool fits = true;
      for (std::size_t i = 0; i < draws.size() && fits; ++i) fits = draw(v[i]) == draws[i];
      if (fits) return found[draws] = seed;
    }
  }
};

struct EnemyState {
  int row = 0, col = 0;
  char under = SPACE;
  int mode = 0;  // the wanderer's intention (index into INTENTIONS) or the chaser's falling flag
  int plansTaken = 0;
};

const std::array<const char *, 6> INTENTIONS = {"", "G", "GR", "GL", "U", "D"};

// Text outside the list is treated like "", index 0.
int intentionIndex(const std::string &w) {
  for (std::size_t i = 0; i < INTENTIONS.size(); ++i) {
    if (w == INTENTIONS[i]) return static_cast<int>(i);
  }
  return 0;
}

// Packs the state into separate bit fields: row in bits 0-4, column 5-11, covered character 12-19,
// mode 20-22 and the plan flag from 23. Row 3, column 10 contributes 3 + 10 * 32 = 323. More than
// eight modes would overflow their field and merge different states.
std::uint64_t stateKey(const EnemyState &s) {
  return static_cast<std::uint64_t>(s.row & 31) | static_cast<std::uint64_t>(s.col & 127) << 5 |
         static_cast<std::uint64_t>(static_cast<unsigned char>(s.under)) << 12 |
         static_cast<std::uint64_t>(s.mode & 7) << 20 | static_cast<std::uint64_t>(s.plansTaken) << 23;
}

// Counted per enemy, over the states before and after the plans are taken together.
constexpr long MAX_ENEMY_STATES = 400000;

// Where the player's way lies, counted for quick tests of which sides of a
// cell it reaches.
struct Way {
  // One spare row and column at each edge keep the cells just outside the screen addressable.
  std::array<std::array<char, console::SCREEN_COLS + 2>, console::SCREEN_ROWS + 2> on{};
  std::array<std::array<int, console::SCREEN_COLS + 2>, console::SCREEN_ROWS + 2> sum{};  // cells above-left

  explicit Way(const std::vector<CellPos> &cells) {
    for (const CellPos &c : cells) on[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.col)] = 1;
    // Running totals: sum[r][c] counts the way cells in rows below r and columns below c, so row 0
    // and column 0 of the table stay zero.
    for (std::size_t r = 1; r < sum.size(); ++r) {
      for (std::size_t c = 1; c < sum[r].size(); ++c)
        sum[r][c] = on[r - 1][c - 1] + sum[r - 1][c] + sum[r][c - 1] - sum[r - 1][c - 1];
    }
  }
  // Anything outside the table is simply not on the way, which lets meets ask for the row above or
  // below at the edges.
  bool at(int row, int col) const {
    return row >= 0 && row <= console::SCREEN_ROWS + 1 && col >= 0 && col <= console::SCREEN_COLS + 1 &&
           on[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  }
  // The contact tests: the same cell, or directly above or below.
  bool meets(int row, int col) const { return at(row, col) || at(row - 1, col) || at(row + 1, col); }
  // Way cells in rows r0..r1 and columns c0..c1 (inclusive).
  int count(int r0, int r1, int c0, int c1) const {
    auto s = [this](int r, int c) { return sum[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
    if (r0 > r1 || c0 > c1) return 0;
    // The strip counted off twice is added back. With one way cell at (5, 10), count(5, 5, 10, 10)
    // is 1 - 0 - 0 + 0 = 1. The end row and column must not exceed the screen size, since one more
    // is read here.
    return s(r1 + 1, c1 + 1) - s(r0, c1 + 1) - s(r1 + 1, c0) + s(r0, c0);
  }
};

// The graph search for one enemy. A state's id is its index in states and in edges, and ids maps
// the packed key to it; add keeps the three in step.
struct Explorer {
  const PlayLevelFile &level;
  const Way &way;
  int enemy;
  DrawSeeds &seeds;
  std::vector<EnemyState> states;
  std::unordered_map<std::uint64_t, int> ids;
  std::vector<std::vector<int>> edges;
  std::deque<int> queue[2];  // by plansTaken
  std::vector<std::string> baseRows[2];
  bool stopped = false;

  // Returns the id of a known state, or stores and queues a new one. At the limit it sets stopped
  // and returns -1, taking the fresh key out again so that no id points past the end of states.
  int add(const EnemyState &s) {
    auto [found, isNew] = ids.emplace(stateKey(s), static_cast<int>(states.size()));
    if (isNew) {
      if (static_cast<long>(states.size()) >= MAX_ENEMY_STATES) {
        stopped = true;
        ids.erase(found);
        return -1;
      }
      states.push_back(s);
      edges.emplace_back();
      queue[s.plansTaken].push_back(found->second);
    }
    return found->second;
  }

  void link(int from, const EnemyState &to) {
    int id = add(to);
    // The list is looked up after add, which may have moved the storage of edges. Repeated links
    // do no harm, as only reachability is asked.
    if (id >= 0) edges[static_cast<std::size_t>(from)].push_back(id);
  }

  void showRows(int plansTaken) {
    for (int row = 2; row <= 23; ++row) drawCell(row, 2, baseRows[plansTaken][static_cast<std::size_t>(row)]);
  }

  void restoreCell(int plansTaken, int row, int col) {
    // The base rows start at screen column 2, so column 2 is index 0; the row number is used
    // unshifted.
    char base = baseRows[plansTaken][static_cast<std::size_t>(row)][static_cast<std::size_t>(col - 2)];
    if (cellAt(row, col) != base) drawCell(row, col, base);
  }

  // Writes a state into the play record; current reads it back after the step. Both must treat
  // mode alike: the falling flag for the chaser, an index into INTENTIONS for a wanderer.
  void place(const EnemyState &s) {
    play.enemyRow[enemy] = s.row;
    play.enemyCol[enemy] = s.col;
    play.underEnemy[enemy] = s.under;
    if (enemy == CHASER) {
      play.chaserFalling = s.mode != 0;
    } else {
      play.wanderDir[enemy] = INTENTIONS[static_cast<std::size_t>(s.mode)];
    }
  }

  EnemyState current(int plansTaken) const {
    EnemyState s;
    s.row = play.enemyRow[enemy];
    s.col = play.enemyCol[enemy];
    s.under = play.underEnemy[enemy];
    s.mode = enemy == CHASER ? (play.chaserFalling ? 1 : 0) : intentionIndex(play.wanderDir[enemy]);
    s.plansTaken = plansTaken;
    return s;
  }

  // The chaser's move with the player on each side of it where he can be.
  void expandChaser(int id) {
    // A copy, because link can grow states and would leave a reference dangling.
    EnemyState s = states[static_cast<std::size_t>(id)];
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dc = -1; dc <= 1; ++dc) {
        // The screen is divided around the chaser into nine sectors. At (10, 20) with dr -1 and dc
        // 1 this is rows 0-9 and columns from 21 on. A sector without way cells is skipped, as the
        // player cannot be there.
        int r0 = dr < 0 ? 0 : dr == 0 ? s.row : s.row + 1;
        int r1 = dr < 0 ? s.row - 1 : dr == 0 ? s.row : console::SCREEN_ROWS;
        int c0 = dc < 0 ? 0 : dc == 0 ? s.col : s.col + 1;
        int c1 = dc < 0 ? s.col - 1 : dc == 0 ? s.col : console::SCREEN_COLS;
        if (way.count(r0, r1, c0, c1) == 0) continue;
        place(s);
        // One cell off in the sector's direction represents every place in it, so at most nine
        // steps are run per state.
        play.playerRow = s.row + dr;
        play.playerCol = s.col + dc;
        chaserStep();
        EnemyState next = current(s.plansTaken);
        restoreCell(s.plansTaken, s.row, s.col);
        link(id, next);
      }
    }
  }

  // The wanderer's move with every outcome of its draws: a run with the
  // draws of some seed, then again with each draw it made turned the other
  // way.
  void expandWanderer(int id) {
    EnemyState s = states[static_cast<std::size_t>(id)];
    std::vector<std::vector<int>> pending{{}};
    while (!pending.empty()) {
      std::vector<int> prefix = std::move(pending.back());
      pending.pop_back();
      int seed = seeds.seedFor(prefix);
      std::array<double, DrawSeeds::MAX_DRAWS + 1> values = DrawSeeds::values(seed);
      // Seeded again because fetching the values has used up the sequence.
      console::seedRandom(seed);
      place(s);
      wandererStep(enemy);
      // The number read after the step shows how many draws the step made: if it equals values[3],
      // three were used.
      double next = console::randomUnit();
      std::size_t used = 0;
      while (used < values.size() && values[used] != next) ++used;
      EnemyState after = current(s.plansTaken);
      restoreCell(s.plansTaken, s.row, s.col);
      drawCell(1, 1, WALL_H);  // where the parked chaser was drawn
      link(id, after);
      // Only draws beyond the prefix are turned, so no outcome is queued twice. If a run with an
      // empty prefix drew 0 then 1, the prefixes {1} and {0, 0} are queued.
      for (std::size_t i = prefix.size(); i < used && i < DrawSeeds::MAX_DRAWS; ++i) {
        std::vector<int> other(prefix);
        for (std::size_t j = prefix.size(); j < i; ++j) other.push_back(DrawSeeds::draw(values[j]));
        other.push_back(1 - DrawSeeds::draw(values[i]));
        pending.push_back(std::move(other));
      }
    }
  }

  void run() {
    // Both pictures, with the plans and with them blanked out, are taken before the first step can
    // change the screen.
    for (int taken = 0; taken <= 1; ++taken) {
      baseRows[taken].assign(console::SCREEN_ROWS + 1, std::string());
      for (int row = 2; row <= 23; ++row) {
        std::string text;
        for (int col = 2; col <= 79; ++col) {
          char c = cellAt(row, col);
          text += taken && c == PLAN ? SPACE : c;
        }
        baseRows[taken][static_cast<std::size_t>(row)] = text;
      }
    }
    // What the enemy starts with is not reset between levels: every value.
    int modes = enemy == CHASER ? 2 : static_cast<int>(INTENTIONS.size());
    for (int mode = 0; mode < modes; ++mode)
      add({level.enemyRow[enemy], level.enemyCol[enemy], SPACE, mode, 0});
    // The states with plans are finished first. They feed the second queue and nothing leads back,
    // so the screen has to change pictures only once.
    for (int taken = 0; taken <= 1 && !stopped; ++taken) {
      showRows(taken);
      while (!queue[taken].empty() && !stopped) {
        int id = queue[taken].front();
        queue[taken].pop_front();
        if (enemy == CHASER) {
          expandChaser(id);
        } else {
          expandWanderer(id);
        }
        // The plans may be taken at any moment.
        if (taken == 0) {
          EnemyState later = states[static_cast<std::size_t>(id)];
          later.plansTaken = 1;
          link(id, later);
        }
      }
    }
    // Brings the plans back for the next enemy and for the caller.
    showRows(0);
  }

  EnemyReach result() const {
    EnemyReach r;
    r.enemy = enemy;
    r.stoppedAtLimit = stopped;
    std::size_t count = states.size();
    // The moves are turned round, so that one walk from the touching states finds every state that
    // can still lead to one. If A leads to B and D, and only B touches the way, A and B are marked
    // while D, with no way back, is where the enemy is shut away.
    std::vector<std::vector<int>> back(count);
    for (std::size_t i = 0; i < count; ++i) {
      for (int to : edges[i]) back[static_cast<std::size_t>(to)].push_back(static_cast<int>(i));
    }
    std::vector<char> canMeet(count, 0);
    std::deque<int> work;
    for (std::size_t i = 0; i < count; ++i) {
      if (way.meets(states[i].row, states[i].col)) {
        canMeet[i] = 1;
        work.push_back(static_cast<int>(i));
      }
    }
    // A search cut short proves nothing, so the enemy is taken to reach the way and no shut-off
    // place is looked for.
    r.reaches = stopped || !work.empty();
    while (!work.empty()) {
      int v = work.front();
      work.pop_front();
      for (int u : back[static_cast<std::size_t>(v)]) {
        if (!canMeet[static_cast<std::size_t>(u)]) {
          canMeet[static_cast<std::size_t>(u)] = 1;
          work.push_back(u);
        }
      }
    }
    // States are numbered as they were first reached, so the first one found
    // is the nearest to the start.
    if (r.reaches && !stopped) {
      for (std::size_t i = 0; i < count; ++i) {
        if (!canMeet[i]) {
          r.canBeShutAway = true;
          r.shutAt = {states[i].row, states[i].col};
          break;
        }
      }
    }
    return r;
  }
};

}  // namespace

std::vector<StartGap> findStartGaps(const PlayLevelFile &level) {
  std::vector<StartGap> gaps;
  for (int k = 1; k <= ENEMY_COUNT; ++k) {
    // Row 0 marks an enemy that the level does not use.
    if (level.enemyRow[k] == 0) continue;
    std::string tile = tileAround(level.enemyRow[k], level.enemyCol[k]);
    if (!tile.empty()) gaps.push_back({k, {level.enemyRow[k], level.enemyCol[k]}, tile});
  }
  return gaps;
}

std::vector<EnemyReach> findEnemyReach(const PlayLevelFile &level, const std::vector<CellPos> &wayCells) {
  Way way(wayCells);
  DrawSeeds seeds;
  // The policy is swapped for the default during the search and put back at the end. The play
  // record is not: it is blank on return, and the random generator stays wherever the last step
  // left it.
  PlayPolicy saved = playPolicy;
  playPolicy = PlayPolicy{};
  playPolicy.caught = nullptr;  // the player is nowhere on the screen
  std::vector<EnemyReach> reach;
  for (int k = 1; k <= ENEMY_COUNT; ++k) {
    if (level.enemyRow[k] == 0) continue;
    play = PlayState{};
    // The chaser is parked on the frame's corner while a wanderer moves (a
    // wanderer's step draws it); nothing reads that cell.
    play.enemyRow[CHASER] = 1;
    play.enemyCol[CHASER] = 1;
    // Way and seeds are shared by reference, so seeds found for one enemy serve the next; states
    // and queues start empty each time.
    Explorer explorer{level, way, k, seeds, {}, {}, {}, {}, {}, false};
    explorer.run();
    reach.push_back(explorer.result());
  }
  drawCell(1, 1, WALL_H);
  play = PlayState{};
  playPolicy = saved;
  return reach;
}

}  // namespace twf
