// What a console backend provides. The console core keeps the screen model,
// the key queue, files and errors; a backend shows the model and supplies
// raw keys, time and sound.
#pragma once

#include <deque>
#include <string>

#include "console/console.h"

namespace console {

class Backend {
 public:
  virtual ~Backend() = default;
  // Raw seconds since local midnight (not yet cut into clock steps).
  virtual double now() = 0;
  // The program found nothing to do: no key waiting, or the clock read the
  // same step again. A terminal sleeps until input or the next clock step
  // (never longer than maxSeconds); the headless backend advances its
  // virtual clock.
  virtual void idle(double maxSeconds) = 0;
  // Append decoded key strings that have arrived (before function-key
  // mapping) to the queue.
  virtual void fetchKeys(std::deque<std::string> &queue) = 0;
  // Bring the display up to date with the model; called before waiting.
  virtual void present(const ScreenModel &model) = 0;
  // Start a tone; the core waits its duration on the clock.
  virtual void startTone(double frequency, double seconds) = 0;
  virtual void stopTone() = 0;
  virtual void bell() = 0;
  virtual bool monochrome() = 0;
  // Restore the terminal; print what must stay readable.
  virtual void shutdown(const ScreenModel &model, const std::string &report) = 0;
};

// The core's backend; the headless one until a program installs another.
void installBackend(Backend *backend);
Backend &backend();

// Clears every piece of console state (screen, keys, file, handler,
// function keys, random seed). Used at program start and between tests.
void resetConsoleState();

}  // namespace console
