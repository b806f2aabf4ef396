// A window destroyed by another program (xdotool windowclose, a window
// manager that goes away with it) is the window closing, not a fault of
// this one: on X11 its destruction is watched for, and X's errors about
// the window that is gone are taken as that news instead of ending the
// program on the spot.
#pragma once

#include <SDL2/SDL.h>

namespace console::window {

// Starts watching the window (nothing to do on other video systems).
void watchForLoss(SDL_Window *window);
// Right after SDL_DestroyWindow, before SDL's video shuts down.
void windowDestroyed();
// True once the window is known to be gone.
bool windowLost();

}  // namespace console::window
