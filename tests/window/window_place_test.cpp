// The window's size and place as one program hands it to the next.
#include "console/window/window_place.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

#include "console/window/window.h"
#include "console/window/window_backend.h"
#include "tests/window/window_session.h"

using console::window::parsePlace;
using console::window::placeText;
using console::window::WindowPlace;

namespace {

TEST(WindowPlace, SizeAndPlaceSurviveTheTrip) {
  for (WindowPlace place : {WindowPlace{240, 140, 1440, 800, false}, WindowPlace{0, 0, 720, 400, true},
                            WindowPlace{-8, -30, 2160, 1200, false}}) {
    auto back = parsePlace(placeText(place));
    ASSERT_TRUE(back.has_value()) << placeText(place);
    EXPECT_EQ(*back, place) << placeText(place);
  }
  EXPECT_EQ(placeText(WindowPlace{240, 140, 1440, 800, true}), "1440x800+240+140,full");
}

TEST(WindowPlace, AnythingElseAsksForAWindowWithoutSayingWhere) {
  for (const char *text :
       {"", "1", "yes", "1440x800", "1440x800+1", "0x400+0+0", "1440x800+0+0,big", "x+1+2"}) {
    EXPECT_FALSE(parsePlace(text).has_value()) << text;
  }
}

TEST(WindowPlace, TheVariableAsksForTheWindowUnlessEmptyOrZero) {
  struct Case {
    const char *value;
    bool window;
  };
  for (Case c : {Case{"", false}, Case{"0", false}, Case{"1", true}, Case{"1440x800+240+140", true}}) {
    ::setenv(console::window::WINDOW_VARIABLE, c.value, 1);
    EXPECT_EQ(console::window::windowRequested(), c.window) << '"' << c.value << '"';
  }
  ::unsetenv(console::window::WINDOW_VARIABLE);
  EXPECT_FALSE(console::window::windowRequested());
}

void pushWindowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void pushAltEnter() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_RETURN;
  event.key.keysym.mod = KMOD_LALT;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void handleEvents() {
  std::deque<std::string> keys;
  console::window::windowBackend().fetchKeys(keys);
}

// A window manager puts a new window's frame at the place asked for; SDL
// tells where the picture area inside it is. The place handed on is the
// frame's again, so that the window stays where it was.
TEST(WindowPlace, AHandOverPassesOnThePlaceItWasGiven) {
  const WindowPlace asked{240, 140, 1440, 800, false};
  twf::test::WindowSession window(asked);
  ASSERT_TRUE(window.opened());
  SDL_Window *sdl = console::window::sdlWindowForTests();
  // Framed: the picture area 1 pixel in and 20 down (the title bar).
  SDL_SetWindowPosition(sdl, 241, 160);
  pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  handleEvents();
  EXPECT_EQ(placeText(console::window::currentPlace()), "1440x800+240+140");
  // Moved by the player: the frame goes with it.
  SDL_SetWindowPosition(sdl, 501, 320);
  EXPECT_EQ(placeText(console::window::currentPlace()), "1440x800+500+300");
}

// In full screen the window's own size and place are handed on with the
// full-screen mark, not the desktop's.
TEST(WindowPlace, FullScreenHandsOnTheWindowItCameFrom) {
  {
    twf::test::WindowSession window(WindowPlace{240, 140, 1440, 800, false});
    ASSERT_TRUE(window.opened());
    pushAltEnter();
    handleEvents();
    EXPECT_EQ(placeText(console::window::currentPlace()), "1440x800+240+140,full");
  }
  twf::test::WindowSession window(WindowPlace{240, 140, 1440, 800, true});
  ASSERT_TRUE(window.opened());
  EXPECT_EQ(placeText(console::window::currentPlace()), "1440x800+240+140,full");
  pushAltEnter();
  handleEvents();
  WindowPlace back = console::window::currentPlace();
  EXPECT_FALSE(back.fullScreen);
  EXPECT_EQ(back.width, 1440);
  EXPECT_EQ(back.height, 800);
}

}  // namespace
