// SDL takes a size it asked the window manager for as the window's own
// once it has waited a moment for the answer. A window manager that
// refuses a shrink (evilwm does) sends no answer, and SDL would go on
// drawing a picture of the asked size in a larger window, cut, until the
// next resize. On X11 the window's real size is asked for after each
// request, and a different one is given to SDL as X tells a change.
#pragma once

#include <SDL2/SDL.h>

namespace console::window {

// After SDL_SetWindowSize or SDL_SetWindowFullscreen.
void settleWindowSize(SDL_Window *window);

}  // namespace console::window
