// The game's start-up: display, "delay", key strings, "errors.doc", random
// seed, engine start values, "high", then the main menu.
#pragma once

namespace twf {

// Never returns: ends in the loop over screens, entered at the main menu's
// full entry. A missing or short start-up file ends the program with the
// console's own report, since the error handler is installed only by the
// main menu.
[[noreturn]] void startGame();
// The same, but play starts at once with the level file runState.levelFile
// names (its number from its name, else 1); the main menu follows the game.
[[noreturn]] void startGameWithLevelFile();

}  // namespace twf
