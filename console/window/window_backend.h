// The console backend in an SDL2 window. Only console/window sees SDL video.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/window/window_identity.h"
#include "console/window/window_place.h"

struct SDL_Window;

namespace console::window {

// Starts SDL's video and opens the window, at the place given or at the
// largest whole scale that fits the desktop. False, with the reason on
// stderr, when no window can be had.
bool openWindow(const WindowIdentity &identity, const std::optional<WindowPlace> &place);

// The backend; openWindow() first. Its shutdown() closes the window.
Backend &windowBackend();

// The window's size and place now, for the next program.
WindowPlace currentPlace();

// True once the user closed the window (the program then ends as on a
// terminal hang-up).
bool windowWasClosed();

// For tests: called each time the backend is about to rest, before it
// waits for events (a script pushes its events into SDL's queue here).
void setRestHook(std::function<void()> hook);

// For tests: the steady clock (seconds) that the blink and cursor phases
// and the controllers' repeats follow; an empty function restores the
// real one.
void setPhaseClock(std::function<double()> clock);

// For tests: SDL's window, to move it as a window manager does.
SDL_Window *sdlWindowForTests();

// For tests: the picture the window shows now, read back from the renderer
// (0xRRGGBB, rows top to bottom).
std::vector<std::uint32_t> readWindowPixels(int &width, int &height);

// For tests: the window's title now.
std::string windowTitle();

}  // namespace console::window
