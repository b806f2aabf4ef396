#include "console/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <utility>
#include <vector>

#include "console/audio/square_voice.h"
#include "console/host/wall_clock.h"
#include "console/raster/pointer_cells.h"
#include "console/raster/shown_picture.h"
#include "console/raster/text_raster.h"
#include "console/web/web_keys.h"

// The page's side (console/web/page.js) keeps the canvas and the audio;
// these calls reach it.
EM_JS(void, twfPageDraw, (const void *rgba, int x, int y, int width, int height),
      { Module.twf.draw(rgba, x, y, width, height); });
EM_ASYNC_JS(void, twfPageRest, (double milliseconds), { await Module.twf.rest(milliseconds); });
EM_ASYNC_JS(void, twfPageYield, (), { await Module.twf.yieldNow(); });
EM_JS(void, twfPageToneStart, (double frequency, double seconds, double volume, double ramp, int endsItself),
      { Module.twf.toneStart(frequency, seconds, volume, ramp, endsItself); });
EM_JS(void, twfPageToneStop, (double ramp), { Module.twf.toneStop(ramp); });
EM_JS(void, twfPageResting, (), { Module.twf.resting(); });
EM_JS(void, twfPageShowReport, (const char *text), { Module.twf.showReport(UTF8ToString(text)); });
EM_JS(void, twfPageShowStatus, (const char *text), { Module.twf.showStatus(UTF8ToString(text)); });
EM_JS(void, twfPageCursor, (int row, int col, int rgb, double phaseMs, double cycleMs),
      { Module.twf.cursor(row, col, rgb, phaseMs, cycleMs); });
EM_JS(void, twfPageShowProgram, (const char *name, int watching),
      { Module.twf.showProgram(UTF8ToString(name), watching ? true : false); });
EM_JS(void, twfPageOfferRecording, (const char *path, const char *program),
      { Module.twf.offerRecording(UTF8ToString(path), UTF8ToString(program)); });
EM_JS(int, twfPageHidden, (), { return document.hidden ? 1 : 0; });
EM_JS(char *, twfPageQuery, (const char *name), { return Module.twf.query(UTF8ToString(name)); });
EM_JS(char *, twfPageSharedLevel, (), { return Module.twf.sharedLevelPath(); });
EM_ASYNC_JS(int, twfPageFirstRequest, (const char *watchPath),
            { return await Module.twf.firstRequest(UTF8ToString(watchPath)); });

namespace console::web {
namespace {

using namespace raster;

// The page puts a recording it was given beside the watched one, under
// this suffix, until it is accepted.
constexpr const char *GIVEN_SUFFIX = ".given";
// Keys read ahead while the program is busy; the console keeps at most 15.
constexpr std::size_t PENDING_LIMIT = 64;
// A program that never rests still gives the page back this often, so
// that it shows what was drawn and hears the keys.
constexpr double YIELD_SECONDS = 0.015;

class WebBackend final : public Backend {
 public:
  double now() override { return programSecondsSinceMidnight(stillSeconds); }

  void idle(double maxSeconds) override {
    if (!restedOnce) {
      restedOnce = true;
      twfPageResting();
    }
    double deadline = programSeconds() + std::max(0.0, maxSeconds);
    std::size_t keysBefore = pending.size();
    for (;;) {
      endForRequest();
      redrawIfDue();
      double wait = deadline - programSeconds();
      if (!hidden && (wait <= 0 || pending.size() != keysBefore)) return;
      standStillWhileHidden();
      if (hidden) continue;
      double t = steadySeconds();
      wait = std::min(wait, nextChange(t) - t);
      twfPageRest(std::max(1.0, std::ceil(wait * 1000.0)));
      lastYield = steadySeconds();
    }
  }

  void fetchKeys(std::deque<std::string> &queue) override {
    endForRequest();
    taken += static_cast<double>(pending.size());
    std::move(pending.begin(), pending.end(), std::back_inserter(queue));
    pending.clear();
  }

  void present(const ScreenModel &model) override {
    picture.show(model);
    redrawIfDue();
    // A program that never rests: the page shows the picture and reads
    // the keys only when it gets its turn.
    if (steadySeconds() - lastYield >= YIELD_SECONDS) {
      twfPageYield();
      lastYield = steadySeconds();
      // The page may have been hidden during the yield, so this is checked before the program goes
      // on.
      standStillWhileHidden();
    }
  }

  void startTone(double frequency, double seconds) override {
    // The hold limit is added to the length and the last argument is 0, whereas bell() passes its
    // bare length and 1.
    twfPageToneStart(frequency, seconds + audio::HOLD_LIMIT_SECONDS, audio::TONE_VOLUME, audio::RAMP_SECONDS,
                     0);
  }
  void stopTone() override { twfPageToneStop(audio::RAMP_SECONDS); }
  void bell() override {
    twfPageToneStart(audio::ALERT_FREQUENCY, audio::ALERT_SECONDS, audio::TONE_VOLUME, audio::RAMP_SECONDS,
                     1);
  }
  bool monochrome() override { return false; }
  void showStatus(const std::string &status) override { twfPageShowStatus(status.c_str()); }

  void shutdown(const ScreenModel &model, const std::string &report) override {
    stopTone();
    present(model);
    twfPageShowReport(report.c_str());
  }

  // The editor's own keys and the mouse, until the program ends.
  void takeEditingInput() override { editingInput = true; }

  // ---- from the page ----
  bool keyDown(const std::string &key, int modifiers) {
    std::string keyString = editingInput ? editingKeyOfKeyDown(key, modifiers) : "";
    if (keyString.empty()) keyString = keyStringOfKeyDown(key, modifiers);
    if (keyString.empty()) return false;
    if (!hidden && pending.size() < PENDING_LIMIT) pending.push_back(keyString);
    return true;
  }
  // A pointer event on the canvas (0 press, 1 release, 2 motion, 3 wheel
  // up, 4 wheel down) in the picture's own pixels; false when the program
  // takes no mouse, so that the browser keeps its own use of it.
  bool pointer(int kind, int button, int x, int y) {
    if (!editingInput) return false;
    const Placement whole{0, 0, RASTER_WIDTH, RASTER_HEIGHT};
    std::string key = kind == 0   ? pointerCells.press(button, whole, x, y)
                      : kind == 1 ? pointerCells.release(button, whole, x, y)
                      : kind == 2 ? pointerCells.motion(whole, x, y)
                                  : pointerCells.wheel(kind == 3, whole, x, y);
    if (!key.empty() && !hidden && pending.size() < PENDING_LIMIT) pending.push_back(key);
    return true;
  }
  void setHidden(bool isHidden) {
    hidden = isHidden;
    mustRedraw = true;
    cursorSent = Cursor{-2, -2, 0};  // its blinking set in step again
  }
  void request(PageRequest kind, const std::string &path) { asked = Request{kind, path}; }
  Request take() {
    Request r = asked;
    asked = Request{};
    return r;
  }
  double keysTaken() const { return taken; }
  bool requestPending() const { return asked.kind != PageRequest::None; }
  void setRunning(bool isRunning) {
    running = isRunning;
    editingInput = false;
    pointerCells = PointerCells{};
    if (running) pending.clear();
  }
  void restUntilRequest() {
    while (!requestPending()) {
      redrawIfDue();
      double t = steadySeconds();
      double wait = hidden ? -1.0 : nextChange(t) - t;
      twfPageRest(wait > 0 && std::isfinite(wait) ? std::ceil(wait * 1000.0) : -1.0);
    }
  }

 private:
  // Leaves out still time, so a deadline in idle() moves along with a pause: 20 s hidden adds 20
  // to both clocks and the remaining wait is unchanged.
  double programSeconds() const { return steadySeconds() - stillSeconds; }

  // The page asked for another program: this one ends as at a hand-over.
  void endForRequest() const {
    // Outside a running program nothing is thrown; the request stays for take().
    if (running && requestPending()) throw ProgramEnded{0, ""};
  }

  // A hidden page holds the program until it is back: its clock stands
  // still and nothing typed meanwhile reaches it.
  void standStillWhileHidden() {
    if (twfPageHidden() == 0) {
      if (hidden) setHidden(false);
      return;
    }
    double t = steadySeconds();
    while (twfPageHidden() != 0 && !(running && requestPending())) twfPageRest(-1.0);
    // The state is restored and the pause counted before endForRequest() may throw, so the backend
    // is consistent for the next program.
    setHidden(false);
    stillSeconds += steadySeconds() - t;
    pending.clear();
    lastYield = steadySeconds();
    endForRequest();
  }

  // The canvas never holds the cursor: the page blinks it over the canvas
  // by itself (a CSS animation costs the page nothing), so a blinking
  // cursor alone wakes nothing here.
  double nextChange(double t) const {
    return picture.shown() ? nextPhaseChange(t, anyBlinking(picture.model()), false) : HUGE_VAL;
  }

  void showCursor() {
    const ScreenModel &model = picture.model();
    Cursor shownCursor;
    if (cursorShown(model)) {
      shownCursor = Cursor{model.cursorRow - 1, model.cursorCol - 1,
                           model.cells[model.cursorRow - 1][model.cursorCol - 1].fg & 15};
    }
    if (shownCursor == cursorSent) return;
    cursorSent = shownCursor;
    double cycle = 2.0 * CURSOR_PHASE_SECONDS;
    twfPageCursor(shownCursor.row, shownCursor.col, static_cast<int>(pcColor(shownCursor.color)),
                  std::fmod(steadySeconds(), cycle) * 1000.0, cycle * 1000.0);
  }

  void redrawIfDue() {
    if (!picture.shown() || hidden) return;
    Phases phases = picture.phasesAt(steadySeconds());
    phases.cursorOn = false;
    showCursor();
    if (!mustRedraw && !picture.needsPaint(phases)) return;
    draw(phases, mustRedraw);
    picture.paintedIn(phases);
    mustRedraw = false;
  }

  // Paints the cells whose look changed and hands the page the rectangle
  // around them.
  void draw(Phases phases, bool whole) {
    // On the first draw the shadow copy describes nothing painted yet, so every cell is taken.
    if (pixels.empty()) {
      pixels.resize(static_cast<std::size_t>(RASTER_WIDTH) * RASTER_HEIGHT);
      rgba.resize(pixels.size());
      whole = true;
    }
    // The bounds start inside out; bottom still at -1 after the loop means no cell changed.
    int top = SCREEN_ROWS, bottom = -1, left = SCREEN_COLS, right = -1;
    for (int r = 0; r < SCREEN_ROWS; ++r) {
      for (int c = 0; c < SCREEN_COLS; ++c) {
        CellLook look = lookOf(picture.model(), phases, r, c);
        if (!whole && shadow[r][c] == look) continue;
        shadow[r][c] = look;
        rasterizeCell(look, r, c, pixels);
        top = std::min(top, r);
        bottom = std::max(bottom, r);
        left = std::min(left, c);
        right = std::max(right, c);
      }
    }
    if (bottom < 0) return;
    // For example, 0xAA5500 becomes 0xFF0055AA, which little-endian memory holds as AA 55 00 FF.
    std::uint32_t colors[16];
    for (int color = 0; color < 16; ++color) {
      std::uint32_t rgb = pcColor(color);
      // Canvas pixels are bytes R, G, B, A in memory order.
      colors[color] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    // The right and bottom edges are exclusive: changed columns 3 to 5 give x from 3 to 6 font
    // widths. Unchanged cells inside the rectangle are converted again from the pixels kept by
    // earlier draws.
    int x0 = left * FONT_WIDTH, x1 = (right + 1) * FONT_WIDTH;
    int y0 = top * FONT_HEIGHT, y1 = (bottom + 1) * FONT_HEIGHT;
    for (int y = y0; y < y1; ++y) {
      std::size_t line = static_cast<std::size_t>(y) * RASTER_WIDTH;
      for (int x = x0; x < x1; ++x) rgba[line + x] = colors[pixels[line + x]];
    }
    // The pointer is to the start of the whole raster, not to the rectangle's corner.
    twfPageDraw(rgba.data(), x0, y0, x1 - x0, y1 - y0);
  }

  struct Cursor {
    int row = -1;  // 0-based; -1: none shown
    int col = -1;
    int color = 0;
    bool operator==(const Cursor &) const = default;
  };
  Cursor cursorSent;
  std::vector<std::uint8_t> pixels;  // the raster in PC colours
  std::vector<std::uint32_t> rgba;   // the same as the canvas takes it
  CellLook shadow[SCREEN_ROWS][SCREEN_COLS];
  ShownPicture picture;
  bool mustRedraw = true;
  bool hidden = false;
  bool running = false;
  bool editingInput = false;  // the editor takes Ctrl+Y, Ctrl+Z and the mouse
  PointerCells pointerCells;
  bool restedOnce = false;
  std::deque<std::string> pending;
  Request asked;
  double stillSeconds = 0.0;  // how long the program has stood still
  double taken = 0.0;         // keys the programs have fetched, for scripts
  double lastYield = 0.0;
};

// Built on first use and kept for the life of the page, so its state carries over from one program
// to the next.
WebBackend &instance() {
  static WebBackend page;
  return page;
}

}  // namespace

Backend &webBackend() { return instance(); }

namespace {

struct Watching {
  std::function<std::string(const std::string &)> check;
  std::string path;  // where an accepted recording goes
};

Watching &watching() {
  static Watching w;
  return w;
}

// Puts the recording given at given in place to be watched; false when it
// is refused, with the reason shown.
bool acceptRecording(const std::string &given) {
  Watching &w = watching();
  std::string problem = w.check ? w.check(given) : "";
  if (problem.empty() && given != w.path && std::rename(given.c_str(), w.path.c_str()) != 0)
    problem = "The recording could not be put in place to be watched.";
  if (problem.empty()) return true;
  std::remove(given.c_str());
  twfPageShowReport(problem.c_str());
  return false;
}

std::function<std::string(const std::string &)> &sharedLevelCheck() {
  static std::function<std::string(const std::string &)> check;
  return check;
}

}  // namespace

void setWatchCheck(std::function<std::string(const std::string &path)> check) {
  watching().check = std::move(check);
}

void setSharedLevelCheck(std::function<std::string(const std::string &path)> keep) {
  sharedLevelCheck() = std::move(keep);
}

Request firstRequest(const std::string &watchPath) {
  watching().path = watchPath;
  switch (twfPageFirstRequest(watchPath.c_str())) {
    case 2:
      return Request{PageRequest::Introduction, ""};
    case 4: {
      char *given = twfPageSharedLevel();
      std::string path = given != nullptr ? given : "";
      std::free(given);
      std::string kept = sharedLevelCheck() ? sharedLevelCheck()(path) : "";
      std::remove(path.c_str());
      if (!kept.empty()) return Request{PageRequest::PlayLevel, kept};
      twfPageShowReport("The level in the address could not be read as a level; nothing was changed.");
      return Request{PageRequest::Game, ""};
    }
    case 3:
      if (acceptRecording(watchPath + GIVEN_SUFFIX)) return Request{PageRequest::Watch, watchPath};
      [[fallthrough]];
    default:
      return Request{PageRequest::Game, ""};
  }
}

Request takeRequest() { return instance().take(); }

std::string pageQuery(const std::string &name) {
  char *value = twfPageQuery(name.c_str());
  std::string text = value != nullptr ? value : "";
  // The string must come from malloc on the page's side, since it is copied and freed here; null
  // is read as empty.
  std::free(value);
  return text;
}

Request waitForRequest() {
  instance().restUntilRequest();
  return instance().take();
}

void setProgramRunning(bool running) { instance().setRunning(running); }

void showProgram(const std::string &name, bool watching) {
  twfPageShowProgram(name.c_str(), watching ? 1 : 0);
}

void offerRecording(const std::string &path, const std::string &program) {
  twfPageOfferRecording(path.c_str(), program.c_str());
}

}  // namespace console::web

// ---- called by the page ----
extern "C" {

EMSCRIPTEN_KEEPALIVE int twf_key_down(const char *key, int modifiers) {
  return console::web::instance().keyDown(key, modifiers) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int twf_pointer(int kind, int button, int x, int y) {
  return console::web::instance().pointer(kind, button, x, y) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void twf_visibility(int hidden) { console::web::instance().setHidden(hidden != 0); }

// 0 when a recording to watch was refused.
EMSCRIPTEN_KEEPALIVE int twf_request(int kind, const char *path) {
  namespace web = console::web;
  if (kind == 3) {
    if (!web::acceptRecording(path)) return 0;
    web::instance().request(web::PageRequest::Watch, web::watching().path);
    return 1;
  }
  web::instance().request(kind == 2 ? web::PageRequest::Introduction : web::PageRequest::Game, "");
  return 1;
}

// Rows count from 1, and a row out of range gives an empty string. The pointer refers to a static
// buffer, so the text must be copied before the next call.
EMSCRIPTEN_KEEPALIVE const char *twf_screen_text(int row) {
  static std::string text;
  text.clear();
  if (row < 1 || row > console::SCREEN_ROWS) return text.c_str();
  std::string bytes;
  for (const console::Cell &cell : console::screen().cells[row - 1]) bytes += static_cast<char>(cell.ch);
  text = console::utf8FromCp437(bytes);
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE double twf_keys_taken() { return console::web::instance().keysTaken(); }

}  // extern "C"
