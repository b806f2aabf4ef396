// Runs a program's body in a window of its own: the 80x25 screen drawn with
// the VGA font and colours (SDL2), for players outside a terminal.
#pragma once

#include <functional>
#include <string>

#include "console/window/window_identity.h"

namespace console::window {

// The environment variable that asks for the window (any value but "" and
// "0"). A program handing over to another sets it to the window's place,
// "WIDTHxHEIGHT+X+Y" (the picture area's size, the frame's place; in full
// screen those of the window it came from) with ",full" when full screen,
// so that the next one opens its window the same way.
inline constexpr const char *WINDOW_VARIABLE = "TWF_WINDOW";

bool windowRequested();

// Returns the process exit status (or does not return when the body hands
// over to another program).
int runInWindow(const std::function<void()> &body, const WindowIdentity &identity);

// Closing the window ends the program as a hang-up ends it in a terminal:
// by the hang-up signal (status 129 in a shell), or, where hang-ups are
// ignored (nohup), with the status given. Does nothing unless the window
// was closed; call it last, with everything written.
int endLikeAHangUp(int status);

}  // namespace console::window
