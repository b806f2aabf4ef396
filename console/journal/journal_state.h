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
constexpr long long DAY_STEPS = 1'572'480;  // clock steps in a day: 86400 x 18.2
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
  bool startRecorded = false;  // the recording holds the run's start
  RunStart start;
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
  // A run's kept journal: synced to the disk now and then.
  bool kept = false;
  SteadyClock::time_point lastSync;
  bool syncOwed = false;         // a sync was put off: the next flush makes it
  int heldLocks = 0;             // update locks taken while recording, not yet let go
  bool flushAtNextWait = false;  // a key or a file was read since
  SteadyClock::time_point lastFlush;
  // Resuming: the journal replayed, then the run going on live where it
  // ends.
  bool resuming = false;
  std::function<void()> caughtUp;
  std::size_t wholeUpTo = 0;  // the journal's text up to its last whole event
  std::string outputName;     // the file a replayed write is for
  long long shiftSteps = 0;   // clock steps from the live clock to the run's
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
  void unlockUpdate(int fd, const std::string &name) override;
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

// The console's time as the recorded run sees it: a resumed run's clock
// goes on from where its journal ends.
double recordedNow();
// Syncs a kept journal to the disk, at most once a second.
void syncKeptJournal();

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
// The same; false where the text ends, whole or in the middle of an event,
// when the run is resuming.
bool loadNext(const char *asked);
// A resumed run whose journal has been replayed to its end goes live at
// the program's next call: the program's caughtUp hook first (it may end
// the run), then the journal grows from its last whole event.
void atJournalEnd();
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
