/*
 * Detects the display and, when it is of the "Mono" kind, shows a sample playfield for adjusting
 * the monitor. The tiles are drawn first in tileColor, then the figures are written over them in
 * the brighter FIGURE_COLOR, which gives the contrast that the text asks the user to tune. The
 * screen stays until a key arrives, and Esc leaves through endIntroduction.
 */
#include "intro/monitor_check.h"

#include <string>

#include "common/display.h"
#include "common/keys.h"
#include "console/console.h"
#include "intro/intro_wait.h"

namespace twf {

namespace {

constexpr int FIGURE_COLOR = 15;
constexpr int PLAYFIELD_FIRST_ROW = 5;
const std::string HOME(1, '\x0B');  // cursor home, so that rows 23 and 25 never scroll

// Fourteen lines from row 5 on fill rows 5 to 18, which leaves the instructions from row 20 free.
// The text is UTF-8 here and goes through cp437 before it is written.
const char *const PLAYFIELD[] = {
    "                  ════▐═════├─┤══",
    "                      ▌     ├─┤",
    "                      ▐     ├─┤                                              ",
    "                      ▌    ■├─┤ ■ *  ■    ■    ■ #  ■    ■    ■    ■         ",
    "                      ▐    ════════├─┤════├─┤══════▐═════════════════        ",
    "                                   ├─┤    ├─┤      ▌                         ",
    "                                   ├─┤    ├─┤      ▐                         ",
    "     ■   ■   ■   ■   ■             ├─┤    ├─┤      ▌                       ══",
    "     ════├─┤══════════╗            ├─┤    ├─┤      ▐                     ══  ",
    "         ├─┤          ║            ├─┤    ├─┤      ▌                   ══    ",
    "         ├─┤          ║            ├─┤    ├─┤      ▐                 ══     ",
    "         ├─┤          ║            ├─┤             ▌               ══        ",
    "║   ■  ■ ├─┤■  ■  ■  ■║    ■   ■   ├─┤ ■   ■   ■   ▐  ■   ■    ■   ■   ■   ■  ║",
    "╚═════════════════════════════════════════════════════════════════════════════╝",
};

struct Figure {
  int row;
  int col;
  const char *text;
};

// Positions are 1-based screen cells and must match the drawing: row 8 is PLAYFIELD[3], whose 50th
// character is "#" and 35th is "*". These two are therefore redrawn in place, only brighter.
const Figure FIGURES[] = {{8, 50, "#"}, {8, 35, "*"}, {15, 11, "*"}, {13, 72, "*"}};

void writeAt(int row, int col, const std::string &text) {
  console::setCursor(row, col);
  console::writeLine(text);
}

// An empty string from pollKey means that no key is waiting, so the loop polls again until there
// is one.
std::string waitForKey() {
  for (;;) {
    std::string key = console::pollKey();
    if (!key.empty()) return key;
  }
}

}  // namespace

void showMonitorCheck() {
  console::setColor(FIGURE_COLOR, 0);
  console::clearScreen();
  console::writeLine(console::cp437("You are using a monochrome monitor.....│"));
  console::showCursor(false);
  console::writeLine(console::cp437("───────────────────────────────────────┘"));

  console::setCursor(PLAYFIELD_FIRST_ROW, 1);
  console::setColor(display.tileColor, 0);
  for (const char *line : PLAYFIELD) console::writeLine(console::cp437(line));

  console::setColor(FIGURE_COLOR, 0);
  for (const Figure &f : FIGURES) writeAt(f.row, f.col, f.text);

  writeAt(20, 5, "      Please  adjust  your  monitor's controls so that the playfield is");
  writeAt(21, 5, "just visable and so that the 3 enemies (*) and  your  character (#) are");
  writeAt(22, 5, "bright and easily seen.  This will help you during play, so the enemies");
  console::setCursor(23, 5);
  console::writeText("will not blend in with the background (and be impossible to see)." + HOME);
  console::setCursor(25, 25);
  console::writeText("<<<Press any key to continue>>>" + HOME);

  if (waitForKey() == KEY_ESC) endIntroduction();
}

void detectIntroDisplay() {
  // Detection has to come first because it is what settles displayKind, tested on the next line.
  detectDisplay();
  if (display.displayKind == "Mono") showMonitorCheck();
}

}  // namespace twf
