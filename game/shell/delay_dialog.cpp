/*
 * Asks for two digits after a printed decimal point and turns them into the play loop's delay.
 * changeDelay() draws the dialog once and then polls keys until it can return to the menu. The
 * setting changes in memory first and is written to disk afterwards, so a failed write costs only
 * the stored copy.
 */
#include "game/shell/delay_dialog.h"

#include <string>

#include "common/display.h"
#include "common/keys.h"
#include "common/settings.h"
#include "console/console.h"
#include "game/shell/save_failure.h"

namespace twf {
namespace {

void drawDelayDialog() {
  console::setColor(display.textColor, 0);
  console::clearScreen();
  console::setCursor(1, 1);
  console::writeLine("CHANGE DELAY TIME             Current setting : " +
                     console::numberText(settings.delaySeconds));
  console::writeLine(std::string(80, '_'));
  console::setCursor(7, 1);
  console::writeLine("       The delay time is an amount of time the program will wait until the ");
  console::writeLine("screen is updated (with the position of your character and the three enemies)...");
  console::setCursor(15, 1);
  console::writeLine("Please enter a new delay time (.00 - .99) or ENTER/ESC to abort.");
  console::setCursor(18, 1);
  console::writeText("New delay time :.");
}

constexpr int FAILURE_ROW = 20;

bool isDigitKey(const std::string &key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

}  // namespace

Screen changeDelay() {
  drawDelayDialog();
  console::showCursor(true);
  // Empty until the first digit arrives, which is how the loop tells the first digit from the
  // second.
  std::string firstDigit;
  for (;;) {
    std::string key = console::pollKey();
    // pollKey() does not wait; an empty string means no key has been pressed yet.
    if (key.empty()) continue;
    if (key == KEY_ENTER || key == KEY_ESC) return Screen::MainMenuDraw;
    if (!isDigitKey(key)) continue;
    console::writeText(key);
    if (firstDigit.empty()) {
      firstDigit = key;
      continue;
    }
    // The second digit completes the number without Enter: keys 2 and 5 form ".25", so the delay
    // becomes 0.25 seconds. Two digits keep it within .00 to .99.
    settings.delaySeconds = console::toSingle(console::numberFromText("." + firstDigit + key));
    // The new delay holds for this run even when it cannot be stored.
    try {
      writeDelayFile(settings.pathPrefix + "delay", settings.delaySeconds);
    } catch (const console::ConsoleError &e) {
      showSaveFailure(FAILURE_ROW, e.number);
    }
    return Screen::MainMenuDraw;
  }
}

}  // namespace twf
