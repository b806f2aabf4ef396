// Where a window opens: its size and place as the program handing over left
// them, or a size of its own.
#pragma once

#include <optional>
#include <string>

namespace console::window {

struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool fullScreen = false;
  bool operator==(const WindowPlace &) const = default;
};

// "WIDTHxHEIGHT+X+Y" or "WIDTHxHEIGHT+X+Y,full"; nothing for any other text
// (such as "1", which asks for a window without saying where).
std::optional<WindowPlace> parsePlace(const std::string &text);
std::string placeText(const WindowPlace &place);

}  // namespace console::window
