/*
 * Judges whether a level can be finished and gathers the findings in one LevelCheck. Both ways in,
 * by file name or from memory, reset the console and return early with an error if the level
 * cannot be used; otherwise they share one path. That path draws the level on the headless screen,
 * searches it for the plans and for places that strand the player, and replays a full route to get
 * the cells the enemies are measured against. These steps share the screen and the engine's global
 * play state, so their order and the redraws between them matter.
 */
#include "levelcheck/level_check.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "common/display.h"
#include "common/glyphs.h"
#include "common/level_file.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/cells.h"
#include "game/engine/play_loop.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"
#include "game/engine/player_moves.h"
#include "levelcheck/enemy_reach.h"
#include "levelcheck/state_search.h"
#include "levelcheck/strand_search.h"

namespace twf {

namespace {

constexpr int FRAME_BOTTOM_ROW = 24;

std::string readProblem(const console::ConsoleError &e) {
  switch (e.number) {
    case console::ERR_FILE_NOT_FOUND:
      return "no such file";
    case console::ERR_PATH_FILE_ACCESS:
      return "cannot be opened as a file";
    case console::ERR_PERMISSION_DENIED:
      return "permission denied";
    default:
      return "cannot be read (console error " + std::to_string(e.number) + ")";
  }
}

// The game cuts a longer row at the frame; the level would not play as
// its file shows it. Start cells off the playfield the reader refuses.
std::string layoutProblem(const PlayLevelFile &level) {
  for (int i = 1; i <= LEVEL_ROWS; ++i) {
    if (level.rows[i].size() > static_cast<std::size_t>(PLAY_ROW_LENGTH)) {
      return "row line " + std::to_string(i + 1) + " is longer than " + std::to_string(LEVEL_ROW_LENGTH) +
             " characters";
    }
  }
  return "";
}

// Every cell the player passes on the route, each fall, slide and jump step
// included, played by the engine on the screen as it is (enemies away).
std::vector<CellPos> routeCells(const std::vector<RouteStep> &route, CellPos start) {
  std::vector<CellPos> cells{start};
  std::string jumpKeys, pendingKey;
  std::size_t jumpKey = 0;
  // The search's hooks refer to its own local state, which is gone by now, so they must be
  // replaced before the engine runs again.
  playPolicy = PlayPolicy{};
  playPolicy.insertPauses = false;
  playPolicy.lantern = false;
  playPolicy.tick = [&] {
    cells.push_back({play.playerRow, play.playerCol});
    pendingKey.clear();
    // Past the end of jumpKeys the answer is no key, since a route leaves out trailing "-": with
    // "-R" the second tick gives Right and the third nothing.
    if (play.jumping) pendingKey = routeKey(jumpKey < jumpKeys.size() ? jumpKeys[jumpKey++] : '-');
  };
  switches = PlaySwitches{};
  switches.soundOff = true;
  console::headless::setKeySource([&] { return std::exchange(pendingKey, std::string()); });
  play = PlayState{};
  play.playerRow = start.row;
  play.playerCol = start.col;
  play.plansLeft = 1 << 30;  // nothing ends play
  // The search's route begins after this settle step, so without it the first action could start
  // from the wrong cell.
  settlePlayer();
  for (const RouteStep &step : route) {
    jumpKeys = step.jumpKeys;
    jumpKey = 0;
    playerAction(routeKey(step.key));
    cells.push_back({play.playerRow, play.playerCol});
  }
  // The key source refers to pendingKey, which ends with this call.
  console::headless::setKeySource({});
  return cells;
}

}  // namespace

void layOutLevel(const PlayLevelFile &level) {
  console::setColor(0, 0);
  for (int row = 1; row <= LAST_PLAY_ROW; ++row) {
    drawCell(row, 1, WALL_V);
    drawCell(row, console::SCREEN_COLS, WALL_V);
  }
  drawCell(FRAME_BOTTOM_ROW, 1, std::string(console::SCREEN_COLS - 1, WALL_H));
  // Drawn after the side walls, so the corners of row 1 end up as WALL_H.
  drawCell(1, 1, std::string(console::SCREEN_COLS, WALL_H));
  console::setColor(display.tileColor, 0);
  for (int i = 1; i <= LEVEL_ROWS; ++i) drawCell(i + 1, FIRST_PLAY_COL, level.rows[i]);
}

int LevelCheck::plansReached() const {
  return static_cast<int>(std::count(planReached.begin(), planReached.end(), true));
}

// An empty result can also mean that the enemies were not checked; enemiesChecked tells the two
// apart.
std::vector<int> LevelCheck::enemiesApart() const {
  std::vector<int> apart;
  for (const EnemyReach &r : enemyReach) {
    if (!r.reaches) apart.push_back(r.enemy);
  }
  return apart;
}

bool LevelCheck::noLastingDanger() const {
  // none_of is true for an empty list, so without enemiesChecked an unchecked level would pass.
  return enemiesChecked && std::none_of(enemyReach.begin(), enemyReach.end(),
                                        [](const EnemyReach &r) { return r.reaches && !r.canBeShutAway; });
}

bool LevelCheck::completable() const {
  return error.empty() && !stoppedAtLimit && allPlansInOneRun &&
         plansReached() == static_cast<int>(plans.size()) && planCountMatches() && touchingEnemies.empty();
}

namespace {

// A check of the named level on a fresh headless console and display.
LevelCheck freshCheck(const std::string &name) {
  LevelCheck check;
  check.file = name;
  console::headless::reset();
  display = Display{};
  return check;
}

// The check of a level read well, from laying it out on.
LevelCheck checkLaidOut(const PlayLevelFile &level, LevelCheck check, const CheckLimits &limits,
                        std::chrono::steady_clock::time_point started) {
  check.title = level.title;
  check.player = {level.playerRow, level.playerCol};
  check.planCountInFile = level.plansLeft;
  for (int k = 1; k <= 3; ++k) {
    // Row 0 marks an enemy the level does not have. Diagonal neighbours count as touching: with
    // the player at row 10, column 20, an enemy at 11, 21 touches him and one at 12, 20 does not.
    if (level.enemyRow[k] != 0 && std::abs(level.enemyRow[k] - level.playerRow) <= 1 &&
        std::abs(level.enemyCol[k] - level.playerCol) <= 1) {
      check.touchingEnemies.push_back(k);
    }
  }

  layOutLevel(level);
  check.startGaps = findStartGaps(level);
  // Plans are listed before the actors are blanked, so one lying in a start cell still counts
  // among the level's plans.
  for (int row = FIRST_PLAY_ROW; row <= LAST_PLAY_ROW; ++row) {
    for (int col = FIRST_PLAY_COL; col <= LAST_PLAY_COL; ++col) {
      if (cellAt(row, col) == PLAN) check.plans.push_back({row, col});
    }
  }
  // The actors cover their start cells; whatever the picture holds there is
  // gone when they leave (the enemies are taken away at once).
  std::vector<CellPos> actorCells{check.player};
  for (int k = 1; k <= 3; ++k) {
    if (level.enemyRow[k] != 0) actorCells.push_back({level.enemyRow[k], level.enemyCol[k]});
  }
  auto blankActors = [&actorCells] {
    for (const CellPos &cell : actorCells) drawCell(cell.row, cell.col, SPACE);
  };
  blankActors();
  std::vector<CellPos> collectable;
  std::vector<std::size_t> collectableIndex;
  for (std::size_t i = 0; i < check.plans.size(); ++i) {
    // A plan in an actor's start cell has been blanked and cannot be taken, so the search is not
    // given it. If plan 1 of 0, 1 and 2 is such a one, collectableIndex is {0, 2}, and the
    // search's result 1 belongs to plan 2.
    if (std::find(actorCells.begin(), actorCells.end(), check.plans[i]) == actorCells.end()) {
      collectable.push_back(check.plans[i]);
      collectableIndex.push_back(i);
    }
  }

  // Sized before the search, so that planReached matches plans even when the search throws.
  check.planReached.assign(check.plans.size(), false);
  try {
    // The search takes the screen as its base picture, so the actors must be blank by now.
    // maxStates limits each of its two passes separately: 900000 states and then 300000 stay
    // within 1000000, yet statesExplored becomes 1200000.
    SearchResult found = searchStates(collectable, check.player, limits.maxStates);
    for (std::size_t j = 0; j < collectable.size(); ++j)
      check.planReached[collectableIndex[j]] = found.reached[j];
    // A plan left out of the search makes this false, and with it completable().
    check.allPlansInOneRun = found.allInOneRun && collectable.size() == check.plans.size();
    check.statesExplored = found.states;
    check.stoppedAtLimit = found.stoppedAtLimit;
    check.route = std::move(found.route);
    // The map exists once the first pass has ended within the limit with every collectable plan
    // reached, so strandings may be known even when no single run was found.
    if (found.mapped) {
      StrandResult strand = findStranding(found.map, collectable);
      check.strandingsChecked = true;
      check.strandingPlaces = strand.places;
      check.strandRoute = std::move(strand.route);
      check.strandFrom = strand.from;
      check.strandAt = strand.at;
      // strand.lost holds indices into collectable, not into check.plans.
      for (std::size_t j : strand.lost) check.strandLost.push_back(collectable[j]);
    }
    if (found.mapped && found.allInOneRun) {
      // The route and the enemies each begin on the level as play does.
      layOutLevel(level);
      blankActors();
      std::vector<CellPos> way = routeCells(check.route, check.player);
      // The replay has taken plans off the screen and moved the player over it, so the level is
      // drawn anew for the enemies.
      layOutLevel(level);
      blankActors();
      check.enemyReach = findEnemyReach(level, way);
      check.enemiesChecked = true;
    }
  } catch (const std::runtime_error &e) {
    // Findings stored before the throw stay in the check, but a non-empty error keeps
    // completable() false.
    check.error = e.what();
  }
  // The caller took the start time, so reading the file is included; a check that returned early
  // keeps 0.
  check.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return check;
}

}  // namespace

LevelCheck checkLevelFile(const std::string &name, const CheckLimits &limits) {
  auto started = std::chrono::steady_clock::now();
  LevelCheck check = freshCheck(name);
  PlayLevelFile level;
  try {
    level = readLevelFileForPlay(name);
  } catch (const LevelFileDamaged &damaged) {
    check.error = damaged.what();
  } catch (const console::ConsoleError &e) {
    check.error = readProblem(e);
  }
  // Runs after a failed read too, since an exception can leave the file open.
  if (console::fileIsOpen()) console::closeFile();
  // A level that was not read is not examined, and the read error is kept.
  if (check.error.empty()) check.error = layoutProblem(level);
  if (!check.error.empty()) return check;
  return checkLaidOut(level, std::move(check), limits, started);
}

LevelCheck checkLevel(const PlayLevelFile &level, const std::string &name, const CheckLimits &limits) {
  auto started = std::chrono::steady_clock::now();
  LevelCheck check = freshCheck(name);
  check.error = layoutProblem(level);
  if (!check.error.empty()) return check;
  return checkLaidOut(level, std::move(check), limits, started);
}

}  // namespace twf
