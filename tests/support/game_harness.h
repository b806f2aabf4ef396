// Starting the game headless in a scratch directory:
//
//   class MyTest : public GameTest {};
//   TEST_F(MyTest, ...) {
//     KeyScript script;
//     script.when("Please choose 1 - 5 :", "5").when("Please confirm", "y");
//     script.install();
//     console::headless::RunResult result = runStartGame();
//   }
//
// Header-only on purpose: the game's code is in twf_game, which the shared
// support library does not link, so these are compiled into the game tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/display.h"
#include "common/error_messages.h"
#include "common/field_editor.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/headless/headless.h"
#include "game/engine/play_state.h"
#include "game/flow/high_score_table.h"
#include "game/flow/run_state.h"
#include "game/shell/start_game.h"
#include "tests/support/data_files.h"
#include "tests/support/key_script.h"
#include "tests/support/temp_dir.h"

namespace twf::test {

inline constexpr double GAME_START_SECONDS = 43200.0;

// The main menu's prompt, shown whenever the menu waits for a choice.
inline const std::string MENU_PROMPT = "Please choose 1 - 5 :";

// A fresh headless console whose files and programs are found in dir,
// virtual time limited to idleSeconds, and the game's records at their
// program-start values.
inline void resetGame(const TempDir &dir, bool mono = false, double idleSeconds = 600) {
  console::headless::reset(GAME_START_SECONDS, dir.path());
  console::headless::setMonochrome(mono);
  console::headless::setIdleLimit(idleSeconds);
  console::setProgramDirectory(dir.path());
  runState = RunState{};
  play = PlayState{};
  switches = PlaySwitches{};
  settings = Settings{};
  display = Display{};
  errorMessages = ErrorMessageTable{};
  highScores = HighScoreTable{};
  allowedNameChars.clear();
  editFieldState = EditField{};
  insertMode = false;
  cursorGlyph.clear();
  lastKey.clear();
  boxFrame = BoxFrame{};
}

// startGame() to the end of the program.
inline console::headless::RunResult runStartGame() {
  return console::headless::run([] { startGame(); });
}

// A scratch directory holding the shipped data files, and a reset game.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installDataFiles(dir);
    resetGame(dir);
  }
  TempDir dir;
};

}  // namespace twf::test
