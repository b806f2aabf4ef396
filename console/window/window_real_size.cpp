#include "console/window/window_real_size.h"

#include <SDL2/SDL_syswm.h>

namespace console::window {

void settleWindowSize(SDL_Window *window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display *display = info.info.x11.display;
  Window xwindow = info.info.x11.window;
  XWindowAttributes real{};
  if (XGetWindowAttributes(display, xwindow, &real) == 0) return;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (real.width == width && real.height == height) return;
  int rootX = 0;
  int rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display, xwindow, real.root, 0, 0, &rootX, &rootY, &child);
  // What a window manager sends when it keeps a window's size: SDL passes
  // it on only as a change from the last size X told it, which may well be
  // this one, so a size one pixel off goes first.
  XEvent event{};
  XConfigureEvent &told = event.xconfigure;
  told.type = ConfigureNotify;
  told.send_event = True;
  told.display = display;
  told.event = xwindow;
  told.window = xwindow;
  told.x = rootX;
  told.y = rootY;
  told.height = real.height;
  told.override_redirect = False;
  told.width = real.width + 1;
  XSendEvent(display, xwindow, False, StructureNotifyMask, &event);
  told.width = real.width;
  XSendEvent(display, xwindow, False, StructureNotifyMask, &event);
  XFlush(display);
}

}  // namespace console::window
