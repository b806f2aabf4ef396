/*
 * Shows the one-row notices of a save that failed or has to wait, each written from column 1 in
 * its own colour.
 */
#include "game/shell/save_failure.h"

#include <string>

#include "common/error_report.h"
#include "console/console.h"

namespace twf {
namespace {

constexpr int MESSAGE_COLOR = 14 + console::BLINK_BIT;
constexpr int WAITING_COLOR = 14;
constexpr double MESSAGE_SECONDS = 2;

}  // namespace

void showSaveFailure(int row, int errorNumber) {
  std::string text = "Cannot save: " + errorScreenMessage(errorNumber) + " !!";
  console::setColor(MESSAGE_COLOR, 0);
  console::setCursor(row, 1);
  // Cut one short of the screen width, so that a long error text stays on this row and leaves the
  // last column free.
  console::writeText(text.substr(0, console::SCREEN_COLS - 1));
  waitSeconds(MESSAGE_SECONDS);
}

void showSaveWaiting(int row) {
  console::setColor(WAITING_COLOR, 0);
  console::setCursor(row, 1);
  console::writeText("Waiting for another game to let go of the high scores.....");
}

}  // namespace twf
