/*
 * Paints the editor's fixed screen parts, waits for a key on the cursor's cell and writes the
 * short messages of row 1. Cursor position, level text and level number come from the shared
 * editor state at the time of the call. A dialog that has written over the screen hands back a
 * Reentry, and reenterEditing turns it into the parts to redraw.
 */
#include "editor/editing_screen.h"

#include "common/display.h"
#include "common/error_report.h"
#include "common/field_editor.h"
#include "common/glyphs.h"
#include "common/level_file.h"
#include "console/console.h"
#include "editor/state/editor_state.h"

namespace twf {
namespace {

const std::string HOME_CURSOR = "\x0b";  // keeps rows 24 and 25 from scrolling

void writeAt(int row, int col, int fg, int bg, const std::string &text) {
  console::setColor(fg, bg);
  console::setCursor(row, col);
  console::writeText(text);
}

// A blink attribute read back (bit 7) becomes the blinking foreground again.
int foregroundOf(int cellColor) { return (cellColor & 15) | ((cellColor & 128) ? console::BLINK_BIT : 0); }

// Gives up after the set number of empty polls and returns "", which waitKeyOnGrid takes as the
// moment to change the blink phase.
std::string pollUpTo(int polls) {
  for (int i = 0; i < polls; ++i) {
    std::string key = console::pollKey();
    if (!key.empty()) return key;
  }
  return "";
}

}  // namespace

void drawLegendRow24() {
  struct Entry {
    int col;
    const char *text;
    bool bright;
  };
  static const Entry entries[] = {
      {2, "F1 ├─┤  ", false},  {10, "F2 ▐   ", true},  {17, "F3  ═   ", false}, {25, "F4  ║   ", true},
      {33, "F5  ■   ", false}, {41, "F6  *   ", true}, {49, "F7  ╔   ", false}, {57, "F8  ╗   ", true},
      {65, "F9  ╚   ", false}, {73, "F10  ╝ ", true},
  };
  for (const Entry &e : entries) {
    writeAt(24, e.col, e.bright ? display.textColor : 2, 1, console::cp437(e.text) + HOME_CURSOR);
  }
}

void drawLegendRow25() {
  writeAt(25, 2, 2, 1,
          console::cp437("  Shift F2 ▌    M  ") + PLAYER +
              console::cp437("    R  ─      C  Clear Screen         T  Test Screen    ") + HOME_CURSOR);
}

void drawCommandLine() { writeAt(COMMAND_LINE_ROW, COMMAND_LINE_COL, 0, 1, COMMAND_LINE_TEXT); }

void reenterEditing(Reentry how) {
  // The tests widen step by step: Full passes all three, Normal the last two, Short only the last.
  if (how == Reentry::Full) drawLegendRow24();
  if (how == Reentry::Full || how == Reentry::Normal) drawLegendRow25();
  if (how != Reentry::None) drawCommandLine();
}

void showPosition() {
  // The old numbers are blanked first, or a shorter one would leave digits behind.
  writeAt(1, 1, 14, 4, std::string(8, ' '));
  console::setCursor(1, 1);
  // Screen row 2 holds level row 1, so the row is shown less 1, and the column likewise.
  console::writeText(console::numberOutput(editor.editRow - 1) + console::numberOutput(editor.editCol - 1));
}

std::string waitKeyOnGrid() {
  const int row = editor.editRow;
  const int col = editor.editCol;
  const std::string under(1, levelCharAt(row, col));
  // The colour must be read before the block is drawn, or the block's own colour would be put
  // back.
  const int underColor = foregroundOf(console::readCellColor(row, col));
  std::string key;
  // The mouse answers here only, never inside a command's dialog.
  console::acceptMouse(true);
  for (;;) {
    writeAt(row, col, display.textColor, 0, std::string(1, FULL_BLOCK));
    key = pollUpTo(BLINK_POLLS);
    if (!key.empty()) break;
    writeAt(row, col, underColor, 0, under);
    key = pollUpTo(BLINK_POLLS);
    if (!key.empty()) break;
  }
  console::acceptMouse(false);
  // The key may have come while the block was showing, so the cell is restored in either phase.
  writeAt(row, col, underColor, 0, under);
  console::setCursor(row, col);
  lastKey = key;
  return key;
}

void showTitleAndNumber(const std::string &title) {
  if (title != NO_TITLE) writeAt(COMMAND_LINE_ROW, 10, 5, 0, title);
  if (!editor.currentLevelText.empty()) writeAt(COMMAND_LINE_ROW, 27, 6, 0, "L" + editor.currentLevelText);
}

void showEditorMessage(int col, const std::string &text) {
  writeAt(COMMAND_LINE_ROW, col, 14 + console::BLINK_BIT, 0, text);
  waitSeconds(2);
}

}  // namespace twf
