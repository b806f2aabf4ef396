// What a console backend provides. The console core keeps the screen model,
// the key queue, files and errors; a backend shows the model and supplies
// raw keys, time and sound.
#pragma once

#include <cstring>
#include <deque>
#include <string>

#include "console/console.h"

namespace console {

// How the core uses a backend. pollKey calls fetchKeys once and never
// waits for a key: a key that arrives later, even during a rest the poll
// takes, is for the next poll. A lone empty poll costs nothing; a loop of
// empty polls (nothing drawn between them) rests, 5 ms a poll, in one idle
// of up to 0.25 s or when the loop draws. A wait on the clock (the same
// clock step read again, nothing drawn or polled between) idles until the
// next step. present comes before every rest, and every 20 ms of now() for
// a program that never rests.
class Backend {
 public:
  virtual ~Backend() = default;
  // Raw seconds since local midnight (not yet cut into clock steps) on the
  // program's clock: it stands still while the program cannot be seen (a
  // window too small for the screen), so that no wait runs out unseen.
  virtual double now() = 0;
  // Rest until maxSeconds of now() have passed or a key has arrived,
  // whichever is first, sleeping in the kernel (the headless backend
  // advances its virtual clock to the same moment). Keys that arrive are
  // kept for the next fetchKeys, never handed over here. Meanwhile the
  // display stays alive (blink phases, window changes); a backend whose
  // program stands still returns only when it can go on.
  virtual void idle(double maxSeconds) = 0;
  // Append, without waiting, the decoded key strings that have arrived
  // (before function-key mapping) to the queue. Keys typed while the
  // program stands still are dropped.
  virtual void fetchKeys(std::deque<std::string> &queue) = 0;
  // Bring the display up to date with the model, sending only what changed;
  // cheap when nothing did.
  virtual void present(const ScreenModel &model) = 0;
  // Start a tone; the core waits its duration on the clock.
  virtual void startTone(double frequency, double seconds) = 0;
  virtual void stopTone() = 0;
  virtual void bell() = 0;
  virtual bool monochrome() = 0;
  // A short line about the program's state (a replay paused), shown
  // outside the 80x25 screen: in the window's or the terminal's title, and
  // below the screen where the terminal is larger; "" takes it away.
  virtual void showStatus(const std::string &status) { (void)status; }
  // From now on the program reads Ctrl+Y and Ctrl+Z as keys (no suspend)
  // and pointer events as mouse key strings, until shutdown puts the
  // terminal back.
  virtual void takeEditingInput() {}
  // Restore the terminal; print what must stay readable.
  virtual void shutdown(const ScreenModel &model, const std::string &report) = 0;
};

// Whether two models show the same: the cells and the cursor (the current
// colours draw nothing by themselves).
inline bool sameScreen(const ScreenModel &a, const ScreenModel &b) {
  return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 && a.cursorRow == b.cursorRow &&
         a.cursorCol == b.cursorCol && a.cursorVisible == b.cursorVisible;
}

// The core's backend; the default one until a program installs another.
void installBackend(Backend *backend);
Backend &backend();
// The headless backend, linked in beside the core without the core
// including it.
Backend &defaultBackend();

// Clears every piece of console state (screen, keys, file, handler,
// function keys, random seed). Used at program start and between tests.
void resetConsoleState();

}  // namespace console
