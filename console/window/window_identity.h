// What the desktop knows a window by: the title it shows and the name that
// ties the window to its launcher (the class on X11, the app id on
// Wayland; the launcher's StartupWMClass says the same).
#pragma once

#include <string>

namespace console::window {

struct WindowIdentity {
  std::string title;  // "Tarnwickfell"
  std::string appId;  // "tarnwickfell"; "" leaves SDL's own (the program's name)
};

}  // namespace console::window
