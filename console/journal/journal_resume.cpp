// A run's kept journal, and a cut-off run brought back from it: replayed to
// the journal's end, then live from there as if it had never stopped.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/backend.h"
#include "console/console.h"
#include "console/files/file_places.h"
#include "console/files/file_replace.h"
#include "console/journal/journal.h"
#include "console/journal/journal_state.h"
#include "console/state.h"

namespace console::journal {

using namespace detail;

namespace {

constexpr auto SYNC_EVERY = std::chrono::seconds(1);

// The step of the live clock now, as the console's clock reads it.
long long liveClockStep() {
  return static_cast<long long>(std::floor(backend().now() * CLOCK_STEPS_PER_SECOND));
}

// A write the journal ends in the middle of goes on to the real file.
void writeForReal(const std::string &name) {
  ConsoleState &c = state();
  if (!c.outputOpen) return;
  abandonOutput(c.outputPlan);
  c.outputPlan = OutputPlan{};
  c.outputName = name;
  c.outputPlan = planOutput(pathForWriting(name), name);
}

void goLive() {
  JournalState &s = js();
  if (s.caughtUp) {
    std::function<void()> hook = std::move(s.caughtUp);
    s.caughtUp = nullptr;
    hook();
  }
  // The journal grows from its last whole event; what follows it is what
  // was being written when the run was cut off.
  std::fflush(s.file);
  if (::ftruncate(::fileno(s.file), static_cast<off_t>(s.wholeUpTo)) != 0 && s.problem.empty())
    s.problem = std::string("it could not be cut to its whole part: ") + std::strerror(errno);
  s.written = static_cast<long long>(s.wholeUpTo);
  s.writer.text() = "\n";
  // The clock goes on from the journal's last reading, so that no wait of
  // the program sees the time the run stood still.
  long long recordedStep =
      s.haveClock ? s.clockStep
                  : std::llround((s.origin + static_cast<double>(s.keyMs) / 1000.0) * CLOCK_STEPS_PER_SECOND);
  s.shiftSteps = recordedStep - liveClockStep();
  s.reader.reset();
  s.left = 0;
  s.resuming = false;
  enter(Mode::Record);
  s.lastTimeMark = recordedNow();
  const bool writing = s.outputOpen;
  removeScratch();
  if (writing) writeForReal(s.outputName);
}

}  // namespace

double detail::recordedNow() {
  double t = backend().now();
  const long long shift = js().shiftSteps;
  if (shift == 0) return t;
  t += static_cast<double>(shift) / CLOCK_STEPS_PER_SECOND;
  if (t >= SECONDS_PER_DAY) t -= SECONDS_PER_DAY;
  if (t < 0) t += SECONDS_PER_DAY;
  return t;
}

void detail::syncKeptJournal() {
  JournalState &s = js();
  if (!s.kept || s.file == nullptr) return;
  SteadyClock::time_point now = SteadyClock::now();
  if (now - s.lastSync < SYNC_EVERY) return;
  s.lastSync = now;
  ::fdatasync(::fileno(s.file));
}

void detail::atJournalEnd() {
  const JournalState &s = js();
  if (s.mode != Mode::Replay || !s.resuming || s.depth > 0 || s.left > 0) return;
  if (!loadNext("the next input")) goLive();
}

bool startResume(int fd, std::string text, const std::string &program, const std::string &version,
                 std::function<void()> caughtUp, std::string &message) {
  std::string why;
  if (!startReplayFromText(std::move(text), program, ReplayOptions{}, why)) {
    message = why;
    return false;
  }
  JournalState &s = js();
  if (s.recordedVersion != version) {
    stop();
    message = "it was made by " + program + " " + printable(s.recordedVersion) + ", this is " + version;
    return false;
  }
  s.file = ::fdopen(fd, "ab");
  if (s.file == nullptr) {
    message = std::string("cannot write the journal: ") + std::strerror(errno);
    stop();
    return false;
  }
  s.kept = true;
  s.resuming = true;
  s.caughtUp = std::move(caughtUp);
  s.wholeUpTo = s.reader->position();
  s.options.version = version;
  return true;
}

bool catchingUp() { return js().mode == Mode::Replay && js().resuming; }

}  // namespace console::journal
