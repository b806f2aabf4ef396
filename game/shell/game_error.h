// The game's error handler.
#pragma once

namespace twf {

// Installed as onError by the main menu's handler entry. A level file that
// is missing while a level starts shows a message for three seconds and goes
// on at the high-score check of the run's end (throws LeavePlay); any other
// error shows the message screen and ends the program.
[[noreturn]] void handleGameError(int errorNumber);

}  // namespace twf
