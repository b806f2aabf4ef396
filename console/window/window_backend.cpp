#include "console/window/window_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "console/audio/audio.h"
#include "console/host/quiet_stderr.h"
#include "console/host/wall_clock.h"
#include "console/raster/icon_picture.h"
#include "console/raster/pointer_cells.h"
#include "console/raster/shown_picture.h"
#include "console/raster/text_raster.h"
#include "console/window/controller_input.h"
#include "console/window/no_display.h"
#include "console/window/surface_drawing.h"
#include "console/window/window_keys.h"
#include "console/window/window_loss.h"
#include "console/window/window_real_size.h"

namespace console::window {
namespace {

using namespace raster;

// Keys read ahead while the program is busy; the console keeps at most 15.
constexpr std::size_t PENDING_LIMIT = 64;
// How long "no input" stays true without asking SDL again: each look costs
// a round of reading from the display server.
constexpr double RECHECK_SECONDS = 0.001;
// How often a hidden window looks whether it is still there.
constexpr int HIDDEN_LOOK_MS = 250;
// Room left on the desktop for the window's frame and the desktop's panels.
constexpr int DESKTOP_MARGIN = 64;

// The window manager's icon, the same picture as the desktop's.
constexpr int WINDOW_ICON_SIZE = 64;

void setWindowIcon(SDL_Window *window) {
  std::vector<std::uint32_t> pixels = raster::iconPicture(WINDOW_ICON_SIZE);
  SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), WINDOW_ICON_SIZE, WINDOW_ICON_SIZE,
                                                         32, WINDOW_ICON_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The class (X11) and app id (Wayland) that launchers match windows by;
// SDL reads them when its video starts. Newer SDL names them by one hint.
void nameForTheDesktop(const std::string &appId) {
  if (appId.empty()) return;
  ::setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 1);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 1);
  SDL_SetHint("SDL_APP_ID", appId.c_str());
}

// SDL falls back to drivers that show nothing when it finds no display;
// a window nobody can see is only wanted when asked for by name (tests).
bool onADisplay() {
  const char *driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  const char *asked = std::getenv("SDL_VIDEODRIVER");
  return asked != nullptr && name == asked;
}

class WindowBackend final : public Backend {
 public:
  bool open(const WindowIdentity &identity, const std::optional<WindowPlace> &place) {
    // Ctrl+C and kill keep their default meaning, as in the terminal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    nameForTheDesktop(identity.appId);
    // The window's own pixels (see surface_drawing.h), not a frame through
    // OpenGL for every blink of the cursor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int started = 0;
    {
      QuietStderr quiet;
      started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (started != 0) {
      std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
      return false;
    }
    if (!onADisplay()) {
      std::fprintf(stderr, "%s\n",
                   noDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")).c_str());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    ownTitle = identity.title;
    WindowPlace where = place ? *place : defaultPlace();
    window = SDL_CreateWindow(ownTitle.c_str(), place ? where.x : static_cast<int>(SDL_WINDOWPOS_CENTERED),
                              place ? where.y : static_cast<int>(SDL_WINDOWPOS_CENTERED), where.width,
                              where.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
      std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    // Watched before it is shown: from then on anyone can destroy it.
    watchForLoss(window);
    SDL_SetWindowMinimumSize(window, RASTER_WIDTH, RASTER_HEIGHT);
    windowed = where;
    windowed.fullScreen = false;
    asked = place.has_value();
    frameMeasured = false;
    frameLeft = frameTop = 0;
    setWindowIcon(window);
    SDL_ShowWindow(window);
    if (where.fullScreen) {
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
      settleWindowSize(window);
    }
    SDL_StartTextInput();
    // Without controllers the keyboard is all there is; SDL announces the
    // ones present as if they had just been plugged in.
    controllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    pending.clear();
    lastPress = SDL_Keysym{};
    closedByUser = false;
    hidden = false;
    quietSince = -1.0;
    picture = ShownPicture{};
    mustRedraw = true;
    return true;
  }

  double now() override { return programSecondsSinceMidnight(stillSeconds); }

  void idle(double maxSeconds) override {
    if (restHook) restHook();
    double deadline = programSeconds() + std::max(0.0, maxSeconds);
    std::size_t keysBefore = pending.size();
    for (;;) {
      redrawIfDue();
      endIfLost();
      double t = steadySeconds();
      double phase = phaseSeconds();
      if (!hidden) takeKeys([&](std::vector<std::string> &keys) { controllers.repeat(phase, keys); });
      double wait = deadline - programSeconds();
      // A window that cannot be seen holds the program until it is back:
      // its clock stands still and nothing typed meanwhile reaches it.
      if (!hidden && (wait <= 0 || pending.size() != keysBefore)) return;
      SDL_Event event;
      bool got = false;
      if (hidden) {
        // Not for ever: a window destroyed from outside queues no event.
        got = SDL_WaitEventTimeout(&event, HIDDEN_LOOK_MS) == 1;
        stillSeconds += steadySeconds() - t;
      } else {
        wait = std::min(wait, picture.nextChange(phase) - phase);
        wait = std::min(wait, controllers.nextRepeat() - phase);
        int ms = std::max(1, static_cast<int>(std::ceil(wait * 1000.0)));
        got = SDL_WaitEventTimeout(&event, ms) == 1;
      }
      if (!got) {
        quietSince = steadySeconds();
        continue;
      }
      quietSince = -1.0;
      handle(event);
      drainEvents();
    }
  }

  void fetchKeys(std::deque<std::string> &queue) override {
    // A key arriving since the last empty look wakes the next rest at once.
    if (steadySeconds() - quietSince >= RECHECK_SECONDS) drainEvents();
    endIfLost();
    if (!hidden)
      takeKeys([this](std::vector<std::string> &keys) { controllers.repeat(phaseSeconds(), keys); });
    for (std::string &key : pending) queue.push_back(std::move(key));
    pending.clear();
  }

  void present(const ScreenModel &model) override {
    picture.show(model);
    redrawIfDue();
  }

  void startTone(double frequency, double seconds) override { audio::startTone(frequency, seconds); }
  void stopTone() override { audio::stopTone(); }
  void bell() override { audio::playAlert(); }
  bool monochrome() override { return false; }
  void showStatus(const std::string &status) override {
    if (window == nullptr) return;
    std::string text = status.empty() ? ownTitle : ownTitle + " - " + status;
    SDL_SetWindowTitle(window, text.c_str());
  }

  void takeEditingInput() override { editingInput = true; }

  void shutdown(const ScreenModel &, const std::string &report) override {
    close();
    editingInput = false;
    pointerCells = raster::PointerCells{};
    if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
    if (closedByUser) std::fprintf(stderr, "The window was closed.\n");
  }

  // Where the window is, for the next program: in full screen, the window
  // it came from and goes back to.
  WindowPlace place() const {
    if (window == nullptr) return WindowPlace{};
    if (!fullScreen()) return framePlace();
    WindowPlace where = windowed;
    where.fullScreen = true;
    return where;
  }

  bool closed() const { return closedByUser; }
  SDL_Window *sdlWindow() const { return window; }
  void setHook(std::function<void()> hook) { restHook = std::move(hook); }
  double programSeconds() const { return steadySeconds() - stillSeconds; }
  void setClock(std::function<double()> clock) { phaseClock = std::move(clock); }
  // The steady clock that blinking, the cursor and the controllers'
  // repeats follow.
  double phaseSeconds() const { return phaseClock ? phaseClock() : steadySeconds(); }

 private:
  WindowPlace defaultPlace() const {
    SDL_Rect desk{0, 0, RASTER_WIDTH * 2 + DESKTOP_MARGIN, RASTER_HEIGHT * 2 + DESKTOP_MARGIN};
    SDL_GetDisplayUsableBounds(0, &desk);
    int scale = std::max(
        1, std::min((desk.w - DESKTOP_MARGIN) / RASTER_WIDTH, (desk.h - DESKTOP_MARGIN) / RASTER_HEIGHT));
    return WindowPlace{0, 0, RASTER_WIDTH * scale, RASTER_HEIGHT * scale, false};
  }

  void close() {
    if (window == nullptr) return;
    controllers.closeAll();
    if (controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllersStarted = false;
    SDL_DestroyWindow(window);
    windowDestroyed();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    window = nullptr;
    drawing.forget();
  }

  void drainEvents() {
    if (window == nullptr) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) handle(event);
  }

  void handle(const SDL_Event &event) {
    switch (event.type) {
      case SDL_QUIT:
        endByClosing();
      case SDL_KEYDOWN: {
        if (hidden) return;
        SDL_Keycode key = event.key.keysym.sym;
        auto modifiers = static_cast<Uint16>(event.key.keysym.mod);
        if (isFullScreenToggle(key, modifiers)) {
          if (event.key.repeat == 0) toggleFullScreen();
          return;
        }
        lastPress = event.key.keysym;
        std::string keyString = editingInput ? editingKeyOfPress(key, modifiers) : "";
        if (keyString.empty()) keyString = keyStringOfPress(key, modifiers);
        if (!keyString.empty() && pending.size() < PENDING_LIMIT) pending.push_back(keyString);
        return;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEWHEEL:
        if (editingInput && !hidden) pointer(event);
        return;
      case SDL_TEXTINPUT: {
        SDL_Keysym press = lastPress;
        lastPress = SDL_Keysym{};
        if (hidden || !pressTypesText(press.sym, press.mod, event.text.text)) return;
        for (char ch : typedCharacters(event.text.text)) {
          if (pending.size() < PENDING_LIMIT) pending.emplace_back(1, ch);
        }
        return;
      }
      case SDL_WINDOWEVENT:
        takeKeys([&](std::vector<std::string> &keys) { controllers.handle(event, phaseSeconds(), keys); });
        windowEvent(event.window.event);
        return;
      default:
        // Controllers come and go while hidden too; their keys count only when shown.
        takeKeys([&](std::vector<std::string> &keys) {
          controllers.handle(event, phaseSeconds(), keys);
          if (hidden) keys.clear();
        });
        return;
    }
  }

  // The editor's mouse: where the window shows the picture. The window's
  // own size, not its surface's: asking for the surface could make one
  // anew for a window destroyed from outside.
  void pointer(const SDL_Event &event) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width <= 0 || height <= 0) return;
    raster::Placement at = raster::placeRaster(width, height);
    auto button = [](Uint8 b) {
      return b == SDL_BUTTON_LEFT    ? raster::PointerCells::LEFT
             : b == SDL_BUTTON_RIGHT ? raster::PointerCells::RIGHT
                                     : 0;
    };
    std::string key;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
      key = pointerCells.press(button(event.button.button), at, event.button.x, event.button.y);
    } else if (event.type == SDL_MOUSEBUTTONUP) {
      key = pointerCells.release(button(event.button.button), at, event.button.x, event.button.y);
    } else if (event.type == SDL_MOUSEMOTION) {
      key = pointerCells.motion(at, event.motion.x, event.motion.y);
    } else if (event.wheel.y != 0) {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      bool up = (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ? event.wheel.y < 0 : event.wheel.y > 0;
      key = pointerCells.wheel(up, at, x, y);
    }
    if (!key.empty() && pending.size() < PENDING_LIMIT) pending.push_back(key);
  }

  void takeKeys(const std::function<void(std::vector<std::string> &)> &give) {
    std::vector<std::string> keys;
    give(keys);
    for (std::string &key : keys) {
      if (pending.size() < PENDING_LIMIT) pending.push_back(std::move(key));
    }
  }

  void windowEvent(Uint8 what) {
    switch (what) {
      case SDL_WINDOWEVENT_CLOSE:
        endByClosing();
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        hidden = true;
        return;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        hidden = false;
        mustRedraw = true;
        return;
      case SDL_WINDOWEVENT_EXPOSED:
        measureFrame();
        mustRedraw = true;
        return;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        mustRedraw = true;
        return;
      default:
        return;
    }
  }

  // X's errors about a window destroyed from outside come from whatever
  // call met it first; the program ends at its next look.
  void endIfLost() {
    if (windowLost()) endByClosing();
  }

  [[noreturn]] void endByClosing() {
    closedByUser = true;
    throw ProgramEnded{1, "", true};
  }

  bool fullScreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

  // The window's size and the place of its frame: a new window is put with
  // its frame at the place asked for, while SDL tells where the picture
  // area inside the frame is.
  WindowPlace framePlace() const {
    WindowPlace where;
    SDL_GetWindowPosition(window, &where.x, &where.y);
    SDL_GetWindowSize(window, &where.width, &where.height);
    if (frameMeasured) {
      where.x -= frameLeft;
      where.y -= frameTop;
      return where;
    }
    int top = 0;
    int left = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) {
      where.x -= left;
      where.y -= top;
    }
    return where;
  }

  // Once the window manager has put up a window at a place asked for, the
  // picture area's offset from that place is the frame's (window managers
  // that report no frame size included).
  void measureFrame() {
    if (!asked || frameMeasured || fullScreen()) return;
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    frameLeft = x - windowed.x;
    frameTop = y - windowed.y;
    frameMeasured = true;
  }

  void toggleFullScreen() {
    bool full = fullScreen();
    if (!full) windowed = framePlace();
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // A window that opened in full screen has had no size of its own yet.
    if (full) SDL_SetWindowSize(window, windowed.width, windowed.height);
    settleWindowSize(window);
    mustRedraw = true;
  }

  void redrawIfDue() {
    if (!picture.shown() || window == nullptr || hidden) return;
    Phases phases = picture.phasesAt(phaseSeconds());
    if (!mustRedraw && !picture.needsPaint(phases)) return;
    drawing.draw(window, picture.model(), phases, mustRedraw);
    picture.paintedIn(phases);
    mustRedraw = false;
  }

  SDL_Window *window = nullptr;
  WindowPlace windowed;  // the window's place when last not in full screen
  bool asked = false;    // opened at a place given
  bool frameMeasured = false;
  int frameLeft = 0;  // the picture area's offset from the frame
  int frameTop = 0;
  std::string ownTitle;  // the program's, given at opening
  SurfaceDrawing drawing;
  ControllerInput controllers;
  bool controllersStarted = false;
  ShownPicture picture;
  bool mustRedraw = true;
  bool hidden = false;
  bool closedByUser = false;
  std::deque<std::string> pending;
  SDL_Keysym lastPress{};     // the key press the next text input comes from
  bool editingInput = false;  // the editor takes Ctrl+Y, Ctrl+Z and the mouse
  raster::PointerCells pointerCells;
  double quietSince = -1.0;   // when SDL's queue was last found empty
  double stillSeconds = 0.0;  // how long the program has stood still
  std::function<void()> restHook;
  std::function<double()> phaseClock;
};

WindowBackend &instance() {
  static WindowBackend window;
  return window;
}

}  // namespace

bool openWindow(const WindowIdentity &identity, const std::optional<WindowPlace> &place) {
  return instance().open(identity, place);
}

Backend &windowBackend() { return instance(); }

WindowPlace currentPlace() { return instance().place(); }

bool windowWasClosed() { return instance().closed(); }

void setRestHook(std::function<void()> hook) { instance().setHook(std::move(hook)); }

void setPhaseClock(std::function<double()> clock) { instance().setClock(std::move(clock)); }

SDL_Window *sdlWindowForTests() { return instance().sdlWindow(); }

std::vector<std::uint32_t> readWindowPixels(int &width, int &height) {
  return readSurfacePixels(instance().sdlWindow(), width, height);
}

std::string windowTitle() {
  SDL_Window *window = instance().sdlWindow();
  return window == nullptr ? "" : SDL_GetWindowTitle(window);
}

}  // namespace console::window
