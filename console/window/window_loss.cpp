#include "console/window/window_loss.h"

#include <SDL2/SDL_syswm.h>

namespace console::window {
namespace {

using XErrorHandlerFunction = int (*)(Display *, XErrorEvent *);

Display *display = nullptr;
Window watched = 0;
bool lost = false;
XErrorHandlerFunction previous = nullptr;
bool handlerInstalled = false;

// Errors about the watched window mean it is gone; once it is, what SDL
// made on it (its framebuffer's GC) fails too, so every later error is
// part of the same loss. Any other error is handled as it was before.
int onXError(Display *from, XErrorEvent *error) {
  if (watched != 0 && error->resourceid == watched) lost = true;
  if (lost) return 0;
  return previous != nullptr ? previous(from, error) : 0;
}

bool destroysWatched(const XEvent &x) {
  return x.type == DestroyNotify && x.xdestroywindow.window == watched;
}

// Matches nothing, so that a look through Xlib's queue takes nothing out.
Bool noteDestruction(Display *, XEvent *x, XPointer found) {
  if (destroysWatched(*x)) *reinterpret_cast<bool *>(found) = true;
  return False;
}

// Each X event is looked at as SDL takes it in. A window destroyed while
// shown is unmapped first: every event SDL queued from then on would wake
// SDL's wait through the window that is gone, and X's error about that
// would come only after SDL put back Xlib's handler, which ends the
// program. So at the unmapping X is asked whether the destruction follows
// (a round trip, rare), and from the moment the window is gone nothing
// more is queued.
int lookAtEvent(void *, SDL_Event *event) {
  if (!lost && event->type == SDL_SYSWMEVENT && event->syswm.msg != nullptr &&
      event->syswm.msg->subsystem == SDL_SYSWM_X11) {
    const XEvent &x = event->syswm.msg->msg.x11.event;
    bool found = destroysWatched(x);
    if (!found && x.type == UnmapNotify && x.xunmap.window == watched && display != nullptr) {
      XSync(display, False);
      XEvent unused;
      XCheckIfEvent(display, &unused, noteDestruction, reinterpret_cast<XPointer>(&found));
    }
    lost = lost || found;
  }
  return lost || event->type == SDL_SYSWMEVENT ? 0 : 1;
}

}  // namespace

void watchForLoss(SDL_Window *window) {
  lost = false;
  watched = 0;
  display = nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  display = info.info.x11.display;
  watched = info.info.x11.window;
  if (!handlerInstalled) {
    previous = XSetErrorHandler(onXError);
    handlerInstalled = true;
  }
  SDL_SetEventFilter(lookAtEvent, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void windowDestroyed() {
  if (display == nullptr) return;
  // The answer to destroying a window that was gone already comes now,
  // while this handler is in place.
  XSync(display, False);
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  SDL_SetEventFilter(nullptr, nullptr);
  display = nullptr;
  // SDL wakes its wait by sending an event to the window over a connection
  // of its own, whose error about the window that is gone comes only when
  // that connection is closed, later: a lost window keeps the handler.
  if (lost) return;
  XSetErrorHandler(previous);
  handlerInstalled = false;
  watched = 0;
}

bool windowLost() { return lost; }

}  // namespace console::window
