// What the player is told when no window can be had.
#include "console/window/no_display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/window/window_backend.h"
#include "tests/support/temp_dir.h"
#include "tests/window/window_session.h"

using console::window::noDisplayMessage;

namespace {

// Sets an environment variable for the scope, then puts it back.
class ScopedVariable {
 public:
  // A null value unsets the variable, while "" sets it to an empty string. Only the pointer to the
  // name is kept, so the name must outlive this object; the literals used below do.
  ScopedVariable(const char *name, const char *value) : name_(name) {
    const char *was = std::getenv(name);
    had_ = was != nullptr;
    // Copied before the change below, because setenv or unsetenv may invalidate the pointer getenv
    // returned.
    if (had_) was_ = was;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (had_) {
      ::setenv(name_, was_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would put the old value back a second time, perhaps after a later change.
  ScopedVariable(const ScopedVariable &) = delete;
  ScopedVariable &operator=(const ScopedVariable &) = delete;

 private:
  const char *name_;
  // Tells a variable that was unset from one that was set but empty; was_ is "" in both cases.
  bool had_ = false;
  std::string was_;
};

TEST(NoDisplay, TheDisplayThatCouldNotBeOpenedIsNamed) {
  struct Case {
    const char *x11, *wayland, *message;
  };
  // Null and "" both count as not set, and when both displays are set the Wayland one is named
  // first.
  for (Case c : {
           Case{":77", nullptr, "Cannot open a window: the display \":77\" (DISPLAY) could not be opened."},
           Case{":77", "", "Cannot open a window: the display \":77\" (DISPLAY) could not be opened."},
           Case{nullptr, "wayland-9",
                "Cannot open a window: the display \"wayland-9\" (WAYLAND_DISPLAY) could not be opened."},
           Case{":77", "wayland-9",
                "Cannot open a window: neither the display \"wayland-9\" (WAYLAND_DISPLAY) nor \":77\" "
                "(DISPLAY) could be opened."},
           Case{nullptr, nullptr,
                "Cannot open a window: no display (DISPLAY or WAYLAND_DISPLAY is not set)."},
           Case{"", "", "Cannot open a window: no display (DISPLAY or WAYLAND_DISPLAY is not set)."},
       }) {
    EXPECT_EQ(noDisplayMessage(c.x11, c.wayland), c.message);
  }
}

// A display that is set but not there (no server behind it), as SDL meets it.
TEST(NoDisplay, AnUnreachableDisplayIsNamedWhenTheWindowIsRefused) {
  // An empty runtime directory holds no Wayland socket, so the default socket name finds nothing
  // either. Declared first, it is destroyed only after XDG_RUNTIME_DIR has been put back.
  twf::test::TempDir runtime;
  // A driver forced through this variable, such as the offscreen one, could open a window without
  // any display.
  ScopedVariable driver("SDL_VIDEODRIVER", nullptr);
  ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
  ScopedVariable runtimeDir("XDG_RUNTIME_DIR", runtime.path().c_str());
  ScopedVariable display("DISPLAY", ":917");
  testing::internal::CaptureStderr();
  bool opened = console::window::openWindow({"test", ""}, std::nullopt);
  std::string said = testing::internal::GetCapturedStderr();
  // If a window does open, it is shut down before the checks so that it does not stay open into
  // later tests.
  if (opened) console::window::windowBackend().shutdown({}, "");
  EXPECT_FALSE(opened);
  EXPECT_EQ(said, "Cannot open a window: the display \":917\" (DISPLAY) could not be opened.\n");
}

}  // namespace
