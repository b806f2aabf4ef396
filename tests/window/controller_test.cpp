// Game controllers in the window: SDL's controller events, pushed into its
// queue, arrive as the console's key strings; a held direction repeats as a
// held key does; a controller plugged in or pulled out while the program
// runs is taken up and let go.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/window/controller_input.h"
#include "console/window/window_backend.h"
#include "tests/window/window_session.h"

using console::extendedKey;
using console::window::ControllerInput;
using twf::test::WindowSession;

namespace {

const console::window::WindowPlace PLACE{0, 0, 720, 400, false};
// The same strings serve for every source of a direction: D-pad, stick and, for UP, the A button
// too.
const std::string UP = extendedKey(72), DOWN = extendedKey(80), LEFT = extendedKey(75),
                  RIGHT = extendedKey(77);
const std::string ESC = "\x1b", INSERT = extendedKey(82), HOME = extendedKey(71);

SDL_Event buttonEvent(Uint8 button, bool down, SDL_JoystickID pad = 0) {
  SDL_Event event{};
  event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  event.cbutton.which = pad;
  event.cbutton.button = button;
  event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return event;
}

SDL_Event axisEvent(Uint8 axis, Sint16 value, SDL_JoystickID pad = 0) {
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.which = pad;
  event.caxis.axis = axis;
  event.caxis.value = value;
  return event;
}

SDL_Event unplugged(SDL_JoystickID pad) {
  SDL_Event event{};
  event.type = SDL_CONTROLLERDEVICEREMOVED;
  event.cdevice.which = pad;
  return event;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

// The keys that repeats give at a moment.
std::vector<std::string> repeatsAt(ControllerInput &input, double seconds) {
  std::vector<std::string> keys;
  input.repeat(seconds, keys);
  return keys;
}

// Takes the keys through the same backend call a program uses. The deque starts empty, so a result
// holds just what this one fetch added.
std::deque<std::string> fetched() {
  std::deque<std::string> keys;
  console::window::windowBackend().fetchKeys(keys);
  return keys;
}

class Controllers : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test's body, so no test pushes events at a window
  // that did not open.
  void SetUp() override { ASSERT_TRUE(window.opened()); }
  WindowSession window{PLACE};
};

TEST_F(Controllers, EachButtonGivesItsKey) {
  struct Case {
    const char *name;
    Uint8 button;
    std::string expected;  // "" : no key
  } cases[] = {
      {"D-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, UP},
      {"D-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, DOWN},
      {"D-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, LEFT},
      {"D-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, RIGHT},
      {"A", SDL_CONTROLLER_BUTTON_A, UP},
      {"B", SDL_CONTROLLER_BUTTON_B, ESC},
      {"Start", SDL_CONTROLLER_BUTTON_START, INSERT},
      {"Back", SDL_CONTROLLER_BUTTON_BACK, HOME},
      {"X", SDL_CONTROLLER_BUTTON_X, ""},
      {"Y", SDL_CONTROLLER_BUTTON_Y, ""},
      {"Guide", SDL_CONTROLLER_BUTTON_GUIDE, ""},
      {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ""},
      {"left stick pressed", SDL_CONTROLLER_BUTTON_LEFTSTICK, ""},
  };
  for (const Case &c : cases) {
    // Press and release are both queued before the one fetch, so the release must add no key of
    // its own. It also leaves no direction held for the next row.
    SDL_Event down = buttonEvent(c.button, true), up = buttonEvent(c.button, false);
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    std::deque<std::string> expected;
    // No key means an empty deque, not a deque holding an empty string.
    if (!c.expected.empty()) expected.push_back(c.expected);
    EXPECT_EQ(fetched(), expected) << c.name;
  }
}

// The rows are one continuous movement and depend on their order. After LEFT at -32768, easing to
// -10000 does not count as letting go, so -20000 gives nothing; 4000 does, so 32767 gives RIGHT
// again. Crossing straight from -20000 to 20000 gives RIGHT with no stop in the centre. From the
// centre 12000 is too little, though 10000 was enough to stay pushed: going over takes more than
// staying over.
TEST_F(Controllers, TheLeftStickGivesAnArrowEachTimeItIsPushedOver) {
  struct Case {
    const char *name;
    Uint8 axis;
    Sint16 value;
    std::string expected;
  } cases[] = {
      {"left", SDL_CONTROLLER_AXIS_LEFTX, -32768, LEFT},
      {"still left", SDL_CONTROLLER_AXIS_LEFTX, -30000, ""},
      {"eased, not let go", SDL_CONTROLLER_AXIS_LEFTX, -10000, ""},
      {"pushed again", SDL_CONTROLLER_AXIS_LEFTX, -20000, ""},
      {"across to the right", SDL_CONTROLLER_AXIS_LEFTX, 20000, RIGHT},
      {"let go", SDL_CONTROLLER_AXIS_LEFTX, 4000, ""},
      {"right again", SDL_CONTROLLER_AXIS_LEFTX, 32767, RIGHT},
      {"centred", SDL_CONTROLLER_AXIS_LEFTX, 0, ""},
      {"not far enough", SDL_CONTROLLER_AXIS_LEFTX, 12000, ""},
      {"up", SDL_CONTROLLER_AXIS_LEFTY, -20000, UP},
      {"down", SDL_CONTROLLER_AXIS_LEFTY, 32767, DOWN},
      {"centred", SDL_CONTROLLER_AXIS_LEFTY, 0, ""},
      {"right stick", SDL_CONTROLLER_AXIS_RIGHTX, 32767, ""},
      {"trigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, ""},
  };
  for (const Case &c : cases) {
    SDL_Event event = axisEvent(c.axis, c.value);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    std::deque<std::string> expected;
    if (!c.expected.empty()) expected.push_back(c.expected);
    EXPECT_EQ(fetched(), expected) << c.name;
  }
}

// Time is given, not waited for.
TEST(ControllerRepeat, AHeldDirectionRepeatsLikeAHeldKeyUntilLetGo) {
  // The input is driven directly, without a window or SDL's queue. Times are in seconds and keys
  // are appended, so the vector is cleared between steps.
  ControllerInput input;
  std::vector<std::string> keys;
  SDL_Event right = buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  ASSERT_TRUE(input.handle(right, 10.0, keys));
  EXPECT_EQ(keys, std::vector<std::string>{RIGHT});
  // The first repeat is due half a second after the press: 10.0 + 0.5.
  EXPECT_DOUBLE_EQ(input.nextRepeat(), 10.5);
  keys.clear();
  // Just before the due time nothing comes; at exactly 10.5 a repeat does. The three calls from
  // 10.5 to 10.54 give two keys, so a call made before the next repeat is due adds nothing.
  input.repeat(10.49, keys);
  EXPECT_TRUE(keys.empty());
  input.repeat(10.5, keys);
  input.repeat(10.52, keys);
  input.repeat(10.54, keys);
  EXPECT_EQ(keys, (std::vector<std::string>{RIGHT, RIGHT}));
  // A busy program that looks again much later gets one repeat, not a burst.
  keys.clear();
  input.repeat(12.0, keys);
  EXPECT_EQ(keys, std::vector<std::string>{RIGHT});
  SDL_Event letGo = buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  input.handle(letGo, 12.01, keys);
  // Infinity means that no repeat is due at any time.
  EXPECT_TRUE(std::isinf(input.nextRepeat()));
  keys.clear();
  input.repeat(20.0, keys);
  EXPECT_TRUE(keys.empty());
}

TEST(ControllerRepeat, JumpsAndSwitchesNeverRepeatAndEndADirectionsRepeat) {
  struct Case {
    const char *name;
    Uint8 button;
  } cases[] = {{"A", SDL_CONTROLLER_BUTTON_A},
               {"B", SDL_CONTROLLER_BUTTON_B},
               {"Start", SDL_CONTROLLER_BUTTON_START},
               {"Back", SDL_CONTROLLER_BUTTON_BACK}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ControllerInput input;
    std::vector<std::string> keys;
    // The stick is pushed down and stays there while the button is pressed, which makes two keys,
    // one from each. The button still ends the stick's repeat. A gives the same key as D-pad up,
    // so what repeats depends on the control and not on the key string.
    input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTY, 30000), 0.0, keys);
    input.handle(buttonEvent(c.button, true), 0.1, keys);
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_TRUE(std::isinf(input.nextRepeat()));
  }
  // The stick held over repeats; let go, it stops.
  ControllerInput input;
  std::vector<std::string> keys;
  // Let go at 0.2, before the first repeat at 0.5, the stick leaves nothing due.
  input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, -30000), 0.0, keys);
  EXPECT_DOUBLE_EQ(input.nextRepeat(), 0.5);
  input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 0), 0.2, keys);
  EXPECT_TRUE(std::isinf(input.nextRepeat()));
}

// Two pads: what one does to its stick and D-pad is judged by its own
// state alone.
TEST(ControllerRepeat, EachControllerKeepsItsOwnDirectionAndStick) {
  const SDL_JoystickID first = 3, second = 7;
  ControllerInput input;
  std::vector<std::string> keys;
  input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, -30000, first), 0.0, keys);
  EXPECT_EQ(keys, std::vector<std::string>{LEFT});
  // The second pad's stick at rest, a little off centre: the first's
  // left is not let go.
  keys.clear();
  input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 4000, second), 0.1, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(repeatsAt(input, 0.5), std::vector<std::string>{LEFT});
  // Pushed left too, the second pad gives its own Left and its own repeat.
  input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, -20000, second), 0.6, keys);
  EXPECT_EQ(keys, std::vector<std::string>{LEFT});
  EXPECT_EQ(repeatsAt(input, 0.6), std::vector<std::string>{LEFT});  // the first's, every 0.04 s
  EXPECT_EQ(repeatsAt(input, 1.1), (std::vector<std::string>{LEFT, LEFT}));
  // The first lets go; the second's repeat goes on.
  keys.clear();
  input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 0, first), 1.2, keys);
  EXPECT_EQ(repeatsAt(input, 1.2), std::vector<std::string>{LEFT});
  // A button on the first pad does not end the second's repeat.
  input.handle(buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true, first), 1.3, keys);
  input.handle(buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false, first), 1.31, keys);
  EXPECT_EQ(keys, std::vector<std::string>{DOWN});
  EXPECT_EQ(repeatsAt(input, 1.4), std::vector<std::string>{LEFT});
}

TEST(ControllerRepeat, UnpluggingAControllerStopsOnlyWhatItHeld) {
  const SDL_JoystickID first = 1, second = 2;
  ControllerInput input;
  std::vector<std::string> keys;
  input.handle(buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, first), 0.0, keys);
  input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTY, 30000, second), 0.0, keys);
  EXPECT_EQ(keys, (std::vector<std::string>{RIGHT, DOWN}));
  EXPECT_EQ(repeatsAt(input, 0.5), (std::vector<std::string>{RIGHT, DOWN}));
  input.handle(unplugged(second), 0.51, keys);
  EXPECT_EQ(repeatsAt(input, 0.6), std::vector<std::string>{RIGHT});
  // Plugged in again, its stick starts from the centre.
  keys.clear();
  input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTY, 30000, second), 0.7, keys);
  EXPECT_EQ(keys, std::vector<std::string>{DOWN});
  input.handle(unplugged(first), 0.8, keys);
  input.handle(unplugged(second), 0.8, keys);
  EXPECT_TRUE(std::isinf(input.nextRepeat()));
}

// Another window has the focus: no direction goes on repeating into this
// one, and a stick still held counts again only when pushed over anew.
TEST(ControllerRepeat, LosingTheFocusStopsEveryRepeatUntilPressedAgain) {
  ControllerInput input;
  std::vector<std::string> keys;
  input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 30000, 1), 0.0, keys);
  input.handle(buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_UP, true, 2), 0.0, keys);
  EXPECT_FALSE(input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 0.2, keys));
  EXPECT_TRUE(std::isinf(input.nextRepeat()));
  EXPECT_TRUE(repeatsAt(input, 5.0).empty());
  // Other window events leave a repeat alone.
  keys.clear();
  input.handle(buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, 2), 6.0, keys);
  input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 6.1, keys);
  input.handle(windowEvent(SDL_WINDOWEVENT_EXPOSED), 6.1, keys);
  EXPECT_EQ(repeatsAt(input, 6.5), std::vector<std::string>{LEFT});
  // The stick, still over to the right, is let go and pushed again.
  input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 31000, 1), 6.6, keys);
  EXPECT_EQ(keys, std::vector<std::string>{LEFT});
  input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 0, 1), 6.7, keys);
  input.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 30000, 1), 6.8, keys);
  EXPECT_EQ(keys, (std::vector<std::string>{LEFT, RIGHT}));
}

// The window's own handling: a held direction repeats on the window's
// clock until the window loses the focus.
TEST_F(Controllers, TheWindowLosingTheFocusStopsAHeldDirection) {
  double now = 100.0;
  console::window::setPhaseClock([&now] { return now; });
  SDL_Event right = buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, 4);
  ASSERT_EQ(SDL_PushEvent(&right), 1);
  EXPECT_EQ(fetched(), std::deque<std::string>{RIGHT});
  now = 100.6;
  EXPECT_EQ(fetched(), std::deque<std::string>{RIGHT}) << "held, it repeats";
  SDL_Event away = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_EQ(SDL_PushEvent(&away), 1);
  EXPECT_TRUE(fetched().empty());
  now = 102.0;
  EXPECT_TRUE(fetched().empty()) << "another window has the focus";
}

// A virtual controller stands in for one plugged in while the program runs.
// The offscreen window never has the focus, without which SDL drops
// controller input.
TEST_F(Controllers, AControllerPluggedInWhileRunningIsTakenUpAndLetGo) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // The virtual device gets as many axes and buttons as SDL's controller enums have, because the
  // enum values serve below as its raw button numbers.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test controller";
  int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(index));
  // The index is a place in the current device list, while the instance id stays with this one
  // device. The id is therefore read now, so that it can still be asked about after the detaching.
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  // This fetch lets the program handle the arrival, which must give no key. The test never opens
  // the controller itself, so finding it open afterwards shows that the program did.
  EXPECT_TRUE(fetched().empty());
  SDL_GameController *opened = SDL_GameControllerFromInstanceID(id);
  ASSERT_NE(opened, nullptr) << "the program did not take up the controller";

  SDL_Joystick *stick = SDL_GameControllerGetJoystick(opened);
  // Setting a virtual button only records its state; SDL_JoystickUpdate turns the change into
  // events for the next fetch.
  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1), 0);
  SDL_JoystickUpdate();
  EXPECT_EQ(fetched(), std::deque<std::string>{ESC});
  // B's release and the D-pad's press go into one update, and just the press gives a key. Left is
  // then kept down for the detaching below.
  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 0), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1), 0);
  SDL_JoystickUpdate();
  EXPECT_EQ(fetched(), std::deque<std::string>{LEFT});

  // Pulled out with the direction held: it is closed and nothing repeats.
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  EXPECT_TRUE(fetched().empty());
  EXPECT_EQ(SDL_GameControllerFromInstanceID(id), nullptr) << "the program kept the controller open";
  // Clears the hint again, since it is set for the whole process and would reach later tests.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

}  // namespace
