/*
 * Plays the six object demonstrations as fixed scripts over the shared intro state. Each script
 * sets the caption, then mixes frames, in which the strip scrolls under a player standing still,
 * with steps, in which the player moves over a resting strip. The scripts run in one order only:
 * each starts at the column where the one before stopped, so a changed count or column shifts
 * everything after it.
 */
#include "intro/sections.h"

#include <string>

#include "common/display.h"
#include "common/glyphs.h"
#include "console/console.h"
#include "intro/demo.h"
#include "intro/intro_state.h"

namespace twf {

namespace {

constexpr int ENDING_COLOR = 2;
constexpr int PLANS_CLEARED = 45;  // the plans lie in the first 45 characters of the segment

int playerCol() { return static_cast<int>(console::roundHalfEven(intro.demoCol)); }

void beginSection(const std::string &title, const std::string &text) {
  intro.objectTitle = title;
  intro.objectText = text;
  showObject();
}

void frames(int count) {
  for (int i = 0; i < count; ++i) demoFrame();
}

// The position stays in intro afterwards, so later frames and jumps start from here.
void framesAt(int count, int row, int col) {
  intro.demoRow = row;
  intro.demoCol = static_cast<float>(col);
  frames(count);
}

// Both end rows are included; a fromRow below toRow on the screen draws nothing.
void stepsDown(int col, int fromRow, int toRow, std::optional<char> after) {
  for (int row = fromRow; row <= toRow; ++row) demoStep(row, col, after);
}

void stepsUp(int col, int fromRow, int toRow, std::optional<char> after) {
  for (int row = fromRow; row >= toRow; --row) demoStep(row, col, after);
}

void stepsAlong(int row, int fromCol, int toCol, std::optional<char> after) {
  for (int col = fromCol; col <= toCol; ++col) demoStep(row, col, after);
}

// A jump over a low wall from row 11 up to row 8 and down again. The column
// drifts in single precision and is rounded when the player is drawn, so
// the arc leans forward unevenly.
void jumpOver(float upStep, float lift) {
  constexpr int ROWS[] = {11, 10, 9, 8, 9, 10, 11};
  constexpr int TOP = 3;
  constexpr float DOWN_STEP = 0.1f;
  for (int i = 0; i < 7; ++i) {
    demoStep(ROWS[i], playerCol(), SPACE);
    if (i <= TOP) intro.demoCol += upStep;
    if (i == TOP) intro.demoCol += lift;
    if (i > TOP) intro.demoCol += DOWN_STEP;
  }
}

void demonstrateLadder() {
  beginSection("Ladder", "You can move vertically on, jump to, and drop off of ladders.");
  framesAt(28, 11, 10);
  stepsUp(10, 11, 9, ROPE);
  stepsAlong(8, 10, 17, SPACE);
  stepsDown(17, 9, 11, ROPE);
  framesAt(5, 11, 17);
}

void demonstrateVine() {
  beginSection("Vine", "You may slide down vines.  They are too slippery to climb up.");
  framesAt(18, 11, 17);
  stepsUp(17, 11, 9, ROPE);
  stepsAlong(8, 17, 26, SPACE);
  demoStep(9, 26, VINE_LEFT);
  demoStep(10, 26, VINE_RIGHT);
  framesAt(5, 11, 26);
}

void demonstrateRope() {
  beginSection("Rope", "May be crossed by hand, or by walking on.");
  framesAt(21, 11, 26);
  stepsUp(26, 11, 10, ROPE);
  // The cell is read before the player covers it, so whatever the strip shows there is put back,
  // not a fixed character.
  for (int col = 26; col <= 43; ++col) {
    char shown = static_cast<char>(console::readCell(9, col));
    demoStep(9, col, shown);
  }
  demoStep(10, 43, std::nullopt);  // the next frame redraws the row
  framesAt(5, 11, 43);
}

void demonstrateWall() {
  beginSection("Wall", "If a wall isn't far off the ground, it can be jumped over.");
  framesAt(23, 11, 43);
  jumpOver(0.5f, 0.0f);
  frames(9);
  jumpOver(0.2f, 1.0f);
  frames(5);
}

void demonstrateSecretPlans() {
  beginSection("Secret Plans", "Worth 50 points each, and must be obtained to clear levels");
  frames(16);
  constexpr int WALK_CELLS = 16;
  // The first step is drawn without moving, so 16 steps cover columns 47 to 62 and the player
  // stops on the last one.
  for (int i = 0; i < WALK_CELLS; ++i) {
    if (i > 0) intro.demoCol += 1.0f;
    demoStep(11, playerCol(), SPACE);
  }
  // Row 11 is index 2 of the strip. The plans must go from the strip as well as from the screen,
  // or the next frames would draw them again. Replacing 45 characters by 45 keeps the rest of the
  // segment in its columns.
  std::string &plans = intro.backgroundStrip.segments[11 - STRIP_FIRST_ROW][2];
  plans.replace(0, PLANS_CLEARED, std::string(PLANS_CLEARED, SPACE));
  frames(5);
}

void demonstrateEnemies() {
  beginSection("The Enemies", "Even brushing against one is fatal.  Avoid at all costs.");
  // The flag is on for exactly these 18 frames.
  intro.enemyComing = true;
  frames(18);
  intro.enemyComing = false;
}

}  // namespace

void runSections() {
  demonstrateLadder();
  demonstrateVine();
  demonstrateRope();
  demonstrateWall();
  demonstrateSecretPlans();
  demonstrateEnemies();
}

void showEnding() {
  // The player was last drawn at this column; the "#" now goes one cell to its left, so with
  // column 62 it lands on 61 and the cry starts at 58.
  int caught = playerCol();
  console::setColor(display.textColor, 0);
  console::setCursor(11, caught - 1);
  console::writeLine("#");
  console::setColor(ENDING_COLOR, 0);
  console::setCursor(10, caught);
  console::writeLine("/");
  console::setCursor(9, caught - 4);
  console::writeLine("Arrrggg!!!");
}

}  // namespace twf
