/*
 * Runs the main menu and the two ways out of the game, the level editor and the exit prompt. The
 * entries form a chain: enterMainMenu() resets the screen, enterMainMenuHandler() turns the cursor
 * on and installs the error handler, and runMainMenu() draws and reads keys. A screen that returns
 * to a later entry skips the earlier steps, so the entry chosen must suit the cursor state it
 * leaves behind.
 */
#include "game/shell/main_menu.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/display.h"
#include "common/field_editor.h"
#include "common/glyphs.h"
#include "console/console.h"
#include "game/flow/run_state.h"
#include "game/shell/game_error.h"

namespace twf {
namespace {

constexpr int HEADING_COLOR = 14;
constexpr int HEADING_BACKGROUND = 1;
constexpr int PROMPT_COLOR = 9;
constexpr int BLINKING_GREEN = 18;
constexpr int BLUE = 1;
constexpr int EXIT_TEXT_COLOR = 6;
// Ends the texts on the two bottom rows, so that the cursor does not stay behind them.
constexpr char CURSOR_HOME = '\x0b';

const char *const CHOICES[] = {
    " 1  -  Play Level(s)", " 2  -  Change delay time", " 3  -  Go to level creator",
    " 4  -  High Scores",   " 5  -  Exit To DOS",
};

constexpr std::string_view VERSION_TEXT = " Version Number : 1.1";
constexpr std::string_view CREDIT_TEXT = "Enjoy playing";
constexpr std::size_t VERSION_LINE_LENGTH = 78;
static_assert(CREDIT_TEXT.size() == 13, "the credit fills columns 66-78");

constexpr std::string_view BANNER_TEXT =
    "Tarnwickfell!  Thanks for playing.  The secret plans await your next visit....";
static_assert(BANNER_TEXT.size() == 78, "the banner line is 78 characters");

std::string versionLine() {
  // 78 - 21 - 13 leaves 44 blanks. The sizes are unsigned, so the two texts together must not
  // exceed 78 characters or the gap wraps to a huge number.
  std::size_t gap = VERSION_LINE_LENGTH - VERSION_TEXT.size() - CREDIT_TEXT.size();
  return std::string(VERSION_TEXT) + std::string(gap, ' ') + std::string(CREDIT_TEXT);
}

void drawMainMenu() {
  console::setColor(15, 0);
  console::clearScreen();
  console::setCursor(2, 25);
  console::setColor(HEADING_COLOR, HEADING_BACKGROUND);
  console::writeLine("*** Tarnwickfell Main Menu ***");
  // Each draw of the menu drops the last score, so a high-score entry must be made before control
  // comes back here.
  runState.score = 0;
  console::setColor(display.textColor, 0);
  // The five choices land on rows 7, 9, 11, 13 and 15.
  int row = 7;
  for (const char *choice : CHOICES) {
    console::setCursor(row, 27);
    console::writeLine(choice);
    row += 2;
  }
  console::setCursor(MAIN_MENU_PROMPT_ROW, 1);
  console::setColor(PROMPT_COLOR, 0);
  console::writeText("Please choose 1 - 5 :");
  console::setColor(display.textColor, 0);
  console::setCursor(24, 1);
  console::writeText(std::string(79, WALL_H) + CURSOR_HOME);
  console::setCursor(25, 1);
  console::writeText(versionLine() + CURSOR_HOME);
  // The prompt text is 21 characters long, so column 22 puts the cursor right behind it.
  console::setCursor(MAIN_MENU_PROMPT_ROW, MAIN_MENU_PROMPT_COL);
}

// The screen a menu key leads to; keys without a screen are ignored.
std::optional<Screen> menuChoice(const std::string &key) {
  // Only the lower-case letter is matched; "P" is ignored like other unknown keys.
  if (key == "p") return Screen::ChangePath;
  if (key == "1") return Screen::LevelSelection;
  if (key == "2") return Screen::ChangeDelay;
  if (key == "3") return Screen::RunEditor;
  if (key == "4") return Screen::HighScores;
  if (key == "5") return Screen::ConfirmExit;
  return std::nullopt;
}

std::string waitKey() {
  for (;;) {
    std::string key = console::pollKey();
    if (!key.empty()) return key;
  }
}

}  // namespace

Screen enterMainMenu() {
  console::showCursor(false);
  console::hideKeyLine();
  console::setColor(display.textColor, 0);
  console::clearScreen();
  return Screen::MainMenuHandler;
}

Screen enterMainMenuHandler() {
  console::showCursor(true);
  // From here on, console errors that reach runGame() go to handleGameError(). Dialogs that return
  // to MainMenuDraw rely on this having been done already.
  console::onError(handleGameError);
  return Screen::MainMenuDraw;
}

Screen runMainMenu() {
  drawMainMenu();
  for (;;) {
    lastKey = waitKey();
    // An empty optional keeps the loop waiting without drawing the menu again.
    if (std::optional<Screen> next = menuChoice(lastKey)) return *next;
  }
}

void goToLevelCreator() {
  console::showCursor(false);
  console::clearScreen();
  console::setColor(BLINKING_GREEN, BLUE);
  console::setCursor(1, 1);
  console::writeLine("Loading level creator....");
  // Control does not come back from here; an error raised by the start travels up to runGame().
  console::runProgram("twfmake.exe");
}

Screen confirmExit() {
  console::clearScreen();
  console::showCursor(false);
  console::setColor(BLINKING_GREEN, BLUE);
  console::setCursor(5, 1);
  console::writeLine("Exit to DOS...");
  console::setColor(EXIT_TEXT_COLOR, 0);
  console::setCursor(9, 1);
  console::writeLine("Please confirm by pressing Y, or N to return to the menu....");
  for (;;) {
    lastKey = waitKey();
    // The handler entry rather than the draw entry, because the cursor was switched off above and
    // has to come on again.
    if (lastKey == "n" || lastKey == "N") return Screen::MainMenuHandler;
    if (lastKey == "y" || lastKey == "Y") break;
  }
  console::clearScreen();
  console::setCursor(1, 1);
  console::writeLine(std::string(BANNER_TEXT));
  console::setCursor(3, 1);
  console::writeLine(std::string(console::SCREEN_COLS, WALL_H));
  console::writeLine("");
  console::writeLine("");
  // Ends the program with the banner still on the screen, which is why nothing is returned after
  // it.
  console::endProgram();
}

}  // namespace twf
