/*
 * Waits on the console clock and shows error messages by two routes. The game and editor route
 * takes its text from the table already in memory, while the introduction's route reads the file
 * during the error itself. Both share the same heading and message steps, then end the program
 * with a failing status.
 */
#include "common/error_report.h"

#include "common/display.h"
#include "common/error_messages.h"
#include "console/console.h"

namespace twf {
namespace {

constexpr double SECONDS_PER_DAY = 86400.0;
constexpr int LOOKING_UP_COLOR = 26;  // light green, blinking
constexpr int MESSAGE_ROW = 3;
constexpr int END_CURSOR_ROW = 10;
// A program that ends on its error screen has failed.
constexpr int ERROR_EXIT_STATUS = 1;

void showLookingItUp() {
  console::setColor(display.textColor, 0);
  console::writeLine("Error :");
  console::setCursor(MESSAGE_ROW, 1);
  console::setColor(LOOKING_UP_COLOR, 0);
  console::writeLine("Looking it up....");
  console::setColor(display.textColor, 0);
}

void showMessage(const std::string &message) {
  console::setCursor(MESSAGE_ROW, 1);
  // Blanks the 17 characters of "Looking it up....", whose tail would otherwise show behind a
  // shorter message.
  console::writeLine(std::string(20, ' '));
  console::setCursor(MESSAGE_ROW, 1);
  console::writeLine(message);
}

// The scan of "errors.doc" for one number; see lookUpErrorForIntro.
std::string scanErrorFile(int errorNumber) {
  console::openInput(ERROR_FILE_NAME);
  std::string message;
  for (;;) {
    double number = console::numberFromText(console::readField());
    if (number == errorNumber) {
      message = console::readLine();
      break;
    }
    console::readField();
    // A 0 ends the scan: its text field is already read, one more field is skipped, and the rest
    // of that line becomes the fallback.
    if (number == 0) {
      console::readField();
      message = console::readLine();
      break;
    }
  }
  console::closeFile();
  return message;
}

}  // namespace

void waitSeconds(double seconds) {
  double start = console::clockSeconds();
  double target = start + seconds;
  for (;;) {
    double now = console::clockSeconds();
    // Started at 86399 for 2 seconds, the target is 86401; a reading of 1 after midnight becomes
    // 86401 and ends the wait.
    if (now < start) now += SECONDS_PER_DAY;
    if (now >= target) return;
  }
}

std::string errorScreenMessage(int errorNumber) {
  const std::string &text = errorMessageFor(errorNumber);
  if (!text.empty()) return text;
  return "Error Number" + console::numberText(errorNumber) +
         ".  Can't find an error message for this number.";
}

void showErrorScreen(const std::string &message) {
  console::clearScreen();
  showLookingItUp();
  showMessage(message);
}

void showErrorAndEnd(int errorNumber) {
  showErrorScreen(errorScreenMessage(errorNumber));
  console::setCursor(END_CURSOR_ROW, 1);
  console::endProgram(ERROR_EXIT_STATUS);
}

void lookUpErrorForIntro(int errorNumber) {
  console::clearScreen();
  showLookingItUp();
  // The scan finishes before showMessage starts, so "Looking it up...." stays on screen if reading
  // fails.
  showMessage(scanErrorFile(errorNumber));
  console::setColor(display.tileColor, 0);
  for (int row = MESSAGE_ROW + 1; row <= console::SCREEN_ROWS; ++row) {
    console::setCursor(row, 1);
    console::writeText(std::string(79, ' ') + '\x0b');
  }
  console::setCursor(END_CURSOR_ROW, 1);
  console::endProgram(ERROR_EXIT_STATUS);
}

}  // namespace twf
