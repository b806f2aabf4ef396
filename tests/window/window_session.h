// A window on SDL's offscreen video driver (no display needed), installed
// as the console's backend for one test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/window/window_place.h"

namespace twf::test {

// Makes SDL use its offscreen video and silent audio drivers.
void useOffscreenDrivers();

class WindowSession {
 public:
  explicit WindowSession(const console::window::WindowPlace &place);
  ~WindowSession();
  WindowSession(const WindowSession &) = delete;
  WindowSession &operator=(const WindowSession &) = delete;
  bool opened() const { return opened_; }

  // Shows the console's screen with the phases of this moment of the
  // phase clock, then reads the window back.
  void showAt(double phaseSeconds);
  std::uint32_t pixel(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  bool opened_ = false;
  std::vector<std::uint32_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace twf::test
