// The high-score screen and the changes it makes to the table and "high".
#pragma once

#include "game/flow/high_score_table.h"
#include "game/flow/screens.h"

namespace twf {

inline constexpr int MAX_NAME_LENGTH = 30;
// The longest score text the table accepts as genuine: a space and seven
// digits, more than any real game reaches. Longer texts were edited by hand.
inline constexpr int MAX_SCORE_TEXT_LENGTH = 8;
// Where the screen tells of a save that waits or fails: the new entry's
// save, the erase.
inline constexpr int SAVE_FAILURE_ROW = 22;
inline constexpr int ERASE_FAILURE_ROW = 3;

// Viewing mode, or new-entry mode for runState.score when
// runState.newScorePending is set (it is cleared here). Returns one of the
// main menu's entries.
Screen showHighScores();

// Puts score into highScores with an empty name and returns its slot 1-5.
// An equal score takes that entry's place; otherwise the lower entries move
// down and the fifth is lost. The score must qualify.
int placeNewScore(double score);

// Writes the five entries to settings.pathPrefix + "high".
void saveHighScores();

// Saves a new entry (already placed in highScores) into the table as the
// file holds it now: with the file locked, reads it again, places the
// entry there as placeNewScore does (unless other games' scores have since
// pushed it out) and writes the whole table back. highScores becomes the
// table written. A lock another program keeps for more than a few seconds
// is given up (a notice on SAVE_FAILURE_ROW meanwhile): the table is then
// read and written without it, and an update that program is making may
// be lost.
void saveNewScore(const HighScoreEntry &newEntry);

// Writes ten single-space lines to settings.pathPrefix + "high" with the
// "Erasing....." screen shown while the file is open, then reads it back;
// the file is locked meanwhile, as for saveNewScore (the notice on
// ERASE_FAILURE_ROW).
void eraseHighScores();

}  // namespace twf
