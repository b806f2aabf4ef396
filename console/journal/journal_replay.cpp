// The replaying half of the journal: the console's answers from a
// recording, the pace of a watched replay and its scratch copy.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>

#include "console/backend.h"
#include "console/console.h"
#include "console/files/temporaries.h"
#include "console/journal/journal_state.h"

namespace console::journal::detail {
namespace {

constexpr double PRESENT_EVERY = 1.0 / 30.0;
constexpr double PAUSE_POLL = 0.05;
// A watched replay reads the viewer's keys at least this often (in inputs
// served), however long the stretch between two moments it waits for.
constexpr long long VIEWER_EVERY = 4096;
const std::string KEY_ESC = "\x1b";
const std::string PAUSED = "replay paused: any key goes on, Esc leaves";

std::string where() {
  const JournalState &s = js();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", s.seconds);
  return "at byte " + std::to_string(s.current.at) + " (" + seconds + " s into the run, after " +
         std::to_string(s.keys) + " keys)";
}

double steadySeconds(SteadyClock::time_point from) {
  return std::chrono::duration<double>(SteadyClock::now() - from).count();
}

void present() {
  backend().present(screen());
  js().lastPresent = SteadyClock::now();
}

// Where the scratch directory goes: TMPDIR when set, else /tmp.
std::string scratchParent() {
  const char *tmpdir = std::getenv("TMPDIR");
  bool set = tmpdir != nullptr && *tmpdir != '\0';
  std::string dir = set ? tmpdir : "/tmp";
  struct stat st {};
  if (dir[0] == '/' && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
  throw ReplayStop{1, "replay: no place for the scratch copy: " + (set ? "TMPDIR=" : std::string()) +
                          printable(dir) + " is not an absolute path to a directory"};
}

[[noreturn]] void leave() {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", js().seconds);
  throw ReplayStop{0, std::string("replay left with Esc ") + seconds + " s into the run"};
}

// The viewer's keys: Esc leaves, any other key pauses until the next key.
// The pause shows outside the recorded screen, which stays as it was.
void watchViewer() {
  std::deque<std::string> keys;
  backend().fetchKeys(keys);
  if (keys.empty()) return;
  if (std::find(keys.begin(), keys.end(), KEY_ESC) != keys.end()) leave();
  auto pausedAt = SteadyClock::now();
  backend().showStatus(PAUSED);
  for (;;) {
    present();
    backend().idle(PAUSE_POLL);
    keys.clear();
    backend().fetchKeys(keys);
    if (!keys.empty()) break;
  }
  backend().showStatus("");
  if (std::find(keys.begin(), keys.end(), KEY_ESC) != keys.end()) leave();
  js().pausedSeconds += steadySeconds(pausedAt);
}

}  // namespace

[[noreturn]] void outOfStep(const std::string &what) {
  const JournalState &s = js();
  std::string versions;
  if (!s.options.version.empty() && s.options.version != s.recordedVersion)
    versions = " (recorded by " + s.program + " " + printable(s.recordedVersion) + ", this is " +
               s.options.version + ")";
  throw ReplayStop{1, "replay out of step " + where() + ": " + what + versions};
}

void applySeed(double seed) { below().seedRandom(seed); }

// The next event that the program asks for; origins and outside seeds are
// taken on the way.
bool loadNext(const char *asked) {
  JournalState &s = js();
  for (;;) {
    Event e;
    bool more = false;
    try {
      more = s.reader->next(e);
    } catch (const Damage &damage) {
      s.current.at = damage.at;
      // A resumed run's journal may end in the middle of what was being
      // written when it was cut off.
      if (damage.cutOff && s.resuming) return false;
      if (damage.cutOff) throw ReplayStop{1, "the recording is cut off " + where() + ": " + damage.what};
      throw ReplayStop{1, "the recording is damaged " + where() + ": " + damage.what};
    }
    if (!more) {
      s.current.at = s.reader->position();
      if (s.resuming) return false;
      throw ReplayStop{1, "the recording ends " + where() +
                              " without its end mark (the recorded run was cut off "
                              "there); the program asked for " +
                              asked};
    }
    s.wholeUpTo = s.reader->position();
    s.current = e;
    if (e.kind == Kind::Origin) {
      s.origin = e.seed;
      s.originSet = true;
      continue;
    }
    if (e.kind == Kind::OuterSeed) {
      applySeed(e.seed);
      continue;
    }
    if (e.kind == Kind::Mark) {
      s.sinceTimeMark = 0;
      paceTo(static_cast<double>(s.keyMs + e.ms) / 1000.0);
      continue;
    }
    // A real run makes only so many inputs before the time goes on: more
    // would keep the replay busy for far longer than the run took.
    if (s.sinceTimeMark + e.count > MAX_INPUTS_PER_STEP)
      throw ReplayStop{1, "the recording is damaged " + where() + ": more than " +
                              std::to_string(MAX_INPUTS_PER_STEP) +
                              " inputs before the time goes on, more than a run makes"};
    s.left = e.count;
    return true;
  }
}

void load(const char *asked) {
  if (!loadNext(asked))
    throw ReplayStop{1, "the journal ends " + where() + ", where the program asked for " + asked};
}

const Event &take(std::initializer_list<Kind> kinds, const char *asked) {
  JournalState &s = js();
  if (s.left == 0) load(asked);
  if (std::find(kinds.begin(), kinds.end(), s.current.kind) == kinds.end()) {
    if (s.current.kind == Kind::End)
      outOfStep(std::string("the recorded run ended here, but the program asked for ") + asked);
    outOfStep(std::string("the program asked for ") + asked + ", the recording holds " +
              kindName(s.current.kind));
  }
  --s.left;
  const Event &e = s.current;
  ++s.sinceTimeMark;
  if (e.kind == Kind::Key || (e.kind == Kind::Clock && e.number != 0)) s.sinceTimeMark = 0;
  if (s.options.paced && ++s.sinceViewer >= VIEWER_EVERY) {
    s.sinceViewer = 0;
    watchViewer();
    if (steadySeconds(s.lastPresent) >= PRESENT_EVERY) present();
  }
  if (s.options.inputLimit > 0 && ++s.served > s.options.inputLimit)
    throw ReplayStop{1, "replay stopped after " + std::to_string(s.options.inputLimit) + " inputs"};
  if (s.options.inputLimit == 0) ++s.served;
  if (s.observer) s.observer(s.current.kind == Kind::Key);
  return s.current;
}

void checkName(const Event &e, const std::string &name, const char *what) {
  if (e.name != name)
    outOfStep(std::string("the program ") + what + " \"" + printable(name) + "\", the recording \"" +
              printable(e.name) + "\"");
}

// Waits until the recorded moment has come round at the replay's speed.
void paceTo(double recordedSeconds) {
  JournalState &s = js();
  s.seconds = std::max(s.seconds, recordedSeconds);
  if (!s.options.paced) return;
  if (!s.paceStarted) {
    s.paceStarted = true;
    s.wallStart = SteadyClock::now();
    s.recordedBase = s.seconds;
  }
  double target = (s.seconds - s.recordedBase) / s.options.speed;
  for (;;) {
    watchViewer();
    double elapsed = steadySeconds(s.wallStart) - s.pausedSeconds;
    if (elapsed >= target) break;
    present();
    backend().idle(std::min(target - elapsed, PAUSE_POLL));
  }
  if (steadySeconds(s.lastPresent) >= PRESENT_EVERY) present();
}

void removeScratch() {
  JournalState &s = js();
  if (s.scratch.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(s.scratch, ec);
  letGoTemporary(s.scratch);
  s.scratch.clear();
  if (s.scratchLock >= 0) ::close(s.scratchLock);
  s.scratchLock = -1;
}

const char *const SCRATCH_PREFIX = "twfreplay.";

// Where a replay puts a file the run read or wrote: a scratch directory of
// its own, never the user's files.
std::string scratchPath(const std::string &name) {
  JournalState &s = js();
  if (s.scratch.empty()) {
    const std::string parent = scratchParent();
    // Replays killed before they could clean up (kill -9) left theirs.
    removeStaleTemporaryDirectories(parent, SCRATCH_PREFIX);
    std::string base;
    s.scratchLock = createTemporaryDirectory(parent, SCRATCH_PREFIX, base);
    if (s.scratchLock < 0) {
      const int error = errno;
      throw ReplayStop{
          1, "replay: cannot make a scratch directory in " + printable(parent) + ": " + std::strerror(error)};
    }
    s.scratch = base;
    holdTemporaryDirectory(base);
  }
  std::string flat = "f_";
  for (char c : name) flat += c == '/' ? '%' : c;
  return s.scratch + "/" + flat;
}

[[noreturn]] void scratchFailed(const ConsoleError &e) {
  throw ReplayStop{1, "replay: the scratch copy failed: " + printable(e.what())};
}

}  // namespace console::journal::detail
