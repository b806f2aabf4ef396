/*
 * Selects SDL's drivers through the environment before the window is opened, then installs the
 * backend and resets the console. showAt freezes the phase clock, presents the screen and stores
 * the pixels row by row; pixel needs that call first and coordinates inside the size read.
 */
#include "tests/window/window_session.h"

#include <cstdlib>

#include "console/backend.h"
#include "console/window/window_backend.h"

namespace twf::test {

void useOffscreenDrivers() {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::unsetenv("TWF_WINDOW");
}

WindowSession::WindowSession(const console::window::WindowPlace &place) {
  useOffscreenDrivers();
  opened_ = console::window::openWindow({"test", "tarnwickfell-test"}, place);
  if (!opened_) return;
  console::installBackend(&console::window::windowBackend());
  console::resetConsoleState();
}

// The clock and hook outlive the session unless cleared, so a later test would inherit them.
// Shutdown needs an opened window.
WindowSession::~WindowSession() {
  console::window::setPhaseClock({});
  console::window::setRestHook({});
  if (opened_) console::window::windowBackend().shutdown(console::screen(), "");
  console::installBackend(nullptr);
  console::resetConsoleState();
}

void WindowSession::showAt(double phaseSeconds) {
  console::window::setPhaseClock([phaseSeconds] { return phaseSeconds; });
  console::window::windowBackend().present(console::screen());
  pixels_ = console::window::readWindowPixels(width_, height_);
}

std::uint32_t WindowSession::pixel(int x, int y) const {
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

}  // namespace twf::test
