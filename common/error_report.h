// Error reporting shared by the programs: the clock wait, the message screen
// of the game and the level editor, and the introduction's lookup that scans
// "errors.doc" at the moment of the error.
#pragma once

#include <string>

namespace twf {

// Returns once the console clock has advanced by seconds. The clock restarts
// at 0 at midnight; a reading below the start counts as a day later.
void waitSeconds(double seconds);

// The text the message screen shows for n: the table's entry, or
// "Error Number <n>.  Can't find an error message for this number.".
std::string errorScreenMessage(int errorNumber);

// The message screen: clears the screen, "Error :", "Looking it up....",
// then message on row 3.
void showErrorScreen(const std::string &message);

// The game's and the editor's message screen for n; ends the program with
// a failing exit status (ProgramEnded).
[[noreturn]] void showErrorAndEnd(int errorNumber);

// The introduction's onError: scans "errors.doc" for n (an entry numbered 0
// supplies the text for numbers without an entry), shows it like
// showErrorAndEnd, blanks rows 4-25 in the tile colour and ends the program, failing.
// Failures while scanning reach the console's own report, since this runs
// inside the handler.
[[noreturn]] void lookUpErrorForIntro(int errorNumber);

}  // namespace twf
