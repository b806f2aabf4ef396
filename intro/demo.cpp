/*
 * Draws the player's "#" and the object caption for the demonstrations, either with the playfield
 * scrolling or with it standing still.
 */
#include "intro/demo.h"

#include <string>

#include "common/display.h"
#include "console/console.h"
#include "intro/background_strip.h"
#include "intro/intro_state.h"
#include "intro/intro_wait.h"

namespace twf {

namespace {

constexpr int CAPTION_COLOR = 12;

// The row is blanked across its full width first, so a short caption leaves no tail of a longer
// one.
void showCaptionLine(int row, const std::string &label, const std::string &text) {
  console::setColor(display.textColor, 0);
  console::setCursor(row, 1);
  console::writeLine(std::string(console::SCREEN_COLS, ' '));
  console::setCursor(row, 1);
  console::writeText(label);
  console::setColor(CAPTION_COLOR, 0);
  console::writeLine(text);
}

}  // namespace

void showObject() {
  showCaptionLine(20, "     Object : ", intro.objectTitle);
  showCaptionLine(22, "Discription : ", intro.objectText);
}

void demoFrame() {
  console::setCursor(intro.demoRow, static_cast<int>(console::roundHalfEven(intro.demoCol)));
  console::setColor(display.textColor, 0);
  console::writeLine("#");
  scrollFrame();
}

// tileColor is set before the wait, so `after` goes back in the playfield's colour, and callers
// passing no character are left with that colour too.
void demoStep(int row, int col, std::optional<char> after) {
  console::setCursor(row, col);
  console::setColor(display.textColor, 0);
  console::writeLine("#");
  console::setColor(display.tileColor, 0);
  introWait();
  if (after) {
    console::setCursor(row, col);
    console::writeLine(std::string(1, *after));
  }
}

}  // namespace twf
