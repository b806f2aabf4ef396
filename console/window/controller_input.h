// Game controllers in the window, through SDL's GameController API: the
// D-pad and the left stick are the arrows, A (the lower button) Up, B Esc,
// Start Insert (pause), Back Home. Controllers may come and go while the
// program runs. A direction held repeats as a held key does; each
// controller's direction and stick are its own, and a window that loses
// the focus lets go of them all, as a keyboard's repeat stops there.
#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <string>
#include <vector>

namespace console::window {

// The key string a controller button gives; "" for the others.
std::string keyStringOfButton(Uint8 button);

// A held direction waits this long before it repeats, then repeats this
// often (about a keyboard's default).
inline constexpr double REPEAT_DELAY_SECONDS = 0.5;
inline constexpr double REPEAT_INTERVAL_SECONDS = 0.04;
// The left stick counts as pushed beyond this much of its travel, and as
// let go below the smaller mark, so that a stick near the edge does not chatter.
inline constexpr int STICK_PUSHED = 16384;
inline constexpr int STICK_RELEASED = 8192;

class ControllerInput {
 public:
  // Takes a controller event (seconds: a steady clock): true when it was one,
  // with the keys it gives appended. The window's losing the focus is
  // taken too (and false returned): nothing repeats until pressed again.
  bool handle(const SDL_Event &event, double seconds, std::vector<std::string> &keys);
  // Appends a repeat of each held direction that is due.
  void repeat(double seconds, std::vector<std::string> &keys);
  // When the next repeat is due; HUGE_VAL when nothing is held.
  double nextRepeat() const;
  // Closes every controller (the window is closing).
  void closeAll();

 private:
  // What one controller holds.
  struct Pad {
    std::string held;  // the direction that repeats, "" when none
    double repeatAt = 0.0;
    int stickX = 0;  // -1, 0 or 1
    int stickY = 0;
  };

  void added(int deviceIndex);
  void removed(SDL_JoystickID id);
  static void press(Pad &pad, const std::string &key, bool repeats, double seconds,
                    std::vector<std::string> &keys);
  static void release(Pad &pad, const std::string &key);
  static void stick(Pad &pad, Uint8 axis, Sint16 value, double seconds, std::vector<std::string> &keys);

  std::map<SDL_JoystickID, SDL_GameController *> open_;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace console::window
