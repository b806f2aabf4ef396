// SDL's key events, pushed into its queue, arrive as the console's key
// strings through the window backend.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>

#include "console/console.h"
#include "console/window/window_backend.h"
#include "tests/window/window_session.h"

using console::extendedKey;
using twf::test::WindowSession;

namespace {

// At 720x400 the 80 by 25 cells of 9x16 dots fill the window at scale 1 with no border, so xOf and
// yOf can turn a cell into window pixels without an offset.
const console::window::WindowPlace PLACE{0, 0, 720, 400, false};

// Queues the key-down alone, with no release and no text, so a test that wants the character has
// to follow it with pushText. A failed ASSERT here leaves only this helper; the calling test runs
// on.
void pushPress(SDL_Keycode key, Uint16 modifiers) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = modifiers;
  event.key.windowID = 1;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// SDL_strlcpy cuts the text to the event's fixed array and always ends it with a zero byte. The
// event names no key, so the backend can tie it to a press only by its order in the queue.
void pushText(const char *utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Handles whatever is queued at the time of the call, so effects such as a full-screen switch or
// the end of the program also happen here. ProgramEnded passes through to the caller.
std::deque<std::string> fetched() {
  std::deque<std::string> keys;
  console::window::windowBackend().fetchKeys(keys);
  return keys;
}

// Writes the bytes as decimal numbers because control codes would not show in a failure message:
// "\r" becomes "[13 ]". The cast keeps bytes from 128 up positive, so 0x82 reads 130 and not -126.
std::string shown(const std::deque<std::string> &keys) {
  std::string text;
  for (const std::string &key : keys) {
    text += "[";
    for (char ch : key) text += std::to_string(static_cast<unsigned char>(ch)) + " ";
    text += "]";
  }
  return text;
}

// The window is a member, so each test gets a new one, opened before SetUp runs. Checking it in
// SetUp makes a window that failed to open skip the test body.
class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window.opened()); }
  WindowSession window{PLACE};
};

struct PressCase {
  const char *name;
  SDL_Keycode key;
  Uint16 modifiers;
  std::string expected;  // "" : the press gives no key
};

TEST_F(WindowKeys, EveryKeyOfTheListGivesItsKeyString) {
  std::vector<PressCase> cases = {
      {"Up", SDLK_UP, 0, extendedKey(72)},
      {"Down", SDLK_DOWN, 0, extendedKey(80)},
      {"Left", SDLK_LEFT, 0, extendedKey(75)},
      {"Right", SDLK_RIGHT, 0, extendedKey(77)},
      {"Home", SDLK_HOME, 0, extendedKey(71)},
      {"End", SDLK_END, 0, extendedKey(79)},
      {"Ctrl+Home", SDLK_HOME, KMOD_LCTRL, extendedKey(119)},
      {"Ctrl+End", SDLK_END, KMOD_RCTRL, extendedKey(117)},
      {"PgUp", SDLK_PAGEUP, 0, extendedKey(73)},
      {"PgDn", SDLK_PAGEDOWN, 0, extendedKey(81)},
      {"Insert", SDLK_INSERT, 0, extendedKey(82)},
      {"Del", SDLK_DELETE, 0, extendedKey(83)},
      {"Tab", SDLK_TAB, 0, "\t"},
      {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, extendedKey(15)},
      {"Backspace", SDLK_BACKSPACE, 0, "\b"},
      {"Enter", SDLK_RETURN, 0, "\r"},
      {"keypad Enter", SDLK_KP_ENTER, 0, "\r"},
      {"Esc", SDLK_ESCAPE, 0, "\x1b"},
      {"Shift+Up", SDLK_UP, KMOD_LSHIFT, extendedKey(72)},
      {"keypad 8 without Num Lock", SDLK_KP_8, 0, extendedKey(72)},
      {"keypad 0 without Num Lock", SDLK_KP_0, 0, extendedKey(82)},
      {"keypad 7 without Num Lock", SDLK_KP_7, 0, extendedKey(71)},
      {"keypad 9 without Num Lock", SDLK_KP_9, 0, extendedKey(73)},
      {"keypad 8 with Num Lock (a digit, by text)", SDLK_KP_8, KMOD_NUM, ""},
      {"Ctrl+Left", SDLK_LEFT, KMOD_LCTRL, ""},
      {"Alt+F1", SDLK_F1, KMOD_LALT, ""},
      {"a letter (by text)", SDLK_a, 0, ""},
      {"Space (by text)", SDLK_SPACE, 0, ""},
  };
  // SDL numbers F1 to F10 consecutively, so adding n - 1 reaches each of them. The codes run from
  // 59 to 68 plain and from 84 to 93 with Shift; F3, for instance, gives 61 and 86.
  for (int n = 1; n <= 10; ++n) {
    cases.push_back({"F1-F10", SDLK_F1 + n - 1, 0, extendedKey(58 + n)});
    cases.push_back({"Shift+F1-F10", SDLK_F1 + n - 1, KMOD_RSHIFT, extendedKey(83 + n)});
  }
  for (const PressCase &c : cases) {
    pushPress(c.key, c.modifiers);
    std::deque<std::string> keys = fetched();
    std::deque<std::string> expected;
    // An empty string in the table stands for an empty queue, not for a queue holding one empty
    // key. Fetching after every press keeps a surplus key from being charged to the next case.
    if (!c.expected.empty()) expected.push_back(c.expected);
    EXPECT_EQ(keys, expected) << c.name << ": got " << shown(keys);
  }
}

TEST_F(WindowKeys, TypedTextGivesOneKeyPerCharacterInCodePage437) {
  struct TextCase {
    const char *utf8;
    std::string expected;
  };
  // "ü£" is one text event but two keys, 0x81 and 0x9C. The euro sign has no code in page 437 and
  // the smiley's is 1, among the control codes; both must give no key.
  for (const TextCase &c : {TextCase{"a", "a"}, TextCase{"P", "P"}, TextCase{" ", " "}, TextCase{"@", "@"},
                            TextCase{"é", "\x82"}, TextCase{"ü£", "\x81\x9C"}, TextCase{"■", "\xFE"},
                            TextCase{"☺", ""}, TextCase{"€", ""}, TextCase{"7", "7"}}) {
    pushText(c.utf8);
    std::deque<std::string> keys = fetched();
    std::deque<std::string> expected;
    for (char ch : c.expected) expected.emplace_back(1, ch);
    EXPECT_EQ(keys, expected) << c.utf8 << ": got " << shown(keys);
  }
}

// A press with Alt or Ctrl is not the character of its key: Alt+R must not
// place a rope in the editor. What the layout types only with a modifier
// (AltGr) is still typed.
TEST_F(WindowKeys, AltAndCtrlWithAPrintableKeyTypeNothing) {
  struct TextPressCase {
    const char *name;
    SDL_Keycode key;
    Uint16 modifiers;
    const char *utf8;      // the text input that follows the press
    std::string expected;  // the keys it gives
  };
  // Press and text are queued together before one fetch, in the order SDL sends them. The right
  // Alt key appears on both sides: with R and the text "r" nothing is typed, but with Q and the
  // text "@" the character counts. A rule that dropped all text after right Alt would therefore
  // fail here.
  for (const TextPressCase &c : {
           TextPressCase{"r", SDLK_r, 0, "r", "r"},
           TextPressCase{"Shift+R", SDLK_r, KMOD_LSHIFT, "R", "R"},
           TextPressCase{"Caps Lock R", SDLK_r, KMOD_CAPS, "R", "R"},
           TextPressCase{"keypad 8 with Num Lock", SDLK_KP_8, KMOD_NUM, "8", "8"},
           TextPressCase{"Alt+R", SDLK_r, KMOD_LALT, "r", ""},
           TextPressCase{"right Alt+R", SDLK_r, KMOD_RALT, "r", ""},
           TextPressCase{"Alt+Shift+R", SDLK_r, KMOD_LALT | KMOD_LSHIFT, "R", ""},
           TextPressCase{"Alt+Space", SDLK_SPACE, KMOD_LALT, " ", ""},
           TextPressCase{"Alt+1", SDLK_1, KMOD_LALT, "1", ""},
           TextPressCase{"Ctrl+1", SDLK_1, KMOD_LCTRL, "1", ""},
           TextPressCase{"Ctrl+Shift+1", SDLK_1, KMOD_RCTRL | KMOD_LSHIFT, "!", ""},
           TextPressCase{"Ctrl+R", SDLK_r, KMOD_LCTRL, "r", ""},
           TextPressCase{"Alt+é on a French layout", 0xE9, KMOD_LALT, "é", ""},
           TextPressCase{"AltGr+Q on a German layout", SDLK_q, KMOD_RALT, "@", "@"},
           TextPressCase{"AltGr+ß on a German layout", 0xDF, KMOD_RALT, "\\", "\\"},
       }) {
    pushPress(c.key, c.modifiers);
    pushText(c.utf8);
    std::deque<std::string> keys = fetched();
    std::deque<std::string> expected;
    for (char ch : c.expected) expected.emplace_back(1, ch);
    EXPECT_EQ(keys, expected) << c.name << ": got " << shown(keys);
  }
  // Text that no press announced (an input method's) is typed text.
  pushPress(SDLK_r, KMOD_LALT);
  // The first text belongs to the Alt+R press and is dropped; "x" follows with Alt's press still
  // the latest one, yet it must come through. A press may thus silence one text, not all that come
  // after it.
  pushText("r");
  pushText("x");
  EXPECT_EQ(fetched(), std::deque<std::string>{"x"});
}

// Reads through console::pollKey, one key per call, because the text set with setFunctionKey is
// what the program should receive. Shift+F2 has no text set here and keeps its own code, 83 + 2 =
// 85.
TEST_F(WindowKeys, FunctionKeysCarryTheTextsTheProgramGaveThem) {
  console::setFunctionKey(3, "=");
  pushPress(SDLK_F3, 0);
  pushPress(SDLK_F2, KMOD_LSHIFT);
  EXPECT_EQ(console::pollKey(), "=");
  EXPECT_EQ(console::pollKey(), extendedKey(85));
}

// The switch happens while the events are fetched, so each fetch has to come before the look at
// currentPlace. The window starts outside full screen; left Alt takes it in and right Alt takes it
// out again.
TEST_F(WindowKeys, AltEnterSwitchesFullScreenAndIsNoKey) {
  pushPress(SDLK_RETURN, KMOD_LALT);
  EXPECT_TRUE(fetched().empty());
  EXPECT_TRUE(console::window::currentPlace().fullScreen);
  pushPress(SDLK_RETURN, KMOD_RALT);
  EXPECT_TRUE(fetched().empty());
  EXPECT_FALSE(console::window::currentPlace().fullScreen);
}

// The hook queues the key from within idle, so the key arrives after the rest was asked for. The
// limit of 5 seconds is far below the 30 requested, which leaves a slow machine room. The last two
// fetches show that idle neither swallowed the key nor left it to be delivered twice.
TEST_F(WindowKeys, ARestEndsWhenAKeyArrivesAndLeavesTheKeyForTheNextFetch) {
  console::window::setRestHook([] { pushPress(SDLK_DOWN, 0); });
  auto start = std::chrono::steady_clock::now();
  console::window::windowBackend().idle(30.0);
  double rested = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  console::window::setRestHook({});
  EXPECT_LT(rested, 5.0);
  EXPECT_EQ(fetched(), std::deque<std::string>{extendedKey(80)});
  EXPECT_TRUE(fetched().empty());
}

// SDL calls this from its timer thread, where SDL_PushEvent may be used. Returning 0 stops the
// timer, so the window is restored once.
Uint32 pushRestored(Uint32, void *) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&event);
  return 0;
}

// The hook minimises the window during the rest and starts a timer that restores it after 300 ms.
// Without that timer nothing in the test would bring the window back. The timer subsystem must be
// running before SDL_AddTimer is called.
TEST_F(WindowKeys, AMinimisedWindowHoldsTheProgramUntilItIsBack) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  console::window::setRestHook([] {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&event);
    pushPress(SDLK_RIGHT, 0);  // typed at a window that cannot be seen
    SDL_AddTimer(300, pushRestored, nullptr);
  });
  console::Backend &backend = console::window::windowBackend();
  // Two clocks are compared: the backend's, which must stop while the window is minimised, and the
  // real one. If the rest took 0.31 s, the backend's clock may have advanced by less than 0.11 s.
  double clockBefore = backend.now();
  auto start = std::chrono::steady_clock::now();
  backend.idle(0.01);
  double rested = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double clockRan = backend.now() - clockBefore;
  console::window::setRestHook({});
  SDL_QuitSubSystem(SDL_INIT_TIMER);
  // Only 0.01 s of rest was asked for, so reaching 0.25 s proves that the wait lasted for the
  // minimised time; the bound lies 50 ms under the timer's 300 to allow for inexact timing.
  EXPECT_GE(rested, 0.25) << "the rest ended while the window was minimised";
  EXPECT_LT(rested, 5.0);
  // The program's clock stood still meanwhile and the key never reached it.
  EXPECT_LT(clockRan, rested - 0.2);
  EXPECT_TRUE(fetched().empty());
}

// The end arrives as an exception out of the fetch, so FAIL is reached only if nothing was thrown.
// The exit status is 1 and no next program is named, so closing the window does not lead on to
// another program.
TEST_F(WindowKeys, ClosingTheWindowEndsTheProgram) {
  SDL_Event event{};
  event.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  try {
    fetched();
    FAIL() << "the program went on";
  } catch (const console::ProgramEnded &end) {
    EXPECT_EQ(end.exitStatus, 1);
    EXPECT_TRUE(end.nextProgram.empty());
  }
  EXPECT_TRUE(console::window::windowWasClosed());
}

}  // namespace

void pushButton(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  event.button.windowID = 1;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The left-button mask is set in every motion, even in the one sent after the release. That one
// must still give no key, so a drag depends on the press and release seen before it, not on this
// mask.
void pushMotion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.state = SDL_BUTTON_LMASK;
  event.motion.windowID = 1;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The middle of a screen cell in the 720x400 window.
int xOf(int col) { return (col - 1) * 9 + 4; }
// Rows and columns count from 1. Column 10 gives x = 9 * 9 + 4 = 85 and row 9 gives y = 8 * 16 + 8
// = 136.
int yOf(int row) { return (row - 1) * 16 + 8; }

// Only the editor takes Ctrl+Z, Ctrl+Y and the mouse; then they come as its
// keys, the pointer as the cell under it.
TEST_F(WindowKeys, TheEditorsCtrlKeysAndTheMouseComeOnceTaken) {
  using console::MouseAction;
  using console::mouseKey;
  // Until takeEditingInput is called, both events are used up by the fetch without giving a key,
  // so they cannot turn up in the later ones.
  pushPress(SDLK_z, KMOD_LCTRL);
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, xOf(10), yOf(9));
  EXPECT_TRUE(fetched().empty());
  console::window::windowBackend().takeEditingInput();
  pushPress(SDLK_z, KMOD_LCTRL);
  pushPress(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT);
  pushPress(SDLK_y, KMOD_RCTRL);
  pushPress(SDLK_z, KMOD_LCTRL | KMOD_LALT);
  // Four presses give three keys: Ctrl+Shift+Z comes as the same key as Ctrl+Y, and Ctrl+Alt+Z
  // gives none.
  EXPECT_EQ(fetched(), (std::deque<std::string>{"\x1a", "\x19", "\x19"}));
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, xOf(10), yOf(9));
  // Column 10 covers x from 81 to 89 and row 9 covers y from 128 to 143, so the point (88, 141) is
  // still in the pressed cell.
  pushMotion(xOf(10) + 3, yOf(9) + 5);  // the same cell: nothing new
  pushMotion(xOf(11), yOf(9));
  pushMotion(xOf(14), yOf(12));
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, xOf(14), yOf(12));
  pushMotion(xOf(20), yOf(12));  // no button held
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, xOf(80), yOf(25));
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, xOf(3), yOf(3));
  // Eight events give five keys; the motion within the cell, the motion after the release and the
  // middle button are dropped. mouseKey takes the row first, while the pushes take x first.
  EXPECT_EQ(fetched(), (std::deque<std::string>{
                           mouseKey(MouseAction::Press, 9, 10), mouseKey(MouseAction::Drag, 9, 11),
                           mouseKey(MouseAction::Drag, 12, 14), mouseKey(MouseAction::Release, 12, 14),
                           mouseKey(MouseAction::RightPress, 25, 80)}));
}
