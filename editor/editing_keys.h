// What the editing loop does with a key: undo and redo, the mouse, and the
// key table, each change to the level recorded so that it can be undone.
#pragma once

#include <string>

#include "console/console.h"
#include "editor/editing_screen.h"

namespace twf {

inline const std::string KEY_UNDO(1, '\x1a');  // Ctrl+Z
inline const std::string KEY_REDO(1, '\x19');  // Ctrl+Y, Ctrl+Shift+Z

Reentry takeKey(const std::string &key);

// A pointer event: the left button puts the cursor on a cell and, held,
// draws what the last drawing key placed along the way the pointer goes;
// the right button erases a cell; the wheel moves the cursor up and down.
// Only the playfield's cells answer.
Reentry takeMouseEvent(const console::MouseEvent &event);

}  // namespace twf
