// The editor's key table: cursor moves, drawing keys and the commands they
// open, and the bookkeeping that keeps the player, the enemy slots and the
// plan count in step with the rows.
#pragma once

#include <string>

#include "editor/editing_screen.h"

namespace twf {

// Applies the first rule whose key and condition match; returns how the
// editing screen is to be taken back (None for moves and drawing).
Reentry dispatchKey(const std::string &key);

// Whether the key is one of the table's that place something on the
// cursor's cell (what a drag of the mouse draws with).
bool placesSomething(const std::string &key);

// Bookkeeping for the cell under the cursor before it is overwritten.
void forgetCell();
void recordEnemy();
// Frees the slot holding the cursor's cell; false when no slot held it.
bool releaseEnemy();
void wrapCursor();

}  // namespace twf
