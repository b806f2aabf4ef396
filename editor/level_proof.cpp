/*
 * Proves the level being edited with the level checker and lays the verdict over the editing
 * screen until a key comes. The command copies the screen, runs the search on a separate console,
 * then writes the line and the marks. After the key it compares the screen with the copy and
 * repairs the cells that differ. Findings change only the display, not the level.
 */
#include "editor/level_proof.h"

#include "common/display.h"
#include "common/glyphs.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "editor/state/editor_state.h"
#include "game/engine/play_policy.h"
#include "game/engine/play_state.h"

namespace twf {
namespace {

// The marks: a plan that cannot be reached blinks light red; the cell a
// stranding slip leaves the player in blinks yellow on red.
constexpr int UNREACHED_FG = 12 + console::BLINK_BIT;
constexpr int STRANDED_FG = 14 + console::BLINK_BIT;
constexpr int STRANDED_BG = 4;
constexpr int LINE_FG = 15;
constexpr int LINE_BG = 1;

std::string reachPart(const LevelCheck &c) {
  const int total = static_cast<int>(c.plans.size());
  if (total == 0) return "There is no plan to reach";
  // With 5 plans of which 3 were reached, missing is 2 and the line reads "2 of 5 plans cannot be
  // reached".
  const int missing = total - c.plansReached();
  if (missing > 0)
    return std::to_string(missing) + " of " + std::to_string(total) + " plans cannot be reached";
  return c.allPlansInOneRun ? "Every plan can be reached" : "Every plan can be reached, but not in one run";
}

std::string strandPart(const LevelCheck &c) {
  // Tested first, so that a level whose slips were not examined is not reported as free of
  // strandings.
  if (!c.strandingsChecked) return "slips not looked at";
  return c.stranded() ? "a slip can strand the man" : "no slip can strand the man";
}

// The level's proof, on a console apart from the editor's, with the
// engine's and the display's settings put back afterwards.
LevelCheck proveApart(const LevelData &level) {
  const Display shown = display;
  const PlaySwitches kept = switches;
  const PlayPolicy policy = playPolicy;
  LevelCheck check;
  console::headless::runApart([&] { check = checkLevel(levelAsPlayed(level), "the level being edited"); });
  display = shown;
  switches = kept;
  playPolicy = policy;
  return check;
}

void mark(int row, int col, char c, int fg, int bg) {
  console::setColor(fg, bg);
  console::setCursor(row, col);
  console::writeText(std::string(1, c));
}

// Cells are counted from 0 in the screen model but from 1 on the console, hence the - 1. Equal
// cells are skipped, so only what the proof drew over is written again.
void putBack(const console::ScreenModel &before) {
  for (int row = 1; row <= console::SCREEN_ROWS; ++row) {
    for (int col = 1; col <= console::SCREEN_COLS; ++col) {
      const console::Cell &was = before.cells[row - 1][col - 1];
      if (console::screen().cells[row - 1][col - 1] == was) continue;
      mark(row, col, static_cast<char>(was.ch), was.fg, was.bg);
    }
  }
}

}  // namespace

std::string proofLine(const LevelCheck &c) {
  std::string line;
  // An error or a search cut short is reported instead of the findings, which would then rest on
  // an incomplete search.
  if (!c.error.empty()) {
    line = "Cannot be proven: " + c.error;
  } else if (c.stoppedAtLimit) {
    line = "Not proven: the search stopped at its limit of " + std::to_string(c.statesExplored) + " states";
  } else {
    line = reachPart(c) + "; " + strandPart(c);
    const std::string enemy = "; an enemy starts next to him";
    // The remark is 29 characters long, so it is added whole to a line of at most 51 or left out.
    // "2 of 5 plans cannot be reached; slips not looked at" has exactly 51 and still takes it.
    if (!c.touchingEnemies.empty() && line.size() + enemy.size() <= 80) line += enemy;
  }
  return line.substr(0, 80);
}

std::string proveLevelCommand(Reentry &reentry) {
  reentry = Reentry::None;
  if (editor.level.playerRow == 0) {
    showEditorMessage(COMMAND_LINE_COL, "You forgot to put your man in !!");
    reentry = Reentry::Normal;
    return "";
  }
  // This must be a copy taken before anything is drawn, as putBack compares it with the live
  // screen.
  const console::ScreenModel before = console::screen();
  const LevelCheck check = proveApart(editor.level);
  std::string line = proofLine(check);
  // Padding to the full width covers whatever row 1 showed before.
  line.resize(console::SCREEN_COLS, SPACE);
  console::setColor(LINE_FG, LINE_BG);
  console::setCursor(1, 1);
  console::writeText(line);
  for (std::size_t i = 0; i < check.plans.size(); ++i) {
    if (!check.planReached[i]) mark(check.plans[i].row, check.plans[i].col, PLAN, UNREACHED_FG, 0);
  }
  if (check.stranded()) {
    const CellPos at = check.strandAt;
    mark(at.row, at.col, levelCharAt(at.row, at.col), STRANDED_FG, STRANDED_BG);
  }
  console::setColor(display.textColor, 0);
  console::setCursor(editor.editRow, editor.editCol);
  std::string key = waitKeyOnGrid();
  putBack(before);
  console::setColor(display.textColor, 0);
  // putBack moves the cursor and changes the colour, so both are set again before editing goes on.
  console::setCursor(editor.editRow, editor.editCol);
  return key;
}

}  // namespace twf
