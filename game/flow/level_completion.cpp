/*
 * Draws the framed message, walks the player's glyph over it and then leaves play by exception.
 * showPlansAndScore calls completeLevel once no plans are left. Each cell of the walk goes through
 * walkStep, which draws the glyph, waits in stepPause and overwrites it. The last plan's points
 * are not yet in the score at that moment, so lastPlanPending carries them to whatever comes next.
 */
#include "game/flow/level_completion.h"

#include <string>

#include "common/display.h"
#include "common/error_report.h"
#include "common/glyphs.h"
#include "console/console.h"
#include "game/engine/cells.h"
#include "game/engine/play_state.h"
#include "game/flow/run_state.h"
#include "game/flow/score.h"
#include "game/flow/screens.h"

namespace twf {

namespace {

constexpr int PICTURE_TOP_ROW = 10;
constexpr int GOOD_JOB_BLINK_COLOR = 20;  // red, blinking
constexpr int WALKER_COLOR = 15;

int frameColor() { return display.displayKind == "Color" ? 15 : 3; }

// One step of the walk: the glyph, the pause, then the restore character.
void walkStep(int row, int col, int glyphColour, char restore, int restoreColour = KEEP_COLOR) {
  console::setCursor(row, col);
  console::setColor(glyphColour, 0);
  console::writeText(std::string(1, PLAYER_GLYPH));
  // stepPause also puts the cursor back on this cell. Without that the restore character would
  // land one column to the right and the glyph would stay.
  stepPause(row, col);
  if (restoreColour != KEEP_COLOR) console::setColor(restoreColour, 0);
  console::writeText(std::string(1, restore));
}

void drawPicture() {
  const std::string ladder = console::cp437("├─┤");
  const std::string top = console::cp437("╔══════════════════════════════════════╗");
  const std::string bottomless = console::cp437("║                                      ║");
  const std::string indent(16, ' ');
  console::setCursor(PICTURE_TOP_ROW, 1);
  // The empty line moves down from row 10, so the border is on row 11, the two texts on rows 12
  // and 14 and the floor on row 15. The fixed positions in completeLevel depend on this.
  console::writeLine("");
  console::writeLine(indent + ladder + top + ladder);
  console::writeLine(indent + ladder + console::cp437("║             Good Job !!!             ║") + ladder);
  console::writeLine(indent + ladder + bottomless + ladder);
  console::writeLine(indent + ladder + console::cp437("║      Prepare for the next level      ║") + ladder);
  console::writeLine(std::string(79, FLOOR_SHADE));
}

}  // namespace

void stepPause(int row, int col) {
  waitSeconds(0.01);
  console::setCursor(row, col);
}

void completeLevel() {
  console::clearScreen();
  console::showCursor(false);
  console::setColor(frameColor(), 0);
  drawPicture();
  console::setCursor(12, 34);
  console::setColor(GOOD_JOB_BLINK_COLOR, 0);
  console::writeText("Good Job !!!");
  console::setCursor(14, 27);
  console::setColor(9, 0);
  console::writeText("Prepare for the next level");
  console::setColor(display.textColor, 0);
  if (!switches.soundOff) {
    for (int f = 37; f <= 197; f += 10) console::tone(f, 1);
  }
  for (int col = 1; col <= 16; ++col) walkStep(14, col, display.textColor, SPACE);
  walkStep(14, 17, WALKER_COLOR, RAIL_LEFT, frameColor());
  // Column 18 is the middle of the left ladder: 16 columns of indent, then the rail at 17.
  for (int row = 14; row >= 11; --row) walkStep(row, 18, WALKER_COLOR, ROPE, frameColor());
  for (int col = 18; col <= 61; ++col) walkStep(10, col, WALKER_COLOR, SPACE);
  static const int leap[7][2] = {{9, 62}, {8, 65}, {7, 68}, {6, 71}, {6, 74}, {7, 77}, {8, 80}};
  for (const auto &cell : leap) walkStep(cell[0], cell[1], WALKER_COLOR, SPACE);
  waitSeconds(2);
  console::clearScreen();
  // Counts on from the text of the level just played: "7" gives 8. In random mode startLevel
  // replaces the result.
  runState.levelNumber = static_cast<int>(console::numberFromText(runState.levelNumberText)) + 1;
  // Has to be set before countLastPlanAtRunEnd, which adds nothing without it.
  runState.lastPlanPending = true;
  // One level file played by itself: nothing follows it.
  if (!runState.levelFile.empty()) {
    countLastPlanAtRunEnd();
    throw LeavePlay{Screen::EndRunScoreCheck};
  }
  throw LeavePlay{Screen::StartLevel};
}

}  // namespace twf
