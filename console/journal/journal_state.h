// The journal's state, shared by its recording and replaying halves.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/journal/journal_format.h"
#include "console/journal/replay_options.h"
#include "console/services.h"

namespace console::journal::detail {

constexpr double SECONDS_PER_DAY = 86400.0;
// A run of this many inputs or more in which the time goes on a clock step
// or more is cut by a time mark; the recording looks at the time every
// TIME_CHECK_EVERY inputs of such a run.
constexpr long long MARK_AFTER_INPUTS = 10'000;
constexpr long long TIME_CHECK_EVERY = 64;
// More inputs than a program makes in one clock step (a busy loop makes some
// 200,000 on a fast machine); a replay refuses more between two time marks.
constexpr long long MAX_INPUTS_PER_STEP = 1'000'000;
// Longest recording a replay reads, and where a recording stops growing:
// some days of play.
constexpr long long MAX_RECORDING_BYTES = 64LL * 1024 * 1024;

enum class Mode { Off, Record, Replay };
using SteadyClock = std::chrono::steady_clock;

struct JournalState {
  Mode mode = Mode::Off;
  int depth = 0;  // calls the journal is making to the services below it
  bool outputOpen = false;
  bool originSet = false;
  double origin = 0;  // raw console time of the first event
  long long clockStep = 0;
  bool haveClock = false;
  long long keyMs = 0;  // ms since the origin of the last key
  long long keys = 0;
  // Recording.
  std::FILE *file = nullptr;
  Writer writer;
  long long written = 0;    // bytes in the file
  std::string problem;      // why the recording is incomplete, or ""
  double lastTimeMark = 0;  // raw console time of the last time mark
  int sinceTimeCheck = 0;
  // Replay.
  std::unique_ptr<Reader> reader;
  Event current;
  long long left = 0;  // of the current event's run
  ReplayOptions options;
  std::string program;
  std::string recordedVersion;
  std::string scratch;
  int scratchLock = -1;  // held while the scratch directory is in use
  long long served = 0;
  long long sinceTimeMark = 0;  // inputs recorded or served
  long long sinceViewer = 0;    // inputs served since the viewer's keys were read
  double seconds = 0;           // of the recorded run, replayed so far
  std::vector<std::string> filesRead;
  std::string handedOver;
  std::function<void(bool)> observer;
  bool paceStarted = false;
  SteadyClock::time_point wallStart;
  double recordedBase = 0;
  double pausedSeconds = 0;
  SteadyClock::time_point lastPresent;
};

JournalState &js();

// The journal as the console's services, in front of the live ones.
class Layer final : public Services {
 public:
  std::string pollKey() override;
  void flushKeys() override;
  double clockSeconds() override;
  void seedRandom(double seed) override;
  double randomUnit() override;
  int readBiosByte(int segment, int offset) override;
  void openInput(const std::string &name) override;
  void openOutput(const std::string &name) override;
  void writeRecord(const std::string &text) override;
  void closeFile() override;
  int lockForUpdate(const std::string &name, const std::function<void()> &showWaiting) override;
  [[noreturn]] void runProgram(const std::string &name) override;
};

Layer &layer();
void enter(Mode mode);
// What the journal stands in front of.
inline Services &below() { return liveServices(); }

// Marks the journal's own calls to the services below it: a seed the
// program is given meanwhile comes from outside the program (a test
// harness answering a poll).
struct Pass {
  Pass() { ++js().depth; }
  ~Pass() { --js().depth; }
  Pass(const Pass &) = delete;
  Pass &operator=(const Pass &) = delete;
};

inline double sinceOrigin(double raw) {
  double d = raw - js().origin;
  if (d < -1.0) d += SECONDS_PER_DAY;  // the run passed midnight
  return d;
}

// ---- replay (journal_replay.cpp) ----

[[noreturn]] void outOfStep(const std::string &what);
// Seeds the console's generator itself, past the journal.
void applySeed(double seed);
// The next event the program asks for, as the current one.
void load(const char *asked);
// One input of the kinds asked for, or a stop that says what was recorded.
const Event &take(std::initializer_list<Kind> kinds, const char *asked);
void checkName(const Event &e, const std::string &name, const char *what);
// Waits until the recorded moment has come round at the replay's speed.
void paceTo(double recordedSeconds);
void removeScratch();
// Where a replay puts a file the run read or wrote.
std::string scratchPath(const std::string &name);
[[noreturn]] void scratchFailed(const ConsoleError &e);

}  // namespace console::journal::detail
