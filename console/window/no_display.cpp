/*
 * Words the error for a window that could not be opened, by which of the two display variables
 * hold a value.
 */
#include "console/window/no_display.h"

namespace console::window {

namespace {

bool set(const char *value) { return value != nullptr && *value != '\0'; }

// The value must not be null, so callers test it with set first; ":0" becomes ":0" (DISPLAY),
// quotes included.
std::string named(const char *value, const char *variable) {
  return "\"" + std::string(value) + "\" (" + variable + ")";
}

}  // namespace

std::string noDisplayMessage(const char *x11Display, const char *waylandDisplay) {
  std::string start = "Cannot open a window: ";
  // Tested before the single cases, which would also match and name just one display.
  if (set(x11Display) && set(waylandDisplay)) {
    return start + "neither the display " + named(waylandDisplay, "WAYLAND_DISPLAY") + " nor " +
           named(x11Display, "DISPLAY") + " could be opened.";
  }
  if (set(x11Display)) return start + "the display " + named(x11Display, "DISPLAY") + " could not be opened.";
  if (set(waylandDisplay))
    return start + "the display " + named(waylandDisplay, "WAYLAND_DISPLAY") + " could not be opened.";
  return start + "no display (DISPLAY or WAYLAND_DISPLAY is not set).";
}

}  // namespace console::window
