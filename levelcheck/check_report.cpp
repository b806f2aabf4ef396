// The checker's report as text.
#include <cstdio>
#include <string>

#include "console/console.h"
#include "levelcheck/level_check.h"

namespace twf {

namespace {

std::string cellText(const CellPos &cell) {
  return "row " + std::to_string(cell.row) + " column " + std::to_string(cell.col);
}

// The order of the tests matters: a level proven completable is reported so even if the search hit
// its limit, and "cannot" is said only when the search ran to its end.
std::string verdict(const LevelCheck &c) {
  if (c.completable() && c.stranded()) return "can be completed, but a slip can strand the player";
  if (c.completable()) return "can be completed";
  if (c.stoppedAtLimit) return "not proven: the search stopped at its limit of states";
  return "cannot be completed";
}

// Compares the plans found in the picture with the count in the file, then says how many can be
// taken. With three plans, each reachable but not together, it ends in "3 of 3 can be reached, but
// not all in one run".
std::string planLine(const LevelCheck &c) {
  int total = static_cast<int>(c.plans.size());
  std::string line = "  plans: " + std::to_string(total) + " in the picture, " +
                     std::to_string(c.planCountInFile) + " counted on line 32";
  if (!c.planCountMatches()) line += " (they must agree)";
  line += "; ";
  if (c.allPlansInOneRun) {
    line += total == 1 ? "it can be taken" : "all can be taken in one run";
  } else {
    line += std::to_string(c.plansReached()) + " of " + std::to_string(total) + " can be reached";
    // Without the test for zero, a level with no plans would read "0 of 0" and still get this
    // remark.
    if (c.plansReached() == total && total > 0) line += ", but not all in one run";
  }
  return line + "\n";
}

// Relies on planReached having one entry for each entry of plans, in the same order. Returns ""
// when nothing is missing, so the line drops out of the report.
std::string unreachedLine(const LevelCheck &c) {
  std::string cells;
  for (std::size_t i = 0; i < c.plans.size(); ++i) {
    if (c.planReached[i]) continue;
    cells += (cells.empty() ? "" : ", ") + cellText(c.plans[i]);
  }
  return cells.empty() ? "" : "  not reached: " + cells + "\n";
}

std::string enemyLine(const LevelCheck &c) {
  if (c.touchingEnemies.empty()) return "  enemies: none starts next to the player\n";
  std::string names;
  // The separator goes in front of each name but the first, so no trailing " and " has to be
  // removed; enemies 1 and 3 give "1 and 3".
  for (int k : c.touchingEnemies) names += (names.empty() ? "" : " and ") + std::to_string(k);
  return "  enemies: " + std::string(c.touchingEnemies.size() == 1 ? "enemy " : "enemies ") + names +
         " start touching the player at " + cellText(c.player) + " (instant death)\n";
}

std::string cellList(const std::vector<CellPos> &cells) {
  std::string text;
  for (const CellPos &cell : cells) text += (text.empty() ? "" : ", ") + cellText(cell);
  return text;
}

// The first test keeps "none" from being reported when strandings were not looked for.
std::string strandLine(const LevelCheck &c) {
  if (!c.strandingsChecked) return "  strandings: not looked for until every plan can be reached\n";
  if (!c.stranded())
    return "  strandings: none; from every place a run reaches, the plans left can all be taken\n";
  std::string places = std::to_string(c.strandingPlaces) + (c.strandingPlaces == 1 ? " place" : " places");
  // Only the last step of the route is named, as the slip itself; the whole route is left to
  // "--route". An empty route has no last step to take, so the word "play" stands in its place.
  return "  strandings: a slip can strand the player (" + places + "); the first: " +
         (c.strandRoute.empty() ? std::string("play") : describeRoute({c.strandRoute.back()})) + " from " +
         cellText(c.strandFrom) + " leaves him at " + cellText(c.strandAt) +
         ", where he can no longer reach " + cellList(c.strandLost) + "\n";
}

std::string gapLine(const LevelCheck &c) {
  if (c.startGaps.empty()) return "  enemy starts: none leaves a gap\n";
  std::string line;
  // One line for each gap, so an enemy start is reported with its own tile and cell.
  for (const StartGap &gap : c.startGaps) {
    line += "  enemy starts: enemy " + std::to_string(gap.enemy) + " starts in a " + gap.tile + " at " +
            cellText(gap.cell) + ", which has a gap there once it moves off (the file holds \"*\")\n";
  }
  return line;
}

// Joins one clause per enemy with "; ". The order of the cases follows how the enemy search fills
// its result: a search stopped at its limit counts as reaching and never as shut away, so it gets
// as far as the last case.
std::string reachLine(const LevelCheck &c) {
  if (!c.enemiesChecked) return "  enemies' reach: not looked at until there is a route\n";
  std::string parts;
  for (const EnemyReach &r : c.enemyReach) {
    std::string part = "enemy " + std::to_string(r.enemy);
    if (!r.reaches) {
      part += " never reaches it";
    } else if (r.canBeShutAway) {
      part += " reaches it but can be shut away from it at " + cellText(r.shutAt);
    } else {
      part +=
          r.stoppedAtLimit ? " is taken to reach it (too many states to follow)" : " reaches it all the time";
    }
    parts += (parts.empty() ? "" : "; ") + part;
  }
  std::string line = "  enemies' reach of the player's way (his route): " + parts + "\n";
  // Added after the clauses as the summary that "--require-danger" acts on.
  if (c.noLastingDanger()) line += "  enemies' reach: no enemy stays able to reach the player's way\n";
  return line;
}

}  // namespace

// A check that ended in an error reports only that; the other fields are not read. The title is
// converted from code page 437 because the report is UTF-8 text.
std::string describeCheck(const LevelCheck &c) {
  if (!c.error.empty()) return c.file + ": " + c.error + "\n";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", c.seconds);
  return c.file + " \"" + console::utf8FromCp437(c.title) + "\": " + verdict(c) + "\n" + planLine(c) +
         unreachedLine(c) + enemyLine(c) + strandLine(c) + gapLine(c) + reachLine(c) +
         "  states explored: " + std::to_string(c.statesExplored) + " in " + seconds + " s\n";
}

// Shortens runs of equal steps to a count and the step: three steps "R" and then one "U" give "3R
// U". Keys pressed during a jump follow in parentheses, and a single step gets no count.
std::string describeRoute(const std::vector<RouteStep> &route) {
  std::string text;
  for (std::size_t i = 0; i < route.size();) {
    std::size_t j = i;
    while (j < route.size() && route[j] == route[i]) ++j;
    std::string step(1, route[i].key);
    if (!route[i].jumpKeys.empty()) step += "(" + route[i].jumpKeys + ")";
    if (!text.empty()) text += ' ';
    if (j - i > 1) text += std::to_string(j - i);
    text += step;
    // Continues behind the run; j is at least i + 1, since a step equals itself, so the loop
    // always moves on.
    i = j;
  }
  return text;
}

}  // namespace twf
