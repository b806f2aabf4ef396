// The window's size and place as one program hands it to the next.
#include "console/window/window_place.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "console/window/window.h"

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

}  // namespace
