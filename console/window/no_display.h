// Why no window could be had when SDL found no display to open.
#pragma once

#include <string>

namespace console::window {

// The message for the display variables as they stand (nullptr or "" for
// one not set): the display named when one was set but could not be opened.
std::string noDisplayMessage(const char *x11Display, const char *waylandDisplay);

}  // namespace console::window
