/*
 * Turns a window's size and place into text and back, so that one program can hand them to the
 * next.
 */
#include "console/window/window_place.h"

#include <cstdio>

namespace console::window {

std::optional<WindowPlace> parsePlace(const std::string &text) {
  WindowPlace place;
  int consumed = 0;
  // A sign ends one number and starts the next: "640x480+10-5" gives 640, 480, 10 and -5, and %n,
  // not counted among the 4, stores 12.
  if (std::sscanf(text.c_str(), "%dx%d%d%d%n", &place.width, &place.height, &place.x, &place.y, &consumed) !=
      4)
    return std::nullopt;
  std::string rest = text.substr(static_cast<std::size_t>(consumed));
  if (rest == ",full") {
    place.fullScreen = true;
  } else if (!rest.empty()) {
    return std::nullopt;
  }
  if (place.width <= 0 || place.height <= 0) return std::nullopt;
  return place;
}

std::string placeText(const WindowPlace &place) {
  char text[64];
  std::snprintf(text, sizeof text, "%dx%d%+d%+d%s", place.width, place.height, place.x, place.y,
                place.fullScreen ? ",full" : "");
  return text;
}

}  // namespace console::window
