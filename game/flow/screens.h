// The game's screens. Screens never return to their callers: each screen
// function returns the screen that comes next, and runGame() loops over
// them. Code deep inside play leaves with LeavePlay.
#pragma once

namespace twf {

enum class Screen {
  MainMenuFull,     // show cursor off, clear, then handler entry
  MainMenuHandler,  // show cursor, install the error handler, then draw
  MainMenuDraw,     // draw the menu and read keys
  ConfirmExit,
  LevelSelection,
  StartLevel,        // startLevel from step 1 (random choice)
  PlayLevel,         // playLevel from its start of play
  EndRun,            // endRun from step 1 (repeat check)
  EndRunScoreCheck,  // endRun's high-score check (step 2)
  HighScores,        // viewing or new entry, by newScorePending
  ChangeDelay,
  ChangePath,
  RunEditor,  // choice 3: hand over to the level editor
};

// Thrown to leave play (caught, level complete, Esc) or to go on elsewhere
// from an error handler.
struct LeavePlay {
  Screen next;
};

// Runs one screen and returns the next.
Screen runScreen(Screen screen);

// The game's loop over screens; never returns (ends with ProgramEnded).
[[noreturn]] void runGame(Screen first);

}  // namespace twf
