#include "console/window/controller_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/console.h"

namespace console::window {
namespace {

const int UP = 72, DOWN = 80, LEFT = 75, RIGHT = 77, HOME = 71, INSERT = 82;

bool isArrow(const std::string &key) {
  return key == extendedKey(UP) || key == extendedKey(DOWN) || key == extendedKey(LEFT) ||
         key == extendedKey(RIGHT);
}

// The stick's direction along one axis, given where it was.
int direction(Sint16 value, int was) {
  // A full push to one side is -32768, whose magnitude 32768 fits an int but not a Sint16.
  int travel = std::abs(static_cast<int>(value));
  int sign = value < 0 ? -1 : 1;
  // Between the two marks the old direction stays: 10000 gives 0 coming from 0, but 1 coming from
  // 1. The other side has to reach the full mark, so -10000 coming from 1 gives 0.
  if (was != 0 && sign == was && travel >= STICK_RELEASED) return was;
  return travel >= STICK_PUSHED ? sign : 0;
}

}  // namespace

std::string keyStringOfButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_A:
      return extendedKey(UP);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return extendedKey(DOWN);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return extendedKey(LEFT);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return extendedKey(RIGHT);
    case SDL_CONTROLLER_BUTTON_B:
      return "\x1b";
    case SDL_CONTROLLER_BUTTON_START:
      return extendedKey(INSERT);
    case SDL_CONTROLLER_BUTTON_BACK:
      return extendedKey(HOME);
    default:
      return "";
  }
}

bool ControllerInput::handle(const SDL_Event &event, double seconds, std::vector<std::string> &keys) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The sticks stay where they are: pushed on, they count again.
        for (auto &[id, pad] : pads_) pad.held.clear();
      }
      return false;
    case SDL_CONTROLLERDEVICEADDED:
      added(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      removed(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN: {
      std::string key = keyStringOfButton(event.cbutton.button);
      // A is Up as a jump: one press, one key.
      bool repeats = event.cbutton.button != SDL_CONTROLLER_BUTTON_A && isArrow(key);
      if (!key.empty()) press(pads_[event.cbutton.which], key, repeats, seconds, keys);
      return true;
    }
    case SDL_CONTROLLERBUTTONUP:
      if (event.cbutton.button != SDL_CONTROLLER_BUTTON_A)
        release(pads_[event.cbutton.which], keyStringOfButton(event.cbutton.button));
      return true;
    case SDL_CONTROLLERAXISMOTION:
      stick(pads_[event.caxis.which], event.caxis.axis, event.caxis.value, seconds, keys);
      return true;
    default:
      return false;
  }
}

void ControllerInput::repeat(double seconds, std::vector<std::string> &keys) {
  // One at a time: a program that was busy gets one repeat, not a burst
  // that would carry the player on after the stick is let go.
  for (auto &[id, pad] : pads_) {
    if (pad.held.empty() || pad.repeatAt > seconds) continue;
    keys.push_back(pad.held);
    pad.repeatAt = seconds + REPEAT_INTERVAL_SECONDS;
  }
}

double ControllerInput::nextRepeat() const {
  double next = HUGE_VAL;
  for (const auto &[id, pad] : pads_) {
    if (!pad.held.empty()) next = std::min(next, pad.repeatAt);
  }
  return next;
}

void ControllerInput::closeAll() {
  for (auto &[id, controller] : open_) SDL_GameControllerClose(controller);
  open_.clear();
  pads_.clear();
}

// An added event carries a device index, a removed one an instance id; the map is keyed by the id
// so that removed can find it.
void ControllerInput::added(int deviceIndex) {
  SDL_GameController *controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // Known already (announced twice): SDL counts opens, so give this one back.
  if (!open_.emplace(id, controller).second) SDL_GameControllerClose(controller);
}

void ControllerInput::removed(SDL_JoystickID id) {
  // What it held is let go with it, and only that.
  pads_.erase(id);
  auto found = open_.find(id);
  if (found == open_.end()) return;
  SDL_GameControllerClose(found->second);
  open_.erase(found);
}

void ControllerInput::press(Pad &pad, const std::string &key, bool repeats, double seconds,
                            std::vector<std::string> &keys) {
  keys.push_back(key);
  if (repeats) {
    pad.held = key;
    pad.repeatAt = seconds + REPEAT_DELAY_SECONDS;
  } else {
    pad.held.clear();  // as on a keyboard, another key ends the repeat
  }
}

void ControllerInput::release(Pad &pad, const std::string &key) {
  if (!key.empty() && key == pad.held) pad.held.clear();
}

void ControllerInput::stick(Pad &pad, Uint8 axis, Sint16 value, double seconds,
                            std::vector<std::string> &keys) {
  if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
  int &was = horizontal ? pad.stickX : pad.stickY;
  int now = direction(value, was);
  if (now == was) return;
  auto keyOf = [horizontal](int d) {
    return extendedKey(horizontal ? (d < 0 ? LEFT : RIGHT) : (d < 0 ? UP : DOWN));
  };
  if (was != 0) release(pad, keyOf(was));
  was = now;
  if (now != 0) press(pad, keyOf(now), true, seconds, keys);
}

}  // namespace console::window
