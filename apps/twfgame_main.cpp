#include <algorithm>
#include <string>
#include <vector>

#include "apps/program_main.h"
#include "console/console.h"
#include "console/files/file_places.h"
#include "console/journal/journal.h"
#include "game/engine/cells.h"
#include "game/engine/play_loop.h"
#include "game/engine/play_state.h"
#include "game/flow/run_state.h"
#include "game/flow/screens.h"
#include "game/shell/start_game.h"

namespace {

const char *const KEYS =
    "  Menu: 1 play, 2 delay, 3 level editor, 4 high scores, 5 leave; p sets a path\n"
    "  put in front of the file names (a relative one starts in the directory the\n"
    "  game was started from).\n"
    "  Play: Left/Right walk, Up climbs or jumps (Left/Right steer the jump), Down\n"
    "  climbs down, drops or slides; Insert pauses; Esc leaves; Home keeps or drops\n"
    "  keys typed ahead, r repeats the level, PgUp switches the sound.\n";

std::vector<twf::OptionSpec> gameOptions() {
  std::vector<twf::OptionSpec> options = twf::journalOptions();
  options.push_back({"--level", "FILE.pic", "play this one level file, anywhere, then go to the menu"});
  return options;
}

using twf::runState;
using twf::Screen;

std::string scoreText() { return "score" + console::numberText(runState.score); }

// What a cut-off game was doing, for the box that offers it.
std::vector<std::string> describeCutOff() {
  const std::string level = "level" + console::numberText(runState.levelNumber);
  switch (runState.screen) {
    case Screen::PlayLevel:
      return {"A game was cut off in " + level + ", \"" + runState.title + "\":",
              scoreText() + ", " + std::to_string(twf::play.plansLeft) + " plans left."};
    case Screen::StartLevel:
      return {"A game was cut off starting " + level + ", " + scoreText() + "."};
    case Screen::HighScores:
      return {"A game was cut off entering a high score of" + console::numberText(runState.score) + "."};
    default:
      return {"A game was cut off at the end of a run, " + scoreText() + "."};
  }
}

// At the menu, its dialogs, the level selection or the way to the editor
// no game is under way.
bool nothingToGoBackTo() {
  switch (runState.screen) {
    case Screen::PlayLevel:
    case Screen::StartLevel:
    case Screen::EndRun:
    case Screen::EndRunScoreCheck:
      return false;
    case Screen::HighScores:
      return !runState.newScorePending && !runState.scoreBeingEntered;
    default:
      return true;
  }
}

bool blinking(const console::Cell &cell) { return cell.fg >= console::BLINK_BIT; }

// In play (past the first key, not paused already) the game comes back
// paused: as Insert shows it, the "P" lit and the player bright.
bool pausedLook(console::ScreenModel &look) {
  if (runState.screen != Screen::PlayLevel || twf::play.plansLeft <= 0) return false;
  const int row = twf::play.playerRow, col = twf::play.playerCol;
  if (row < 1 || row > console::SCREEN_ROWS || col < 1 || col > console::SCREEN_COLS) return false;
  console::Cell &player = look.cells[row - 1][col - 1];
  console::Cell &pause = look.cells[twf::STATUS_ROW - 1][twf::PAUSE_COL - 1];
  if (blinking(player) || blinking(pause)) return false;
  pause = console::Cell{'P', twf::BLINKING_WHITE, 0};
  player = console::Cell{twf::PLAYER_GLYPH, twf::LIT_COLOR, 0};
  look.cursorRow = 1;
  look.cursorCol = 1;
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  twf::ProgramInfo info{
      "twfgame", "Tarnwickfell, a text-mode platform game.", KEYS, "", "Tarnwickfell", "tarnwickfell", "",
      ""};
  // A replay's report: the levels the run loaded and the best score it
  // reached (the menu sets the score back to 0 after every game).
  double best = 0;
  twf::JournalHooks hooks;
  hooks.observe = [&](bool) { best = std::max(best, twf::runState.score); };
  hooks.summary = [&] {
    std::string levels;
    for (const std::string &name : console::journal::filesRead()) {
      std::string number = twf::levelNumberInName(name);
      if (!number.empty()) levels += " " + number;
    }
    return "levels" + levels + "\nscore" + console::numberText(best) + "\n";
  };
  hooks.describeCutOff = describeCutOff;
  hooks.nothingToGoBackTo = nothingToGoBackTo;
  hooks.pausedLook = pausedLook;
  return twf::programMain(
      argc, argv, info, gameOptions(),
      [](const twf::CommandLine &line) {
        if (!line.has("--level")) twf::startGame();
        twf::runState.levelFile = console::fromWorkingDirectory(line.value("--level"));
        twf::startGameWithLevelFile();
      },
      hooks);
}
