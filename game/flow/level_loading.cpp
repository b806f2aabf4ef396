#include "game/flow/level_loading.h"

#include <string>

#include "common/display.h"
#include "common/error_report.h"
#include "common/glyphs.h"
#include "common/level_file.h"
#include "common/settings.h"
#include "console/console.h"
#include "game/engine/cells.h"
#include "game/engine/play_state.h"
#include "game/flow/run_state.h"
#include "game/flow/screens.h"

namespace twf {

namespace {

constexpr int DARK_TILE_COLOR = 0;
constexpr double DAMAGED_LEVEL_SECONDS = 3;
constexpr int TILE_COLOR = 3;

// "Level 12" has 8 characters and starts at column 36; an odd length gives a half, which goes to
// the even column, so 7 characters also start at 36.
int centredColumn(const std::string &text) {
  return static_cast<int>(console::roundHalfEven((80.0 - static_cast<double>(text.size())) / 2.0));
}

void writeAt(int row, int col, const std::string &text, int colour) {
  console::setCursor(row, col);
  console::setColor(colour, 0);
  console::writeText(text);
}

// Text k of the rows on screen row k + 1 from column 2. A hand-made row
// longer than the playfield is cut at column 79, so that it can neither
// overwrite the frame nor wrap onto the next row and scroll the screen.
void showRow(int k, int colour) {
  console::setCursor(k + 1, 2);
  console::setColor(colour, 0);
  console::writeText(runState.rows[k].substr(0, PLAY_ROW_LENGTH));
}

// A level file that is there but cannot be played ends the run like a
// missing one, after the error screen has said which level and why.
[[noreturn]] void endRunOnDamagedLevel(const std::string &reason) {
  console::showCursor(false);
  console::setColor(display.textColor, 0);
  showErrorScreen("Level " + runState.levelNumberText + " is damaged: " + reason);
  // The selection dialog shows this text, so its number field comes up empty next time.
  runState.selectedLevelText.clear();
  waitSeconds(DAMAGED_LEVEL_SECONDS);
  runState.levelFileOpening = false;
  throw LeavePlay{Screen::EndRunScoreCheck};
}

}  // namespace

void loadLevel() {
  PlayLevelFile level;
  try {
    level = readLevelFileForPlay(!runState.levelFile.empty()
                                     ? runState.levelFile
                                     : settings.pathPrefix + levelFileName(runState.levelNumberText));
  } catch (const LevelFileDamaged &damaged) {
    endRunOnDamagedLevel(damaged.what());
  }
  for (int i = 1; i <= LEVEL_ROWS; ++i) runState.rows[i] = level.rows[i];
  runState.title = level.title;
  LevelStart &start = runState.levelStart;
  start.playerRow = level.playerRow;
  start.playerCol = level.playerCol;
  for (int k = 1; k <= 3; ++k) {
    start.enemyRow[k] = level.enemyRow[k];
    start.enemyCol[k] = level.enemyCol[k];
  }
  start.plansLeft = level.plansLeft;
  placeActorsAtLevelStart();
}

// Sets cells and the plan count only. The characters under the actors stay as they were, which is
// why restartLevel clears them itself.
void placeActorsAtLevelStart() {
  const LevelStart &start = runState.levelStart;
  play.playerRow = start.playerRow;
  play.playerCol = start.playerCol;
  for (int k = 1; k <= 3; ++k) {
    play.enemyRow[k] = start.enemyRow[k];
    play.enemyCol[k] = start.enemyCol[k];
  }
  play.plansLeft = start.plansLeft;
}

void halfSecondPause() { waitSeconds(0.5); }

void revealPause() { waitSeconds(REVEAL_PAUSE_SECONDS); }

void showLevelTitle() {
  console::clearScreen();
  console::showCursor(false);
  // Only a key typed while the title shows may switch dark mode: one typed
  // during the last level's "Good Job" walk would otherwise come first.
  console::flushKeys();
  std::string label = "Level " + runState.levelNumberText;
  int labelCol = centredColumn(label);
  int titleCol = centredColumn(runState.title);
  display.tileColor = switches.darkMode ? DARK_TILE_COLOR : TILE_COLOR;
  for (int colour : {8, 7, display.textColor, 7, 8, 0}) {
    writeAt(TITLE_LABEL_ROW, labelCol, label, colour);
    writeAt(TITLE_ROW, titleCol, runState.title, colour);
    halfSecondPause();
  }
  std::string key = console::pollKey();
  if (key == "i" || key == "I") {
    switches.darkMode = !switches.darkMode;
    display.tileColor = switches.darkMode ? DARK_TILE_COLOR : TILE_COLOR;
  }
  revealLevel();
}

void revealLevel() {
  console::clearScreen();
  console::showCursor(false);
  drawInvisibleFrame();
  const int tile = display.tileColor;
  showRow(11, 8);
  showRow(12, 8);
  revealPause();
  showRow(10, 8);
  showRow(13, 8);
  showRow(11, 7);
  showRow(12, 7);
  revealPause();
  // The two halves mirror each other around rows 11 and 12: 10 pairs with 13, and 2 with 21. The
  // loop stops at 2 because one more pass would ask for rows 0 and 23, outside the 1 to 22 that
  // exist; the outermost rows are finished below.
  for (int a = 10; a >= 2; --a) {
    int b = 23 - a;
    showRow(a - 1, 8);
    showRow(a, 7);
    showRow(a + 1, tile);
    showRow(b - 1, tile);
    showRow(b, 7);
    showRow(b + 1, 8);
    revealPause();
  }
  showRow(1, 7);
  showRow(2, tile);
  showRow(21, tile);
  showRow(22, 7);
  revealPause();
  showRow(1, tile);
  showRow(22, tile);
}

}  // namespace twf
