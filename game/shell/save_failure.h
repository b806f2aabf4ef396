// A settings file ("delay", "high") that could not be written: the game
// shows why and goes on with the value it has, as the editor does with a
// level it cannot save; a later "p" can name a path that works.
#pragma once

namespace twf {

// "Cannot save: " and the message for errorNumber on row, column 1, in
// yellow, blinking, for two seconds.
void showSaveFailure(int row, int errorNumber);

// Another program holds the lock on "high": a notice on row, column 1, in
// yellow, while the save waits for it.
void showSaveWaiting(int row);

}  // namespace twf
