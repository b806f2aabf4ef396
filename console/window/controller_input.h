// Game controllers in the window, through SDL's GameController API: the
// D-pad and the left stick are the arrows, A (the lower button) Up, B Esc,
// Start Insert (pause), Back Home. Controllers may come and go while the
// program runs. A direction held repeats as a held key does.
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
  // with the keys it gives appended.
  bool handle(const SDL_Event &event, double seconds, std::vector<std::string> &keys);
  // Appends a repeat of the held direction when one is due.
  void repeat(double seconds, std::vector<std::string> &keys);
  // When the next repeat is due; HUGE_VAL when nothing is held.
  double nextRepeat() const;
  // Closes every controller (the window is closing).
  void closeAll();

 private:
  void added(int deviceIndex);
  void removed(SDL_JoystickID id);
  void press(const std::string &key, bool repeats, double seconds, std::vector<std::string> &keys);
  void release(const std::string &key);
  void stick(Uint8 axis, Sint16 value, double seconds, std::vector<std::string> &keys);

  std::map<SDL_JoystickID, SDL_GameController *> open_;
  std::string held_;  // the direction that repeats, "" when none
  double repeatAt_ = 0.0;
  int stickX_ = 0;  // -1, 0 or 1
  int stickY_ = 0;
};

}  // namespace console::window
