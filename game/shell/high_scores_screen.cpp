/*
 * Shows the high-score table, and either offers to erase it or takes the name for a new score.
 * showHighScores draws the title and frame, then newScorePending picks the mode. In new-entry mode
 * the score is placed in the shared highScores table before anything is typed, so the player sees
 * it in its slot. The name is added there afterwards and the entry is saved. Both modes carry on
 * to the main menu even when the file cannot be written.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "common/display.h"
#include "common/error_report.h"
#include "common/keys.h"
#include "console/console.h"
#include "game/engine/play_loop.h"
#include "game/flow/high_score_table.h"
#include "game/flow/run_state.h"
#include "game/shell/high_scores.h"
#include "game/shell/save_failure.h"

namespace twf {
namespace {

constexpr int TITLE_COLOR = 12;
constexpr int NAME_COLOR = 6;
constexpr int SCORE_COLOR = 5;
constexpr int PROMPT_COLOR = 2;
constexpr int KEY_LETTER_COLOR = 1;
constexpr int NEW_SCORE_COLOR = 20;  // red, blinking
constexpr int FRAME_COL = 16;
constexpr int NAME_COL = 23;
constexpr int SCORE_COL = 56;
constexpr int SCORE_WIDTH = 7;
// Long enough to read the tamper message before the menu comes back.
constexpr double TAMPER_PAUSE_SECONDS = 2.0;

// Entries 1 to 5 fall on rows 6, 8, 10, 12 and 14, the rows that drawFrame numbers.
int entryRow(int entry) { return 4 + 2 * entry; }

// Like BASIC's COLOR with one argument: the background stays.
void setForeground(int fg) { console::setColor(fg, console::screen().bg); }

// The score value rounded to a whole number and right-aligned in seven
// characters; a wider number is written whole behind "%".
std::string scoreField(double value) {
  // In the default rounding mode a half goes to the even neighbour, so 2.5 shows as 2.
  double whole = std::nearbyint(value);
  if (whole == 0) whole = 0;  // no "-0"
  // The largest double has 309 digits before the point, so even a hand-edited score fits.
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.0f", whole);
  std::string text = digits;
  // 1234567 just fills the field; 12345678 comes out as "%12345678".
  if (text.size() > SCORE_WIDTH) return "%" + text;
  return std::string(SCORE_WIDTH - text.size(), ' ') + text;
}

void drawFrame() {
  const std::string top = console::cp437(" ╔═══╤════════════════════════════════╤═════════╗");
  const std::string gap = console::cp437(" ║   │                                │         ║");
  const std::string bottom = console::cp437(" ╚═══╧════════════════════════════════╧═════════╝");
  console::setCursor(5, 1);
  console::setColor(display.tileColor, 0);
  for (int row = 5; row <= 15; ++row) {
    std::string line = gap;
    if (row == 5) line = top;
    if (row == 15) line = bottom;
    // Only even rows get a digit, so the borders on rows 5 and 15 stay intact: row 10 gives (10 -
    // 4) / 2 = 3. Index 3 is right because each CP437 character takes one byte.
    if (row % 2 == 0) line[3] = static_cast<char>('0' + (row - 4) / 2);
    console::setCursor(row, FRAME_COL);
    console::writeLine(line);
  }
}

void drawCommonPart() {
  console::showCursor(false);
  console::clearScreen();
  console::setCursor(1, 33);
  setForeground(TITLE_COLOR);
  console::writeLine("---The Best---");
  drawFrame();
}

void writeScore(int entry) {
  console::setCursor(entryRow(entry), SCORE_COL);
  console::writeText(scoreField(scoreValue(highScores.entries[entry])));
}

void writeName(int entry) {
  console::setCursor(entryRow(entry), NAME_COL);
  console::writeText(highScores.entries[entry].name);
}

Screen viewHighScores() {
  console::setColor(NAME_COLOR, 0);
  for (int k = 1; k <= HIGH_SCORE_ENTRIES; ++k) writeName(k);
  console::setColor(SCORE_COLOR, 0);
  bool tampered = false;
  for (int k = 1; k <= HIGH_SCORE_ENTRIES; ++k) {
    if (highScores.entries[k].scoreText.size() > MAX_SCORE_TEXT_LENGTH) tampered = true;
    writeScore(k);
  }
  setForeground(PROMPT_COLOR);
  // The clear wipes the table just drawn, and the return comes before the key prompt, so a table
  // judged tampered cannot be erased from here.
  if (tampered) {
    console::clearScreen();
    console::setCursor(1, 1);
    console::writeText("The High Score file has been tampered with.....");
    waitSeconds(TAMPER_PAUSE_SECONDS);
    return Screen::MainMenuFull;
  }
  console::setCursor(21, 1);
  console::writeText("Press ");
  setForeground(KEY_LETTER_COLOR);
  console::writeText("C");
  setForeground(PROMPT_COLOR);
  console::writeText(" to ");
  setForeground(display.enemyColor);
  console::writeText("ERASE");
  setForeground(PROMPT_COLOR);
  console::writeLine(" the names and scores....");
  console::setCursor(23, 1);
  console::writeText("Press any other key to continue.....");
  std::string key = waitForKey();
  if (key != "c" && key != "C") return Screen::MainMenuFull;
  try {
    eraseHighScores();
  } catch (const console::ConsoleError &e) {
    // The error can strike while eraseHighScores has the file open, so it is closed before the
    // notice.
    if (console::fileIsOpen()) console::closeFile();
    // Erased for this run all the same.
    highScores = HighScoreTable{};
    showSaveFailure(ERASE_FAILURE_ROW, e.number);
  }
  return Screen::MainMenuFull;
}

std::string typeName(int row) {
  std::string name;
  for (;;) {
    std::string key = console::pollKey();
    if (key.empty()) continue;
    // With an empty name, Enter and Backspace drop through to the character filter below, so an
    // empty name is not accepted.
    if (key == KEY_ENTER && !name.empty()) return name;
    if (key == KEY_BACKSPACE && !name.empty()) {
      // Column of the last character typed: for three letters, 23 + 3 - 1 = 25. The cursor is set
      // again after the blank because writing moves it on.
      int col = NAME_COL + static_cast<int>(name.size()) - 1;
      console::setCursor(row, col);
      console::writeText(" ");
      console::setCursor(row, col);
      name.pop_back();
      continue;
    }
    // Stands after the Enter and Backspace checks, so both still work once the name has 30
    // characters.
    if (name.size() >= MAX_NAME_LENGTH) continue;
    if (key.size() == 1 && allowedNameChars.find(key[0]) != std::string::npos) {
      // Echoes at the current cursor position, so the caller must have put the cursor on the start
      // of the name field.
      console::writeText(key);
      name += key;
    }
  }
}

Screen enterNewScore() {
  runState.scoreBeingEntered = true;
  setForeground(NAME_COLOR);
  // Done before the drawing loop, which then shows the lower entries already moved and the new one
  // with a blank name.
  int slot = placeNewScore(runState.score);
  for (int k = 1; k <= HIGH_SCORE_ENTRIES; ++k) {
    setForeground(SCORE_COLOR);
    writeScore(k);
    setForeground(NAME_COLOR);
    writeName(k);
  }
  setForeground(NEW_SCORE_COLOR);
  console::setCursor(18, 1);
  console::writeLine("You have made one of the top five scores.");
  setForeground(PROMPT_COLOR);
  console::writeLine("");
  console::writeLine("Please enter your name, and then hit the ENTER key.");
  // Drops keys left over from play, which would otherwise be taken as the start of the name.
  console::flushKeys();
  console::setCursor(entryRow(slot), NAME_COL);
  console::showCursor(true);
  console::setColor(NAME_COLOR, 0);
  // The name must be in the table before the save: if the file cannot be read again, saveNewScore
  // writes the table from memory.
  highScores.entries[slot].name = typeName(entryRow(slot));
  // The table keeps the entry for this run even when it cannot be stored.
  try {
    saveNewScore(highScores.entries[slot]);
  } catch (const console::ConsoleError &e) {
    showSaveFailure(SAVE_FAILURE_ROW, e.number);
  }
  runState.scoreBeingEntered = false;
  return Screen::MainMenuHandler;
}

}  // namespace

Screen showHighScores() {
  drawCommonPart();
  if (runState.newScorePending) {
    // Cleared before the entry starts, so the next visit shows the table instead of entering the
    // same score again.
    runState.newScorePending = false;
    return enterNewScore();
  }
  return viewHighScores();
}

}  // namespace twf
